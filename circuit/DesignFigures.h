#pragma once

#include "circuit/OutputResponse.h"
#include "circuit/PartValues.h"
#include "circuit/ResponseFunction.h"

#include <array>
#include <cmath>
#include <optional>

namespace crossover::circuit {

// How closely the search for the extremes works: log-spaced points per decade before a
// golden-section search refines the best one. The responses change over a fraction of an octave
// at the fastest, and 200 points a decade (1.2 % apart) always land on the right hump.
inline constexpr int ExtremeSearchPointsPerDecade = 200;

// The limits of the sum's flatness, the audible band.
inline constexpr double SumLowestHz = 20.0;
inline constexpr double SumHighestHz = 20e3;

// The level below which the deviation from the ideal is not counted: far in the stop band, small
// currents through the feed and finite gain give large relative errors that nobody hears.
inline constexpr double DeviationFloorDb = -20.0;

// Every figure below that cannot be computed (a level that overflows far beyond the circuit's
// reach) or does not exist is nothing, never a NaN or an infinity.
struct OutputFigures {
    Output output;
    // Where the pass-band gain is taken: the peak of the level within the decade inside a lone
    // corner, the geometric centre between the mid-range's two.
    double passBandHz;
    std::optional<double> passBandGainDb;   // the level there, relative to the input
    std::optional<double> passBandPhaseDeg; // the phase there, in (-180, 180]
    // The -3 dB points (HalfPowerPointsOf): below the pass band for an output with a high-pass
    // section, above it for one with a low-pass section.
    std::optional<double> lowerCornerHz, upperCornerHz;
    // The largest difference in dB between the level and the ideal Butterworth response of the
    // output's section or sections, over a decade either side of its corners, where the ideal
    // lies above DeviationFloorDb; signed, positive when the circuit is louder. Nothing when the
    // ideal itself never rises above the floor (crossed corners).
    std::optional<double> worstDeviationDb;
    std::optional<double> worstDeviationHz;

    // Whether the output passes anything: its pass-band level reaches the -3 dB level.
    bool HasPassBand() const;
    // Whether the output has a pass band whose phase is nearer a half turn than none.
    bool IsInverted() const {
        return HasPassBand() && passBandPhaseDeg && std::abs(*passBandPhaseDeg) > 90;
    }
};

struct LevelExtremes {
    double lowestDb, lowestHz;
    double highestDb, highestHz;

    double SpanDb() const { return highestDb - lowestDb; }
};

struct SumFigures {
    std::optional<LevelExtremes> asWired;
    std::optional<LevelExtremes> midReversed;
    // The smaller span between lowest and highest level; nothing without both.
    std::optional<bool> midReversedIsFlatter;
};

struct DesignFigures {
    std::array<OutputFigures, OutputCount> outputs;
    SumFigures sum;
};

// The figures of a design whose corner frequencies are given, from any evaluator of its outputs.
DesignFigures FiguresOf(ResponseFunction response, const SectionFrequencies& corners);

// The ideal level of an output in dB: the product of the ideal third-order Butterworth responses
// of the sections it passes through, at their corners.
double IdealLevelDb(Output output, const SectionFrequencies& corners, double frequency);

inline double LevelDb(Complex value) {
    return 20.0 * std::log10(std::abs(value));
}

// The phase in degrees in (-180, 180]: std::arg gives (-pi, pi], with -pi for a negative real
// part and an imaginary part of -0, which is turned round.
double PhaseDegrees(Complex value);

// The value when it is a number, else nothing.
inline std::optional<double> IfFinite(double value) {
    return std::isfinite(value) ? std::optional(value) : std::nullopt;
}

} // namespace crossover::circuit
