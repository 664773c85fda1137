// Fitting and tolerance analysis, each beside its floor: the least work that gives the same
// kind of answer. Fitting is compared with the scores and resistor solutions it counts; 10,000
// Monte Carlo crossovers with evaluating 10,000 x 3 third-order rational functions of known
// coefficients at the same 200 frequencies. The band under a caller's hold beside the same band
// without one.

#include "circuit/BlockTopology.h"
#include "circuit/BlockTransfer.h"
#include "circuit/Polynomial.h"
#include "parts/ResponseBands.h"
#include "parts/SectionFit.h"
#include "parts/SharedWork.h"
#include "parts/ToleranceAnalysis.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <mutex>
#include <numbers>
#include <stop_token>
#include <vector>

namespace {

using namespace crossover;
using circuit::Polynomial;

const circuit::SectionFrequencies Design{3000, 300, 3000, 300};
constexpr int FitCheckPoints = 42; // the fit's grid and its corner
constexpr std::size_t Runs = 10000;
constexpr int Frequencies = 200;

void FitAllFourSections(benchmark::State& state) {
    parts::FitWork work;
    benchmark::DoNotOptimize(parts::FitCrossover(Design, {}, &work));
    for (auto _ : state) {
        benchmark::DoNotOptimize(parts::FitCrossover(Design));
    }
    state.counters["scored"] = static_cast<double>(work.candidatesScored);
    state.counters["solves"] = static_cast<double>(work.resistorSolves);
    state.counters["checks"] = static_cast<double>(work.wholeCircuitChecks);
}
BENCHMARK(FitAllFourSections)->Unit(benchmark::kMillisecond);

// Floor: the work the fit counts and cannot avoid. As many scores as it makes, each the transfer
// function of a fitted section solved and evaluated at the points the fit checks, and as many
// resistor solutions as it starts, each from the calculator's resistors for the fitted
// capacitors, and as many whole-circuit checks as it makes, each the rational form of the fitted
// crossover evaluated at the points of the comparison. Everything else the fit does (choosing
// and ordering capacitors, trying the resistors' neighbours) should cost little beside these.
void FitFloorScoresAndSolves(benchmark::State& state) {
    parts::FitWork work;
    const auto fit = parts::FitCrossover(Design, {}, &work);
    const circuit::PartValues nominal = circuit::NominalValues(Design);
    std::array<circuit::PartValues, 4> solveStarts{};
    for (std::size_t s = 0; s < 4; ++s) {
        solveStarts[s] = fit->values;
        const auto& block = circuit::BlockOf(static_cast<calc::SectionKind>(s));
        for (const circuit::PartIndex p :
             {block.series[0], block.series[1], block.series[2], block.shunt1, block.shunt2,
              block.bridge, block.feedback}) {
            if (circuit::Netlist[p].kind == circuit::PartKind::Resistor) {
                solveStarts[s][p] = nominal[p];
            }
        }
    }
    const parts::CalculatorReference reference(Design, parts::FitCheckOpAmp);
    for (auto _ : state) {
        double sink = 0;
        circuit::PartValues values = fit->values;
        for (std::size_t k = 0; k < work.candidatesScored; ++k) {
            const std::size_t s = k % 4;
            benchmark::DoNotOptimize(values);
            const auto t = circuit::SolveBlock(static_cast<calc::SectionKind>(s), values,
                                               circuit::OpAmpModel::Ideal, Polynomial::S());
            for (int i = 0; i < FitCheckPoints; ++i) {
                const double omega = 2 * std::numbers::pi * Design[s] * std::exp(0.1 * (i - 20));
                sink += std::norm(t.numerator.AtImaginary(omega)) /
                        std::norm(t.denominator.AtImaginary(omega));
            }
        }
        for (std::size_t k = 0; k < work.resistorSolves; ++k) {
            const std::size_t s = k % 4;
            circuit::PartValues start = solveStarts[s];
            benchmark::DoNotOptimize(start);
            sink += parts::SolveExactResistors(static_cast<calc::SectionKind>(s), Design[s], start);
        }
        for (std::size_t k = 0; k < work.wholeCircuitChecks; ++k) {
            benchmark::DoNotOptimize(values);
            sink += reference.DeviationOf(values).Worst().deviationDb;
        }
        benchmark::DoNotOptimize(sink);
    }
}
BENCHMARK(FitFloorScoresAndSolves)->Unit(benchmark::kMillisecond);

void ToleranceAnalysisOneThread(benchmark::State& state) {
    const auto values = circuit::NominalValues(Design);
    const parts::MonteCarloSettings options{.runs = Runs, .threads = 1};
    for (auto _ : state) {
        benchmark::DoNotOptimize(parts::AnalyseTolerances(values, Design, options));
    }
}
BENCHMARK(ToleranceAnalysisOneThread)->Unit(benchmark::kMillisecond);

void ToleranceAnalysisAllThreads(benchmark::State& state) {
    const auto values = circuit::NominalValues(Design);
    const parts::MonteCarloSettings options{.runs = Runs};
    for (auto _ : state) {
        benchmark::DoNotOptimize(parts::AnalyseTolerances(values, Design, options));
    }
}
BENCHMARK(ToleranceAnalysisAllThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

// The runs' figures measured by a plain loop on threads threads, a block of runs at a time to
// whichever thread is free, and nothing kept: what the machine gives a share-out of these runs.
double PlainLoopOfRuns(const circuit::PartValues& values, const parts::MonteCarloSettings& o,
                       unsigned threads) {
    std::mutex guard;
    double sum = 0;
    parts::ShareOutChunks(o.runs, 32, threads, [&](parts::ChunkQueue& queue) {
        double own = 0;
        while (const auto chunk = queue.Next()) {
            for (std::size_t run = chunk->first; run < chunk->second; ++run) {
                own += parts::MeasureCrossover(
                    circuit::CrossoverRational(parts::VariedValues(values, o, run), o.model),
                    Design)[0];
            }
        }
        const std::lock_guard lock(guard);
        sum += own;
    });
    return sum;
}

// The same analysis on k threads, with the one-thread analysis in the same iterations: the
// counter efficiency is (one-thread time) / (k x k-thread time), 1 for a perfect share-out.
// Goal: at least 0.8 at 2 and at 15 threads, on a machine with those processors idle. Its floor,
// the counter plainEfficiency, is the same ratio for a plain loop over the same runs on one and
// on k threads, in the same iterations: on a machine that other programs load, the efficiency
// the load leaves.
void ToleranceAnalysisEfficiency(benchmark::State& state) {
    const auto values = circuit::NominalValues(Design);
    const auto threads = static_cast<unsigned>(state.range(0));
    const parts::MonteCarloSettings one{.runs = Runs, .threads = 1};
    const parts::MonteCarloSettings many{.runs = Runs, .threads = threads};
    double oneSeconds = 0, manySeconds = 0, plainOneSeconds = 0, plainManySeconds = 0;
    const auto since = [](auto start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(parts::AnalyseTolerances(values, Design, one));
        oneSeconds += since(start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(parts::AnalyseTolerances(values, Design, many));
        const double manyTime = since(start);
        manySeconds += manyTime;
        state.SetIterationTime(manyTime);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PlainLoopOfRuns(values, one, 1));
        plainOneSeconds += since(start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PlainLoopOfRuns(values, many, threads));
        plainManySeconds += since(start);
    }
    state.counters["efficiency"] = oneSeconds / (threads * manySeconds);
    state.counters["plainEfficiency"] = plainOneSeconds / (threads * plainManySeconds);
}
BENCHMARK(ToleranceAnalysisEfficiency)
    ->Arg(2)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Floor: three third-order rational functions per crossover, their coefficients known,
// evaluated at the 200 frequencies in the same cheapest way (even and odd parts in -omega^2).
void ToleranceFloorThirdOrderRationals(benchmark::State& state) {
    std::vector<std::array<Polynomial, 6>> crossovers(Runs);
    const Polynomial s = Polynomial::S();
    for (std::size_t r = 0; r < Runs; ++r) {
        const double w = 2 * std::numbers::pi * (300 + static_cast<double>(r % 97));
        const Polynomial butterworth = s * s * s + s * s * (2 * w) + s * (2 * w * w) + w * w * w;
        crossovers[r] = {s * s * s,          butterworth,           s * s * (2 * w),
                         butterworth * 1.01, Polynomial(w * w * w), butterworth * 0.99};
    }
    std::array<double, Frequencies> omega{};
    for (int i = 0; i < Frequencies; ++i) {
        omega[i] = 2 * std::numbers::pi * 20 * std::pow(1000.0, i / (Frequencies - 1.0));
    }
    for (auto _ : state) {
        double sink = 0;
        for (const auto& c : crossovers) {
            for (const double w : omega) {
                for (int o = 0; o < 3; ++o) {
                    sink +=
                        std::norm(c[2 * o].AtImaginary(w)) / std::norm(c[2 * o + 1].AtImaginary(w));
                }
            }
        }
        benchmark::DoNotOptimize(sink);
    }
}
BENCHMARK(ToleranceFloorThirdOrderRationals)->Unit(benchmark::kMillisecond);

// The band of 10,000 runs at the plot's 401 frequencies, on every processor, with a hold whose
// stop is never asked for and whose progress counts every block of runs, as the designer runs
// it, on every processor (0) or on one. Floor: the same band without a hold, as the commands run
// it.
std::vector<double> PlotFrequencies() {
    std::vector<double> frequencies;
    for (int i = 0; i <= 400; ++i) {
        frequencies.push_back(10 * std::pow(10.0, i / 100.0));
    }
    return frequencies;
}

void ResponseBandsHeld(benchmark::State& state) {
    const auto values = circuit::NominalValues(Design);
    const auto frequencies = PlotFrequencies();
    const parts::MonteCarloSettings options{.runs = Runs,
                                            .threads = static_cast<unsigned>(state.range(0))};
    const std::stop_source never;
    for (auto _ : state) {
        parts::RunProgress progress;
        benchmark::DoNotOptimize(parts::AnalyseResponseBands(values, frequencies, {}, options, {},
                                                             {never.get_token(), &progress}));
    }
}
BENCHMARK(ResponseBandsHeld)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void ResponseBandsFloorUnheld(benchmark::State& state) {
    const auto values = circuit::NominalValues(Design);
    const auto frequencies = PlotFrequencies();
    const parts::MonteCarloSettings options{.runs = Runs,
                                            .threads = static_cast<unsigned>(state.range(0))};
    for (auto _ : state) {
        benchmark::DoNotOptimize(parts::AnalyseResponseBands(values, frequencies, {}, options));
    }
}
BENCHMARK(ResponseBandsFloorUnheld)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same band on one processor with a stage of every kind after the outputs, their parts
// varying too (a gain, a shelf, an all-pass, a notch and an inverter). Floor: the band
// without stages, ResponseBandsFloorUnheld/1.
void ResponseBandsWithStages(benchmark::State& state) {
    using circuit::StageKind;
    circuit::StageRequests requests;
    requests.ways[0] = {{.kind = StageKind::Gain, .gainDb = -3}};
    requests.ways[1] = {{.kind = StageKind::Shelf, .frequencyHz = 500, .gainDb = -2},
                        {.kind = StageKind::Allpass, .delaySeconds = 100e-6}};
    requests.ways[2] = {{.kind = StageKind::Notch, .frequencyHz = 60, .gainDb = -4, .q = 2},
                        {.kind = StageKind::Gain, .inverted = true}};
    const auto stages = circuit::BuildStages(*circuit::ArrangeStages(requests), Design);
    const auto values = circuit::NominalValues(Design);
    const auto frequencies = PlotFrequencies();
    const parts::MonteCarloSettings options{.runs = Runs, .threads = 1};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            parts::AnalyseResponseBands(values, *stages, frequencies, {}, options));
    }
}
BENCHMARK(ResponseBandsWithStages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
