#include "circuit/DesignFigures.h"

#include "circuit/Butterworth.h"
#include "circuit/Extremum.h"
#include "circuit/FindCrossing.h"
#include "circuit/OutputPaths.h"

#include <algorithm>
#include <cmath>

namespace crossover::circuit {
namespace {

// 10 log10(2): half power.
constexpr double HalfPowerDb = 3.0102999566398120;

double CornerOf(SectionKind section, const SectionFrequencies& corners) {
    return corners[static_cast<std::size_t>(section)];
}

// The corners that bound an output's pass band: the highest high-pass corner below it and the
// lowest low-pass corner above it, either absent.
struct PassBand {
    std::optional<double> lower, upper;

    // A decade inside a lone corner, or the geometric centre between two.
    double Centre() const {
        if (lower && upper) {
            return std::sqrt(*lower * *upper);
        }
        return lower ? *lower * 10 : *upper / 10;
    }
    double SearchLow() const { return (lower ? *lower : *upper) / 10; }
    double SearchHigh() const { return (upper ? *upper : *lower) * 10; }
};

PassBand PassBandOf(Output output, const SectionFrequencies& corners) {
    PassBand band;
    for (const SectionKind section : SectionsFeeding(output)) {
        const double corner = CornerOf(section, corners);
        auto& edge = IsHighPass(section) ? band.lower : band.upper;
        edge = edge ? (IsHighPass(section) ? std::max(*edge, corner) : std::min(*edge, corner))
                    : corner;
    }
    return band;
}

OutputFigures FiguresOfOutput(ResponseFunction response, Output output,
                              const SectionFrequencies& corners) {
    const auto level = [&](double f) { return LevelDb(response(f)[output]); };
    const PassBand band = PassBandOf(output, corners);
    OutputFigures figures{};
    figures.output = output;
    figures.passBandHz = band.Centre();
    figures.passBandGainDb = level(figures.passBandHz);
    const double target = figures.passBandGainDb - HalfPowerDb;
    // Relative to log f, 1e-5 bounds the corner to 0.001 %.
    constexpr double cornerTolerance = 1e-5;
    if (band.lower) {
        figures.lowerCornerHz =
            FindCrossing(level, target, band.SearchLow(), figures.passBandHz, cornerTolerance);
    }
    if (band.upper) {
        figures.upperCornerHz =
            FindCrossing(level, target, figures.passBandHz, band.SearchHigh(), cornerTolerance);
    }

    // The deviation counts where the ideal lies above the floor: from its crossing of the floor
    // below the pass band (or the search's start) to its crossing above.
    const auto ideal = [&](double f) { return IdealLevelDb(output, corners, f); };
    const double from = band.lower ? FindCrossing(ideal, DeviationFloorDb, band.SearchLow(),
                                                  figures.passBandHz, 1e-9)
                                         .value_or(figures.passBandHz)
                                   : band.SearchLow();
    const double to = band.upper ? FindCrossing(ideal, DeviationFloorDb, figures.passBandHz,
                                                band.SearchHigh(), 1e-9)
                                       .value_or(figures.passBandHz)
                                 : band.SearchHigh();
    const auto deviation = [&](double f) { return level(f) - ideal(f); };
    const Extremum louder = FindMaximum(deviation, from, to, ExtremeSearchPointsPerDecade);
    const Extremum quieter = FindMaximum([&](double f) { return -deviation(f); }, from, to,
                                         ExtremeSearchPointsPerDecade);
    if (louder.value >= quieter.value) {
        figures.worstDeviationDb = louder.value;
        figures.worstDeviationHz = louder.frequency;
    } else {
        figures.worstDeviationDb = -quieter.value;
        figures.worstDeviationHz = quieter.frequency;
    }
    return figures;
}

LevelExtremes SumExtremes(ResponseFunction response, const Polarities& polarities) {
    const auto level = [&](double f) { return LevelDb(SumOf(response(f), polarities)); };
    const Extremum highest =
        FindMaximum(level, SumLowestHz, SumHighestHz, ExtremeSearchPointsPerDecade);
    const Extremum lowest = FindMaximum([&](double f) { return -level(f); }, SumLowestHz,
                                        SumHighestHz, ExtremeSearchPointsPerDecade);
    return {-lowest.value, lowest.frequency, highest.value, highest.frequency};
}

} // namespace

double IdealLevelDb(Output output, const SectionFrequencies& corners, double frequency) {
    double level = 0.0;
    for (const SectionKind section : SectionsFeeding(output)) {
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
    figures.sum.midReversedIsFlatter =
        figures.sum.midReversed.SpanDb() < figures.sum.asWired.SpanDb();
    return figures;
}

} // namespace crossover::circuit
