#pragma once

#include "base/Checked.h"
#include "circuit/PartValues.h"
#include "optimise/FlatnessObjective.h"
#include "optimise/SearchSpace.h"
#include "parts/SectionFit.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace crossover::optimise {

// What the search varies: the corners not given, the levels of the high and mid-range ways (the
// low way's stays as given, the others start from theirs), the polarities of all three ways, and
// the delays of the high and mid-range ways (the low way's stays as given: only the differences are
// heard).
struct Varied {
    bool corners = true;
    bool levels = true;
    bool polarity = false;
    bool delays = false;
};

// A comma-separated list of the words corners, levels, polarity and delays.
base::Checked<Varied> ParseVaried(std::string_view words);

inline constexpr FrequencyRange DefaultSearchRange{40, 16e3};
// How far the searched levels and delays may go from those given: a trim of 10 dB more than a
// builder's own guess means a wrong driver, a delay of more than half a millisecond (17 cm) a
// wrong baffle. A tweeter 12 dB louder than its woofer wants its trim given near -12 dB.
inline constexpr double LevelReachDb = 10;
inline constexpr double DelayReachSeconds = 0.5e-3;
// The corners a search starts from where they are not given: the ordinary 300 Hz and 3 kHz
// design, each moved into its range.
inline constexpr SectionFrequencies StartCorners{3000, 300, 3000, 300};
// The corners the search finds are rounded to this many significant digits, so that the
// command line that repeats the design gives the figures found.
inline constexpr int CornerDigits = 4;

struct OptimiseProblem {
    Drivers drivers; // on axis: what the drivers' protection and the response take
    // The curve aimed at, as a mean square over listening directions; empty: the sum on axis.
    TargetDirections directions;
    FrequencyRange band{100, 10e3};
    double targetSlopeDbPerOctave = 0;
    std::array<std::optional<double>, 4> givenCorners;
    std::array<FrequencyRange, 4> searchRanges{DefaultSearchRange, DefaultSearchRange,
                                               DefaultSearchRange, DefaultSearchRange};
    bool protectDrivers = true;
    Varied vary;
    WayTrims given; // each way's level, whole delay and polarity as given
    circuit::OpAmpModel model = circuit::OpAmpModel::SinglePole;
    circuit::ValuePrecision precision = circuit::ValuePrecision::Displayed;
    std::optional<parts::FitOptions> fit; // the standard series, or nothing for ideal values
    DeviationMeasure objective = DeviationMeasure::Max; // what the search minimises
};

struct CrossoverDesign {
    SectionFrequencies corners;
    WayTrims trims; // delays whole: given plus searched
};

// How much work a search did, for comparing its time with the cost of its evaluations.
struct SearchEffort {
    std::size_t coarseCircuits = 0; // circuits evaluated on the coarse grid
    std::size_t levelTrials = 0;    // levels tried on a coarse circuit already evaluated
    std::size_t fineCircuits = 0;   // circuits evaluated on the flatness grid
    std::size_t trimTrials = 0;     // levels and delays tried on a fine circuit evaluated
    std::size_t sectionFits = 0;    // sections fitted from the standard series
};

// A searched corner of the answer that lies on an edge of its range: where the range, or the
// driver's protection, stopped the search.
struct RangeEdge {
    std::size_t section; // in the order of calc::SectionKind
    bool upper;          // the range's upper edge, else its lower
    bool protection;     // the edge is the driver protection's limit
    double hz;           // the edge
};

// The answer's corners within this fraction of an edge of their ranges lie on it.
inline constexpr double EdgeFraction = 0.005;

std::vector<RangeEdge> EdgesReached(const SectionFrequencies& corners, const CornerSpace& space);

struct OptimiseResult {
    CrossoverDesign before, after;
    // The largest deviations of the design before and after, whatever the objective.
    double deviationBeforeDb, deviationDb;
    // The objective's values before and after.
    double objectiveBeforeDb, objectiveDb;
    CornerSpace space;
    SearchEffort effort;
    std::vector<RangeEdge> edges; // of the answer
};

// The design whose acoustic sum strays least from the target over the band, by the largest
// deviation on FlatnessPointsPerOctave points an octave: screening the space of the corners
// with a low-discrepancy sequence (each sample with its best levels, for each polarity), then
// refining the best few with restarted Nelder-Mead searches on a coarse grid and the best of
// those on the full one. With standard parts, the corners are then moved step by step to those
// whose fitted parts do best. The same problem gives the same answer on every run. Fails when
// the space of corners is empty (MakeCornerSpace), or when nothing is searched.
base::Checked<OptimiseResult> OptimiseCrossover(const OptimiseProblem& problem);

// The design's deviation by the problem's objective, its circuit evaluated with the problem's
// values (fitted when the problem fits) on the flatness grid.
double DeviationOf(const OptimiseProblem& problem, const CrossoverDesign& design);
// The same with stages after the outputs, as built (their parts as the caller built them).
double DeviationOf(const OptimiseProblem& problem, const CrossoverDesign& design,
                   const circuit::StageNetlist& stages);

} // namespace crossover::optimise
