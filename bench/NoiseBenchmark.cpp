// One noise analysis of the whole crossover at 200 log-spaced frequencies, every source at every
// output and the sum, beside its floor: the 200 LU factorisations and solves of the AC analysis
// alone, with Eigen, on the same matrix. The adjoint method adds one transposed solve for the
// three outputs to each factorisation, instead of one solve for each of the 36 sources. Its
// factorisation is a sparse elimination (SparseLuSolves200), which beats the floor's dense LU.

#include "circuit/OutputPaths.h"
#include "noise/NoiseAnalysis.h"
#include "noise/SparseLu.h"

#include <benchmark/benchmark.h>

namespace {

using namespace crossover;

constexpr int Frequencies = 200;

const circuit::PartValues Ordinary =
    circuit::NominalValues({3000, 300, 3000, 300}, circuit::ValuePrecision::Displayed);

void NoiseAnalysis200Points(benchmark::State& state) {
    const noise::NoiseAnalysis analysis(Ordinary, circuit::OpAmpModel::SinglePole,
                                        {circuit::NoiseOf(circuit::DiagramOpAmp), 0.0});
    const std::vector<double> frequencies = noise::LogSpaced(20, 20e3, Frequencies);
    for (auto _ : state) {
        for (const double f : frequencies) {
            benchmark::DoNotOptimize(analysis.At(f));
        }
    }
    state.SetItemsProcessed(state.iterations() * Frequencies);
}

// The floor: the AC analysis's 200 factorisations and solves of the same-size matrix, already
// assembled.
void FloorAcLuSolves200(benchmark::State& state) {
    using Matrix =
        Eigen::Matrix<circuit::Complex, circuit::CrossoverUnknowns, circuit::CrossoverUnknowns>;
    const circuit::CrossoverAnalysis ac(Ordinary, circuit::OpAmpModel::SinglePole);
    const Matrix matrix = ac.System().MatrixAt(1000);
    for (auto _ : state) {
        for (int i = 0; i < Frequencies; ++i) {
            benchmark::DoNotOptimize(
                Eigen::PartialPivLU<Matrix>(matrix).solve(ac.System().Excitation()));
        }
    }
    state.SetItemsProcessed(state.iterations() * Frequencies);
}

// The sparse elimination that the noise analysis solves with, on the same matrix: the
// factorisation, the forward solve and the three transposed ones, against the dense LU's
// factorisation and forward solve (the floor above). Goal: several times faster.
void SparseLuSolves200(benchmark::State& state) {
    using Vector = noise::SparseLu<circuit::CrossoverUnknowns>::Vector;
    const circuit::CrossoverAnalysis ac(Ordinary, circuit::OpAmpModel::SinglePole);
    const auto matrix = ac.System().MatrixAt(1000);
    for (auto _ : state) {
        for (int i = 0; i < Frequencies; ++i) {
            const noise::SparseLu<circuit::CrossoverUnknowns> lu(matrix);
            benchmark::DoNotOptimize(lu.Solve(ac.System().Excitation()));
            for (const circuit::Node node : circuit::OutputNodes) {
                Vector unit = Vector::Zero();
                unit(ac.System().IndexOf(node)) = 1;
                benchmark::DoNotOptimize(lu.SolveTransposed(unit));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * Frequencies);
}

BENCHMARK(NoiseAnalysis200Points)->Unit(benchmark::kMicrosecond);
BENCHMARK(SparseLuSolves200)->Unit(benchmark::kMicrosecond);
BENCHMARK(FloorAcLuSolves200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
