#pragma once

#include "base/Checked.h"
#include "circuit/CrossoverTransfer.h"
#include "circuit/OpAmpModel.h"
#include "circuit/OutputStages.h"
#include "circuit/PartValues.h"
#include "parts/MonteCarloSettings.h"
#include "parts/RunSpread.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace crossover::parts {

// The figures of one crossover that the spread is reported for.
enum class Figure {
    HighCornerHz,     // high output, -3 dB
    MidLowerCornerHz, // mid-range output, -3 dB on its rising side
    MidUpperCornerHz, // mid-range output, -3 dB on its falling side
    LowCornerHz,      // low output, -3 dB
    SumDeviationDb,   // max |level of HIGH + MID + LOW| from 20 Hz to 20 kHz (0 dB is flat)
};
inline constexpr std::size_t FigureCount = 5;
using CrossoverFigures = std::array<double, FigureCount>;

// The -3 dB points are those of every command, circuit::HalfPowerPointsOf (NaN when there is
// none); the sum is taken on 200 log-spaced points from 20 Hz to 20 kHz (NaN when it cannot be
// computed).
CrossoverFigures MeasureCrossover(const circuit::CrossoverRational& crossover,
                                  const circuit::SectionFrequencies& tunedTo);

struct FigureSpread {
    double nominal; // with every part at its value
    Percentiles percentiles;
    double mean, standardDeviation;
    std::size_t missing; // runs in which the figure does not exist
};

struct ToleranceResult {
    std::array<FigureSpread, FigureCount> figures;
};

// The settings when they can be run, or why not (a tolerance below 0 or from 100 %, no runs).
base::Checked<MonteCarloSettings> CheckSettings(const MonteCarloSettings& options);

// The values of run number run of the Monte Carlo below: every resistor and capacitor times
// 1 + t u, u uniform in [-1, 1), drawn from the seed and the run alone.
circuit::PartValues VariedValues(const circuit::PartValues& values, const MonteCarloSettings& o,
                                 std::size_t run);

// Monte Carlo over the parts' tolerances: in each run every resistor and capacitor, input stage
// included, takes its value times 1 + t u, u uniform in [-1, 1). The numbers of run k depend only
// on the seed and k (a linear congruential engine whose sequence the C++ standard fixes, mapped
// to u here),
// so that the figures repeat for any number of threads and any standard library. Bad options
// (a tolerance below 0 or from 100 %, no runs) and bad frequencies give a reason instead.
base::Checked<ToleranceResult> AnalyseTolerances(const circuit::PartValues& values,
                                                 const circuit::SectionFrequencies& tunedTo,
                                                 const MonteCarloSettings& options = {},
                                                 SpreadLimits limits = {});

// The stages' parts of run number run: each resistor and capacitor times 1 + t u, drawn from the
// seed and the run alone, after and apart from the crossover's own draws (VariedValues), so that
// the crossover's parts vary alike with or without stages.
circuit::StageNetlist VariedStages(const circuit::StageNetlist& stages, const MonteCarloSettings& o,
                                   std::size_t run);

// The same with stages after the outputs, whose parts vary too: the outputs' corners are the
// crossover's sections' (before the stages, whose gains and shelves would move a -3 dB point
// by design), the sum's deviation that of the outputs after the stages.
base::Checked<ToleranceResult> AnalyseTolerances(const circuit::PartValues& values,
                                                 const circuit::SectionFrequencies& tunedTo,
                                                 const MonteCarloSettings& options,
                                                 const circuit::StageNetlist& stages);

} // namespace crossover::parts
