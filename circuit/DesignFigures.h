#pragma once

#include "circuit/OutputResponse.h"
#include "circuit/PartValues.h"
#include "circuit/ResponseFunction.h"

#include <array>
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

struct OutputFigures {
    Output output;
    double passBandHz;     // where the pass-band gain is taken
    double passBandGainDb; // the level there
    // Where the level is 3.01 dB (half power) below the pass-band gain: below the pass band for
    // an output with a high-pass section, above it for one with a low-pass section. Nothing when
    // the level does not cross it within a decade beyond the corner.
    std::optional<double> lowerCornerHz, upperCornerHz;
    // The largest difference in dB between the level and the ideal Butterworth response of the
    // output's section or sections, over a decade either side of its corners, where the ideal
    // lies above DeviationFloorDb; signed, positive when the circuit is louder.
    double worstDeviationDb;
    double worstDeviationHz;
};

struct LevelExtremes {
    double lowestDb, lowestHz;
    double highestDb, highestHz;

    double SpanDb() const { return highestDb - lowestDb; }
};

struct SumFigures {
    LevelExtremes asWired;
    LevelExtremes midReversed;
    bool midReversedIsFlatter; // the smaller span between lowest and highest level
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

} // namespace crossover::circuit
