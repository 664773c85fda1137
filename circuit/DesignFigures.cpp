#include "circuit/DesignFigures.h"

#include "circuit/Butterworth.h"
#include "circuit/Extremum.h"
#include "circuit/FindCrossing.h"
#include "circuit/HalfPower.h"
#include "circuit/OutputPaths.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace crossover::circuit {
namespace {

// How far beyond its corners an output's deviation is searched: a decade.
constexpr double DeviationReach = 10;

OutputFigures FiguresOfOutput(ResponseFunction response, Output output,
                              const SectionFrequencies& corners) {
    const auto level = [&](double f) { return LevelDb(response(f)[output]); };
    const PassBand band = PassBandOf(output, corners);
    OutputFigures figures{};
    figures.output = output;
    // A lone corner's pass band is where its level peaks within the decade inside the corner:
    // further in, the input stage's own low-pass (about 530 kHz) or the op-amps take over. The
    // mid-range's lies at the centre between its corners, even when they are crossed.
    figures.passBandHz = band.Centre();
    if (!(band.lower && band.upper)) {
        const double corner = band.lower ? *band.lower : *band.upper;
        const Extremum peak =
            FindMaximum(level, std::min(corner, figures.passBandHz),
                        std::max(corner, figures.passBandHz), ExtremeSearchPointsPerDecade);
        if (std::isfinite(peak.value)) {
            figures.passBandHz = peak.frequency;
        }
    }
    const Complex atCentre = response(figures.passBandHz)[output];
    figures.passBandGainDb = IfFinite(LevelDb(atCentre));
    if (figures.passBandGainDb) {
        figures.passBandPhaseDeg = IfFinite(PhaseDegrees(atCentre));
    }
    const HalfPowerPoints points = HalfPowerPointsOf(level, output, corners);
    figures.lowerCornerHz = points.lower;
    figures.upperCornerHz = points.upper;

    // The deviation counts where the ideal lies above the floor: from its crossing of the floor
    // below the pass band (or the search's start) to its crossing above. An ideal below the floor
    // even at the centre has nothing to count.
    const auto ideal = [&](double f) { return IdealLevelDb(output, corners, f); };
    if (!(ideal(figures.passBandHz) > DeviationFloorDb)) {
        return figures;
    }
    const double searchLow = (band.lower ? *band.lower : *band.upper) / DeviationReach;
    const double searchHigh = (band.upper ? *band.upper : *band.lower) * DeviationReach;
    const double from =
        band.lower ? FindCrossing(ideal, DeviationFloorDb, searchLow, figures.passBandHz, 1e-9)
                         .value_or(searchLow)
                   : searchLow;
    const double to =
        band.upper ? FindCrossing(ideal, DeviationFloorDb, figures.passBandHz, searchHigh, 1e-9)
                         .value_or(searchHigh)
                   : searchHigh;
    const auto deviation = [&](double f) { return level(f) - ideal(f); };
    const Extremum louder = FindMaximum(deviation, from, to, ExtremeSearchPointsPerDecade);
    const Extremum quieter = FindMaximum([&](double f) { return -deviation(f); }, from, to,
                                         ExtremeSearchPointsPerDecade);
    if (!std::isfinite(louder.value) || !std::isfinite(quieter.value)) {
        return figures;
    }
    if (louder.value >= quieter.value) {
        figures.worstDeviationDb = louder.value;
        figures.worstDeviationHz = louder.frequency;
    } else {
        figures.worstDeviationDb = -quieter.value;
        figures.worstDeviationHz = quieter.frequency;
    }
    return figures;
}

std::optional<LevelExtremes> SumExtremes(ResponseFunction response, const Polarities& polarities) {
    const auto level = [&](double f) { return LevelDb(SumOf(response(f), polarities)); };
    const Extremum highest =
        FindMaximum(level, SumLowestHz, SumHighestHz, ExtremeSearchPointsPerDecade);
    const Extremum lowest = FindMaximum([&](double f) { return -level(f); }, SumLowestHz,
                                        SumHighestHz, ExtremeSearchPointsPerDecade);
    if (!std::isfinite(highest.value) || !std::isfinite(lowest.value)) {
        return std::nullopt;
    }
    return LevelExtremes{-lowest.value, lowest.frequency, highest.value, highest.frequency};
}

} // namespace

bool OutputFigures::HasPassBand() const {
    return passBandGainDb && *passBandGainDb >= HalfPowerDb;
}

double PhaseDegrees(Complex value) {
    const double degrees = std::arg(value) * 180 / std::numbers::pi;
    return degrees <= -180 ? degrees + 360 : degrees;
}

double IdealLevelDb(Output output, const SectionFrequencies& corners, double frequency) {
    double level = 0.0;
    for (const calc::SectionKind section : SectionsFeeding(output)) {
        level += ButterworthLevelDb(frequency, CornerOf(section, corners), IsHighPass(section));
    }
    return level;
}

DesignFigures FiguresOf(ResponseFunction response, const SectionFrequencies& corners) {
    DesignFigures figures{};
    for (const Output output : Outputs) {
        figures.outputs[static_cast<std::size_t>(output)] =
            FiguresOfOutput(response, output, corners);
    }
    figures.sum.asWired = SumExtremes(response, Polarities::AsWired());
    figures.sum.midReversed = SumExtremes(response, Polarities::Reversing(Output::Mid));
    if (figures.sum.asWired && figures.sum.midReversed) {
        figures.sum.midReversedIsFlatter =
            figures.sum.midReversed->SpanDb() < figures.sum.asWired->SpanDb();
    }
    return figures;
}

} // namespace crossover::circuit
