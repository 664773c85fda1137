// The whole crossover's response at 1,000 log-spaced frequencies, beside its floor: 1,000 LU
// solves with partial pivoting of a complex matrix of the same size, with Eigen alone.

#include "circuit/CrossoverAnalysis.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

using namespace crossover::circuit;

constexpr int Frequencies = 1000;

std::vector<double> LogSpaced() {
    std::vector<double> f(Frequencies);
    for (int i = 0; i < Frequencies; ++i) {
        f[static_cast<std::size_t>(i)] = 10 * std::pow(1e4, i / double(Frequencies - 1));
    }
    return f;
}

void CrossoverResponse(benchmark::State& state) {
    const auto model = state.range(0) == 0 ? OpAmpModel::Ideal : OpAmpModel::SinglePole;
    state.SetLabel(std::string(NameOf(model)));
    const SectionFrequencies corners{3000, 300, 3000, 300};
    const CrossoverAnalysis analysis(NominalValues(corners, ValuePrecision::Displayed), model);
    const std::vector<double> frequencies = LogSpaced();
    for (auto _ : state) {
        for (const double f : frequencies) {
            benchmark::DoNotOptimize(analysis.At(f));
        }
    }
    state.SetItemsProcessed(state.iterations() * Frequencies);
}

// The same number of factorisations and solves of a same-size matrix, already assembled.
void FloorLuSolves(benchmark::State& state) {
    using Matrix = Eigen::Matrix<Complex, CrossoverUnknowns, CrossoverUnknowns>;
    using Vector = Eigen::Matrix<Complex, CrossoverUnknowns, 1>;
    const CrossoverAnalysis analysis(
        NominalValues({3000, 300, 3000, 300}, ValuePrecision::Displayed), OpAmpModel::SinglePole);
    const Matrix matrix = analysis.System().MatrixAt(1000);
    Vector excitation = Vector::Zero();
    excitation(CrossoverUnknowns - 1) = 1;
    for (auto _ : state) {
        for (int i = 0; i < Frequencies; ++i) {
            benchmark::DoNotOptimize(Eigen::PartialPivLU<Matrix>(matrix).solve(excitation));
        }
    }
    state.SetItemsProcessed(state.iterations() * Frequencies);
}

BENCHMARK(CrossoverResponse)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(FloorLuSolves)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
