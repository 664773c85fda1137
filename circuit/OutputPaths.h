#pragma once

#include "circuit/BlockTopology.h"
#include "circuit/OutputResponse.h"

#include <array>
#include <cstddef>

namespace crossover::circuit {

// The node of each output terminal, in the order of Output.
inline constexpr std::array<Node, OutputCount> OutputNodes{Node::HighOut, Node::MidOut,
                                                           Node::LowOut};

constexpr Node NodeOf(Output output) {
    return OutputNodes[static_cast<std::size_t>(output)];
}

// The sections whose blocks an output's signal passes through, derived from the netlist: the
// block that drives the output's node, the block that drives that block, and so on.
struct SectionPath {
    std::array<calc::SectionKind, 4> sections{};
    std::size_t count = 0;

    constexpr const calc::SectionKind* begin() const { return sections.data(); }
    constexpr const calc::SectionKind* end() const { return sections.data() + count; }
};

constexpr SectionPath SectionsFeeding(Output output) {
    SectionPath path;
    Node node = NodeOf(output);
    for (bool found = true; found;) {
        found = false;
        for (std::size_t s = 0; s < 4; ++s) {
            const auto section = static_cast<calc::SectionKind>(s);
            if (BlockOf(section).output == node) {
                path.sections[path.count++] = section;
                node = BlockOf(section).drive;
                found = true;
            }
        }
    }
    return path;
}

static_assert(SectionsFeeding(Output::High).count == 1 && SectionsFeeding(Output::Mid).count == 2 &&
                  SectionsFeeding(Output::Low).count == 1,
              "the mid-range passes two blocks, the others one each");

} // namespace crossover::circuit
