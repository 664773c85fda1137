// One optimisation of a three-way with the analytic drivers of the tests, beside its floor: the
// same number of evaluations of the objective as the search used, of each kind, with nothing
// around them. The ratio is what the search itself costs over its evaluations.

#include "circuit/PartValues.h"
#include "optimise/OptimiseCrossover.h"
#include "tests/optimise/SyntheticDriverFunctions.h"

#include <benchmark/benchmark.h>
#include <cmath>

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

void Optimise(benchmark::State& state, bool standard) {
    const OptimiseProblem problem = Problem(standard);
    SearchEffort effort;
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
            sink += parts::FitSection(static_cast<SectionKind>(i % 4),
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
BENCHMARK_CAPTURE(Optimise, ideal_values, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OptimiseFloor, ideal_values, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Optimise, standard_parts, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OptimiseFloor, standard_parts, true)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
