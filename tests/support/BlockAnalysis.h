#pragma once

// The nodal analysis of one section's block alone, for the tests that check a section, or the
// faster evaluators, against it: the program itself evaluates only whole crossovers.

#include "circuit/BlockTopology.h"
#include "circuit/NodalSystem.h"
#include "circuit/OpAmpModel.h"
#include "circuit/OutputResponse.h"
#include "circuit/PartValues.h"

#include <array>

namespace crossover::test_support {

// The response of one section's block alone: its output relative to its drive node, held at 1 V
// at the first series part, with nothing else of the crossover attached.
inline circuit::Complex BlockResponseAt(calc::SectionKind section,
                                        const circuit::PartValues& values,
                                        circuit::OpAmpModel model, double frequency) {
    // Drive node, node 1, node 2, inverting input and output; the source; the op-amp.
    constexpr int BlockUnknowns = 5 + 1 + 1;
    const circuit::BlockTopology& block = circuit::BlockOf(section);
    const std::array<circuit::PartIndex, 8> parts{block.series[0], block.series[1], block.series[2],
                                                  block.shunt1,    block.shunt2,    block.bridge,
                                                  block.feedback,  block.opAmp};
    const circuit::NodalSystem<BlockUnknowns> system(parts, block.drive, values, model);
    return system.SolveAt(frequency)(system.IndexOf(block.output));
}

} // namespace crossover::test_support
