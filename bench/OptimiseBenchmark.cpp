// One optimisation of a three-way with the analytic drivers of the tests, beside its floor: the
// same number of evaluations of the objective as the search used, of each kind, with nothing
// around them, both on one processor. The ratio is what the search itself costs over its
// evaluations. And the search with everything varied on every processor against one.

#include "circuit/PartValues.h"
#include "optimise/OptimiseCrossover.h"
#include "tests/optimise/SyntheticDriverFunctions.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <optional>
#if defined(__linux__)
#include <sched.h>
#endif

namespace {

using namespace crossover;
using namespace crossover::optimise;

OptimiseProblem Problem(bool standard) {
    OptimiseProblem problem;
    problem.drivers = {test_support::Synthetic(test_support::Tweeter()),
                       test_support::Synthetic(test_support::MidRange()),
                       test_support::Synthetic(test_support::Woofer())};
    if (standard) {
        problem.fit = parts::FitOptions{};
    }
    return problem;
}

#if defined(__linux__)
// The process held to its first processor while it lives: the search shares its work out over
// the processors it may use.
class OneProcessor {
public:
    OneProcessor() {
        sched_getaffinity(0, sizeof every_, &every_);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &every_)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        sched_setaffinity(0, sizeof one, &one);
    }
    ~OneProcessor() { sched_setaffinity(0, sizeof every_, &every_); }
    OneProcessor(const OneProcessor&) = delete;
    OneProcessor& operator=(const OneProcessor&) = delete;

private:
    cpu_set_t every_{};
};
#else
struct OneProcessor {};
#endif

// On one processor, as its floor runs.
void Optimise(benchmark::State& state, bool standard) {
    const OptimiseProblem problem = Problem(standard);
    SearchEffort effort;
    const OneProcessor one;
    for (auto _ : state) {
        const auto result = OptimiseCrossover(problem);
        effort = result->effort;
        benchmark::DoNotOptimize(result->deviationDb);
    }
    state.counters["coarse_circuits"] = static_cast<double>(effort.coarseCircuits);
    state.counters["level_trials"] = static_cast<double>(effort.levelTrials);
    state.counters["fine_circuits"] = static_cast<double>(effort.fineCircuits);
    state.counters["trim_trials"] = static_cast<double>(effort.trimTrials);
    state.counters["section_fits"] = static_cast<double>(effort.sectionFits);
}

// Floor: as many evaluations of each kind as the search made, each of a fixed design: the
// circuit's values and outputs on the coarse and the fine grid with the sum's deviation, the
// deviation of levels on a coarse circuit's power terms and of trims on a fine circuit's ways,
// and the sections fitted.
void OptimiseFloor(benchmark::State& state, bool standard) {
    const OptimiseProblem problem = Problem(standard);
    const SearchEffort effort = OptimiseCrossover(problem)->effort;
    const FlatnessObjective coarse(FlatnessGrid(problem.band, 12, 0), problem.drivers,
                                   problem.model);
    const FlatnessObjective fine(FlatnessGrid(problem.band, FlatnessPointsPerOctave, 0),
                                 problem.drivers, problem.model);
    const SectionFrequencies corners{3000, 300, 3000, 300};
    const WayTrims trims{{-1, 0.5, 0}, {}, {}};
    std::vector<WayPowers> coarseWays, fineWays;
    coarse.WaysAt(circuit::NominalValues(corners), coarseWays);
    fine.WaysAt(circuit::NominalValues(corners), fineWays);
    const PowerTerms terms(coarseWays, coarse.Grid().targetDb);
    for (auto _ : state) {
        double sink = 0;
        for (std::size_t i = 0; i < effort.coarseCircuits; ++i) {
            sink += coarse.DeviationOf(circuit::NominalValues(corners, problem.precision), trims);
        }
        for (std::size_t i = 0; i < effort.levelTrials; ++i) {
            sink += terms.DeviationOf(trims.levelsDb, trims.polarities);
        }
        for (std::size_t i = 0; i < effort.fineCircuits; ++i) {
            sink += fine.DeviationOf(circuit::NominalValues(corners, problem.precision), trims);
        }
        for (std::size_t i = 0; i < effort.trimTrials; ++i) {
            sink += fine.DeviationOf(fineWays, trims);
        }
        for (std::size_t i = 0; i < effort.sectionFits; ++i) {
            circuit::PartValues values = circuit::NominalValues(corners);
            sink += parts::FitSection(static_cast<calc::SectionKind>(i % 4),
                                      300.0 + static_cast<double>(i), *problem.fit, values)
                        .figures.f3dbHz;
        }
        benchmark::DoNotOptimize(sink);
    }
}

// One evaluation of each kind, for the cost per evaluation: a circuit on the flatness grid or the
// coarse grid (values, outputs, drivers, sum and deviation), and levels on a coarse circuit.
void OneEvaluation(benchmark::State& state, int pointsPerOctave) {
    const OptimiseProblem problem = Problem(false);
    const FlatnessObjective objective(FlatnessGrid(problem.band, pointsPerOctave, 0),
                                      problem.drivers, problem.model);
    const SectionFrequencies corners{3000, 300, 3000, 300};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            objective.DeviationOf(circuit::NominalValues(corners, problem.precision), {}));
    }
}

void OneLevelTrial(benchmark::State& state) {
    const OptimiseProblem problem = Problem(false);
    const FlatnessObjective coarse(FlatnessGrid(problem.band, 12, 0), problem.drivers,
                                   problem.model);
    std::vector<WayPowers> ways;
    coarse.WaysAt(circuit::NominalValues({3000, 300, 3000, 300}), ways);
    const PowerTerms terms(ways, coarse.Grid().targetDb);
    for (auto _ : state) {
        benchmark::DoNotOptimize(terms.DeviationOf({-1, 0.5, 0}, {}));
    }
}

BENCHMARK_CAPTURE(OneEvaluation, flatness_grid, FlatnessPointsPerOctave)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OneEvaluation, coarse_grid, 12)->Unit(benchmark::kMicrosecond);
BENCHMARK(OneLevelTrial)->Unit(benchmark::kMicrosecond);
// Corners, levels, polarity and delays with standard parts, as optimise --standard --vary
// corners,levels,polarity,delays runs: on every processor (0) and on one (1), the second the
// first's floor for the threads. Goal: at most 0.3 s on 15 processors and 1 s on one.
void OptimiseEverythingVaried(benchmark::State& state) {
    OptimiseProblem problem = Problem(true);
    problem.vary = {true, true, true, true};
    std::optional<OneProcessor> one;
    if (state.range(0) == 1) {
        one.emplace();
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(OptimiseCrossover(problem)->deviationDb);
    }
}
BENCHMARK(OptimiseEverythingVaried)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_CAPTURE(Optimise, ideal_values, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OptimiseFloor, ideal_values, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Optimise, standard_parts, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OptimiseFloor, standard_parts, true)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
