/*
 * Solves one section's filter block as a small nodal system, taking its eight parts from the
 * derived topology and reading the voltage at its output.
 */
#include "circuit/BlockAnalysis.h"

#include "circuit/BlockTopology.h"
#include "circuit/NodalSystem.h"

namespace crossover::circuit {
namespace {

// Drive node, node 1, node 2, inverting input and output; the source; the op-amp.
constexpr int BlockUnknowns = 5 + 1 + 1;

} // namespace

Complex BlockResponseAt(SectionKind section, const PartValues& values, OpAmpModel model,
                        double frequency) {
    const BlockTopology& block = BlockOf(section);
    const std::array<PartIndex, 8> parts{block.series[0], block.series[1], block.series[2],
                                         block.shunt1,    block.shunt2,    block.bridge,
                                         block.feedback,  block.opAmp};
    const NodalSystem<BlockUnknowns> system(parts, block.drive, values, model);
    // With the drive held at 1 V, the output voltage is already the ratio, so no division follows.
    return system.SolveAt(frequency)(system.IndexOf(block.output));
}

} // namespace crossover::circuit
