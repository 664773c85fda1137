#pragma once

#include "circuit/FindCrossing.h"
#include "circuit/OutputPaths.h"
#include "circuit/PartValues.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace crossover::circuit {

// What "-3 dB" means in every figure of this program: half the power of the input, 10 log10(1/2)
// dB relative to it. The crossover's nominal gain is 1, so that this is also half the power of
// an ideal pass band; measuring from the input keeps a pass band that falls short (op-amps at
// their limit, a section's gain error) from moving the point with it.
inline constexpr double HalfPowerDb = -3.0102999566398120;

// Relative to log f, the width of the last bracket of every -3 dB search: 1e-9 of the frequency.
inline constexpr double HalfPowerTolerance = 1e-9;

// The frequency in [low, high] at which levelDb(f), in dB relative to the input, crosses half
// power; nothing when it does not cross there.
template <class LevelOfFrequency>
std::optional<double> HalfPowerCrossing(const LevelOfFrequency& levelDb, double low, double high) {
    return FindCrossing(levelDb, HalfPowerDb, low, high, HalfPowerTolerance);
}

inline double CornerOf(calc::SectionKind section, const SectionFrequencies& corners) {
    return corners[static_cast<std::size_t>(section)];
}

// The corners that bound an output's pass band: the highest high-pass corner below it and the
// lowest low-pass corner above it, either absent.
struct PassBand {
    std::optional<double> lower, upper;

    // A decade inside a lone corner, or the geometric centre between two: the far end of a lone
    // corner's pass band as DesignFigures searches it, and the middle of the mid-range's.
    double Centre() const {
        if (lower && upper) {
            return std::sqrt(*lower * *upper);
        }
        return lower ? *lower * 10 : *upper / 10;
    }
};

inline PassBand PassBandOf(Output output, const SectionFrequencies& corners) {
    PassBand band;
    for (const calc::SectionKind section : SectionsFeeding(output)) {
        const double corner = CornerOf(section, corners);
        auto& edge = IsHighPass(section) ? band.lower : band.upper;
        edge = edge ? (IsHighPass(section) ? std::max(*edge, corner) : std::min(*edge, corner))
                    : corner;
    }
    return band;
}

// An output's -3 dB points: where its level crosses half power within a factor of 2 of each
// corner of its pass band, searched no further than the pass band's centre when that lies
// nearer (two close corners), so that the search finds the crossing on the corner's own side.
struct HalfPowerPoints {
    std::optional<double> lower, upper;
};

template <class LevelOfFrequency>
HalfPowerPoints HalfPowerPointsOf(const LevelOfFrequency& levelDb, Output output,
                                  const SectionFrequencies& corners) {
    constexpr double Reach = 2;
    const PassBand band = PassBandOf(output, corners);
    const double centre = band.Centre();
    HalfPowerPoints points;
    if (band.lower) {
        const double high =
            centre > *band.lower ? std::min(centre, *band.lower * Reach) : *band.lower * Reach;
        points.lower = HalfPowerCrossing(levelDb, *band.lower / Reach, high);
    }
    if (band.upper) {
        const double low =
            centre < *band.upper ? std::max(centre, *band.upper / Reach) : *band.upper / Reach;
        points.upper = HalfPowerCrossing(levelDb, low, *band.upper * Reach);
    }
    return points;
}

} // namespace crossover::circuit
