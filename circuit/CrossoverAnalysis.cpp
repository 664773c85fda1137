/*
 * Solves the whole netlist as one system at each frequency and picks the output nodes' entries out
 * of the solution.
 */
#include "circuit/CrossoverAnalysis.h"

#include "circuit/OutputPaths.h"

#include <numeric>

namespace crossover::circuit {
namespace {

// Holds the indices 0 to PartCount - 1, so that the system leaves no part out.
constexpr std::array<PartIndex, PartCount> AllParts = [] {
    std::array<PartIndex, PartCount> parts{};
    std::iota(parts.begin(), parts.end(), PartIndex{0});
    return parts;
}();

} // namespace

CrossoverAnalysis::CrossoverAnalysis(const PartValues& values, OpAmpModel model)
    : system_(AllParts, Node::In, values, model) {
    // A node's place in the solution is the same at every frequency, so it is looked up once.
    for (std::size_t i = 0; i < OutputCount; ++i) {
        outputIndex_[i] = system_.IndexOf(OutputNodes[i]);
    }
}

OutputResponse CrossoverAnalysis::At(double frequency) const {
    const auto solution = system_.SolveAt(frequency);
    OutputResponse response;
    for (std::size_t i = 0; i < OutputCount; ++i) {
        response.outputs[i] = solution(outputIndex_[i]);
    }
    return response;
}

} // namespace crossover::circuit
