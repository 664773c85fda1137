// One optimisation of a three-way with the analytic drivers of the tests, beside its floor: the
// same number of evaluations of the objective as the search used, of each kind, with nothing
// around them, both on one processor. The ratio is what the search itself costs over its
// evaluations. Beside a floor independent of the objective's code: the same evaluations by a
// plain loop. And the search with everything varied on every processor against one.

#include "circuit/CrossoverTransfer.h"
#include "circuit/PartValues.h"
#include "optimise/OptimiseCrossover.h"
#include "tests/optimise/SyntheticDriverFunctions.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <vector>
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
// circuit's values and outputs on the coarse and the fine grid with the sum's deviation and the
// ways' shares, the same of levels on a coarse circuit's power terms and of trims on a fine
// circuit's ways, and the sections fitted.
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
    const WayDelays delays{};
    // Each circuit's deviation and the ways' shares, as the search scores a three-way.
    const auto circuitScore = [&](const FlatnessObjective& objective,
                                  std::vector<WayPowers>& ways) {
        objective.WaysAt(circuit::NominalValues(corners, problem.precision), ways);
        const ShareBasis basis = ShareBasisOf(ways, WayBandsOf(objective.Grid(), corners));
        const DeviationAndShare both = objective.BothOf(ways, trims, delays, basis);
        return both.deviationDb + both.leastShareDb;
    };
    const ShareBasis coarseBasis = ShareBasisOf(coarseWays, WayBandsOf(coarse.Grid(), corners));
    const ShareBasis fineBasis = ShareBasisOf(fineWays, WayBandsOf(fine.Grid(), corners));
    for (auto _ : state) {
        double sink = 0;
        std::vector<WayPowers> ways;
        for (std::size_t i = 0; i < effort.coarseCircuits; ++i) {
            sink += circuitScore(coarse, ways);
        }
        for (std::size_t i = 0; i < effort.levelTrials; ++i) {
            const DeviationAndShare both =
                terms.BothOf(trims.levelsDb, trims.polarities, coarseBasis);
            sink += both.deviationDb + both.leastShareDb;
        }
        for (std::size_t i = 0; i < effort.fineCircuits; ++i) {
            sink += circuitScore(fine, ways);
        }
        for (std::size_t i = 0; i < effort.trimTrials; ++i) {
            const DeviationAndShare both = fine.BothOf(fineWays, trims, delays, fineBasis);
            sink += both.deviationDb + both.leastShareDb;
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

// The rms deviation of levels in dB from their own mean, written out.
double PlainRmsDeviation(const std::vector<double>& levels) {
    double sum = 0, squares = 0;
    for (const double l : levels) {
        sum += l;
    }
    const double mean = sum / static_cast<double>(levels.size());
    for (const double l : levels) {
        squares += (l - mean) * (l - mean);
    }
    return std::sqrt(squares / static_cast<double>(levels.size()));
}

// The ways' pressures at each point, by a plain loop: the circuit's outputs at the point times
// each driver's response there.
std::vector<std::array<Complex, 3>> PlainWays(const OptimiseProblem& problem,
                                              const std::vector<double>& frequencies,
                                              const circuit::PartValues& values) {
    const circuit::CrossoverRational circuit(values, problem.model);
    std::vector<std::array<Complex, 3>> ways(frequencies.size());
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const circuit::OutputResponse r = circuit.At(frequencies[i]);
        for (std::size_t w = 0; w < 3; ++w) {
            ways[i][w] = r.outputs[w] * problem.drivers[w](frequencies[i]);
        }
    }
    return ways;
}

// The objective of trimmed ways by a plain loop: each way times its gain and delay, summed, the
// sum's level in dB, the rms deviation; and the least of the ways' shares, each way's level
// against the sum's over its band (the corners of PlainCorners).
constexpr std::array<double, 4> PlainCorners{3000, 300, 3000, 300};
double PlainObjective(const std::vector<std::array<Complex, 3>>& ways,
                      const std::vector<double>& frequencies, const WayTrims& trims) {
    std::vector<double> levels(ways.size());
    std::array<double, 3> share{}, points{};
    const std::array<std::pair<double, double>, 3> bands{{{PlainCorners[0], frequencies.back()},
                                                          {PlainCorners[1], PlainCorners[2]},
                                                          {frequencies.front(), PlainCorners[3]}}};
    for (std::size_t i = 0; i < ways.size(); ++i) {
        Complex sum = 0;
        std::array<Complex, 3> trimmed{};
        for (std::size_t w = 0; w < 3; ++w) {
            trimmed[w] =
                std::pow(10.0, trims.levelsDb[w] / 20) * ways[i][w] *
                std::exp(Complex(0, -2 * std::numbers::pi * frequencies[i] * trims.delaysS[w]));
            sum += trimmed[w];
        }
        levels[i] = 10 * std::log10(std::norm(sum));
        for (std::size_t w = 0; w < 3; ++w) {
            if (frequencies[i] >= bands[w].first && frequencies[i] <= bands[w].second) {
                share[w] += 10 * std::log10(std::norm(trimmed[w])) - levels[i];
                points[w] += 1;
            }
        }
    }
    double least = INFINITY;
    for (std::size_t w = 0; w < 3; ++w) {
        least = std::min(least, share[w] / points[w]);
    }
    return PlainRmsDeviation(levels) + least;
}

// Floor independent of the objective's own code: as many evaluations of each kind as the search
// made, each of a fixed design by a plain loop (PlainWays for every circuit, PlainObjective for
// every circuit, level and trim tried), and the sections fitted.
void OptimisePlainLoop(benchmark::State& state, bool standard) {
    const OptimiseProblem problem = Problem(standard);
    const SearchEffort effort = OptimiseCrossover(problem)->effort;
    const std::vector<double> coarse = FlatnessGrid(problem.band, 12, 0).frequencies;
    const std::vector<double> fine =
        FlatnessGrid(problem.band, FlatnessPointsPerOctave, 0).frequencies;
    const SectionFrequencies corners = PlainCorners;
    const WayTrims trims{{-1, 0.5, 0}, {20e-6, 10e-6, 0}, {}};
    const auto coarseWays = PlainWays(problem, coarse, circuit::NominalValues(corners));
    const auto fineWays = PlainWays(problem, fine, circuit::NominalValues(corners));
    for (auto _ : state) {
        double sink = 0;
        for (std::size_t i = 0; i < effort.coarseCircuits; ++i) {
            sink += PlainObjective(
                PlainWays(problem, coarse, circuit::NominalValues(corners, problem.precision)),
                coarse, trims);
        }
        for (std::size_t i = 0; i < effort.levelTrials; ++i) {
            sink += PlainObjective(coarseWays, coarse, trims);
        }
        for (std::size_t i = 0; i < effort.fineCircuits; ++i) {
            sink += PlainObjective(
                PlainWays(problem, fine, circuit::NominalValues(corners, problem.precision)), fine,
                trims);
        }
        for (std::size_t i = 0; i < effort.trimTrials; ++i) {
            sink += PlainObjective(fineWays, fine, trims);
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
    SearchEffort effort;
    double objective = 0;
    for (auto _ : state) {
        const auto result = OptimiseCrossover(problem);
        effort = result->effort;
        objective = result->objectiveDb;
        benchmark::DoNotOptimize(result->deviationDb);
    }
    state.counters["coarse_circuits"] = static_cast<double>(effort.coarseCircuits);
    state.counters["fine_circuits"] = static_cast<double>(effort.fineCircuits);
    state.counters["trim_trials"] = static_cast<double>(effort.trimTrials);
    state.counters["objective_db"] = objective;
}
BENCHMARK(OptimiseEverythingVaried)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_CAPTURE(Optimise, ideal_values, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OptimiseFloor, ideal_values, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Optimise, standard_parts, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OptimiseFloor, standard_parts, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OptimisePlainLoop, standard_parts, true)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
