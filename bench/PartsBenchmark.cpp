// Fitting and tolerance analysis, each beside its floor: the least work that gives the same
// kind of answer. Fitting is compared with evaluating the four fitted sections at the points
// the fit checks; 10,000 Monte Carlo crossovers with evaluating 10,000 x 3 third-order rational
// functions of known coefficients at the same 200 frequencies.

#include "circuit/BlockTransfer.h"
#include "circuit/Polynomial.h"
#include "parts/SectionFit.h"
#include "parts/ToleranceAnalysis.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace crossover;
using circuit::Polynomial;

const circuit::SectionFrequencies Design{3000, 300, 3000, 300};
constexpr int FitCheckPoints = 42; // the fit's grid and its corner
constexpr std::size_t Runs = 10000;
constexpr int Frequencies = 200;

void FitAllFourSections(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(parts::FitCrossover(Design));
    }
}
BENCHMARK(FitAllFourSections)->Unit(benchmark::kMillisecond);

// Floor: the four fitted sections' transfer functions, evaluated at the points the fit checks.
void FitFloorEvaluateFittedSections(benchmark::State& state) {
    const auto fit = parts::FitCrossover(Design);
    std::vector<circuit::BlockTransfer<Polynomial>> sections;
    for (std::size_t s = 0; s < 4; ++s) {
        sections.push_back(circuit::SolveBlock(static_cast<SectionKind>(s), fit->values,
                                               circuit::OpAmpModel::Ideal, Polynomial::S()));
    }
    for (auto _ : state) {
        double sink = 0;
        for (std::size_t s = 0; s < 4; ++s) {
            for (int i = 0; i < FitCheckPoints; ++i) {
                const double omega = 2 * std::numbers::pi * Design[s] * std::exp(0.1 * (i - 20));
                sink += std::norm(sections[s].numerator.AtImaginary(omega)) /
                        std::norm(sections[s].denominator.AtImaginary(omega));
            }
        }
        benchmark::DoNotOptimize(sink);
    }
}
BENCHMARK(FitFloorEvaluateFittedSections)->Unit(benchmark::kMicrosecond);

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

} // namespace

BENCHMARK_MAIN();
