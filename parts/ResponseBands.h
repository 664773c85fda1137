#pragma once

#include "base/Checked.h"
#include "circuit/OutputResponse.h"
#include "circuit/OutputStages.h"
#include "circuit/PartValues.h"
#include "parts/RunControl.h"
#include "parts/ToleranceAnalysis.h"

#include <array>
#include <span>
#include <vector>

namespace crossover::parts {

// The traces that a band spreads around: each output in the order of Output, then their sum.
inline constexpr std::size_t BandTraceCount = circuit::OutputCount + 1;
inline constexpr std::size_t SumTrace = circuit::OutputCount;

// The percentiles between which a band lies.
inline constexpr double BandLowPercentile = 0.05;
inline constexpr double BandHighPercentile = 0.95;

// One trace at one frequency over the Monte Carlo runs: the 5th and 95th percentile of the level,
// and of the phase. A phase is read as its difference from the nominal one, wrapped to
// (-180, 180], so that runs on either side of a wrap count as the near neighbours they are; the
// percentiles of those differences are added back onto the nominal phase, which is wrapped to
// (-180, 180] itself, so that the bounds may lie a little beyond it.
struct BandPoint {
    double lowDb, highDb;
    double lowDeg, highDeg;
};

struct ResponseBands {
    std::vector<double> frequencies;
    // traces[t][i]: trace t at frequencies[i].
    std::array<std::vector<BandPoint>, BandTraceCount> traces;
};

// How the percentiles are found without keeping every run's values, which a million runs at
// 401 frequencies would take 25 GB for. The first pilotRuns runs are kept whole: they are all
// the runs, or they tell about where each percentile lies. Then each pass over the runs (each
// run's crossover drawn and evaluated again, which costs less than keeping it) keeps the values
// inside each percentile's window when they are few (collectAtMost), or counts them in bins of
// equal width, and the next pass looks only inside the bin that holds the order statistic
// wanted, until it is found: the percentiles are exactly those of all values, whatever the
// limits. Memory: the pilot's values, a thread's bins counters for each order statistic of each
// trace and frequency, and at most collectAtMost values each.
struct SelectionLimits {
    std::size_t pilotRuns = 1024;
    std::size_t bins = 128;
    std::size_t collectAtMost = 640;
};

// The spread of every trace at every frequency when the parts vary as in AnalyseTolerances:
// run k takes VariedValues(values, options, k), and the stages after the outputs, whose parts
// vary too, VariedStages(stages, options, k), so that the bands and the tolerance figures of the
// same options come from the same crossovers. The traces are the outputs after their stages.
// polarities give the sum. Bad options or frequencies give a reason instead. limits change only
// the work, never the result; so does control, unless a stop is requested through it: then
// CancelledReason comes back, within a block of runs of every worker thread.
base::Checked<ResponseBands>
AnalyseResponseBands(const circuit::PartValues& values, const circuit::StageNetlist& stages,
                     std::span<const double> frequencies, const circuit::Polarities& polarities,
                     const MonteCarloSettings& options, SelectionLimits limits = {},
                     const RunControl& control = {});

// The same without stages: the sections' outputs.
base::Checked<ResponseBands>
AnalyseResponseBands(const circuit::PartValues& values, std::span<const double> frequencies,
                     const circuit::Polarities& polarities, const MonteCarloSettings& options,
                     SelectionLimits limits = {}, const RunControl& control = {});

} // namespace crossover::parts
