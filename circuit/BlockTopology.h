#pragma once

#include "circuit/Netlist.h"

#include <array>
#include <optional>

namespace crossover::circuit {

// The place of each part of one filter block, derived from the netlist. Every block is one
// third-order stage around an inverting op-amp: three series parts from the drive node through
// node 1 and node 2 to the inverting input, a shunt to ground at node 1 and at node 2, a bridge
// from node 2 to the output and a feedback part from the inverting input to the output.
struct BlockTopology {
    calc::SectionKind section;
    PartIndex opAmp;
    std::array<PartIndex, 3> series; // along the signal path
    PartIndex shunt1, shunt2, bridge, feedback;
    Node drive, node1, node2, inverting, output;
};

namespace topology_detail {

constexpr bool Joins(const NetlistPart& part, Node a, Node b) {
    return part.kind != PartKind::OpAmp && ((part.nodes[0] == a && part.nodes[1] == b) ||
                                            (part.nodes[0] == b && part.nodes[1] == a));
}

constexpr bool Touches(const NetlistPart& part, Node node) {
    return part.kind != PartKind::OpAmp && (part.nodes[0] == node || part.nodes[1] == node);
}

constexpr Node OtherEnd(const NetlistPart& part, Node node) {
    return part.nodes[0] == node ? part.nodes[1] : part.nodes[0];
}

constexpr bool OfSection(const NetlistPart& part, calc::SectionKind section) {
    return part.source.form == ValueSource::Form::SectionRow && part.source.section == section;
}

// The one part of the section that joins a and b, if there is exactly one.
constexpr std::optional<PartIndex> Between(calc::SectionKind section, Node a, Node b) {
    std::optional<PartIndex> found;
    for (PartIndex i = 0; i < PartCount; ++i) {
        if (OfSection(Netlist[i], section) && Joins(Netlist[i], a, b)) {
            if (found) {
                return std::nullopt;
            }
            found = i;
        }
    }
    return found;
}

// The one part of the section at node that is none of the excluded, if there is exactly one.
constexpr std::optional<PartIndex> OtherAt(calc::SectionKind section, Node node,
                                           std::array<std::optional<PartIndex>, 3> excluded) {
    std::optional<PartIndex> found;
    for (PartIndex i = 0; i < PartCount; ++i) {
        const bool isExcluded = excluded[0] == i || excluded[1] == i || excluded[2] == i;
        if (!isExcluded && OfSection(Netlist[i], section) && Touches(Netlist[i], node)) {
            if (found) {
                return std::nullopt;
            }
            found = i;
        }
    }
    return found;
}

constexpr std::optional<BlockTopology> Derive(calc::SectionKind section) {
    // The block's op-amp is the one whose inverting input a part of the section feeds back to.
    for (PartIndex amp = 0; amp < PartCount; ++amp) {
        const NetlistPart& opAmp = Netlist[amp];
        if (opAmp.kind != PartKind::OpAmp || opAmp.nodes[1] != Node::Gnd) {
            continue;
        }
        const Node inverting = opAmp.nodes[0];
        const Node output = opAmp.nodes[2];
        const auto feedback = Between(section, inverting, output);
        if (!feedback) {
            continue;
        }
        const auto series3 = OtherAt(section, inverting, {feedback, {}, {}});
        if (!series3) {
            return std::nullopt;
        }
        const Node node2 = OtherEnd(Netlist[*series3], inverting);
        const auto bridge = Between(section, node2, output);
        const auto shunt2 = Between(section, node2, Node::Gnd);
        if (!bridge || !shunt2) {
            return std::nullopt;
        }
        const auto series2 = OtherAt(section, node2, {series3, bridge, shunt2});
        if (!series2) {
            return std::nullopt;
        }
        const Node node1 = OtherEnd(Netlist[*series2], node2);
        const auto shunt1 = Between(section, node1, Node::Gnd);
        if (!shunt1) {
            return std::nullopt;
        }
        const auto series1 = OtherAt(section, node1, {series2, shunt1, {}});
        if (!series1) {
            return std::nullopt;
        }
        const Node drive = OtherEnd(Netlist[*series1], node1);
        return BlockTopology{section,   amp,       {*series1, *series2, *series3},
                             *shunt1,   *shunt2,   *bridge,
                             *feedback, drive,     node1,
                             node2,     inverting, output};
    }
    return std::nullopt;
}

constexpr bool WellFormed(const BlockTopology& block) {
    const auto& s = block.series;
    const auto sameRow = [](PartIndex a, PartIndex b) {
        return Netlist[a].source.row == Netlist[b].source.row;
    };
    // The three series parts are copies of one row, numbered along the signal path.
    return sameRow(s[0], s[1]) && sameRow(s[1], s[2]) && Netlist[s[0]].copy == 1 &&
           Netlist[s[1]].copy == 2 && Netlist[s[2]].copy == 3 &&
           Netlist[block.shunt1].kind == Netlist[block.shunt2].kind &&
           Netlist[block.bridge].kind == Netlist[s[0]].kind &&
           Netlist[block.feedback].kind == Netlist[block.shunt1].kind &&
           Netlist[block.feedback].kind != Netlist[s[0]].kind;
}

inline constexpr std::array<BlockTopology, 4> Blocks = [] {
    std::array<BlockTopology, 4> blocks{};
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto derived = Derive(static_cast<calc::SectionKind>(i));
        blocks[i] = derived ? *derived : BlockTopology{};
    }
    return blocks;
}();

constexpr bool AllDerived() {
    for (std::size_t i = 0; i < Blocks.size(); ++i) {
        if (!Derive(static_cast<calc::SectionKind>(i)) || !WellFormed(Blocks[i])) {
            return false;
        }
    }
    return true;
}

} // namespace topology_detail

static_assert(topology_detail::AllDerived(),
              "every section's parts form one third-order block around its op-amp");

// The block of a section, in the order of SectionKind.
constexpr const BlockTopology& BlockOf(calc::SectionKind section) {
    return topology_detail::Blocks[static_cast<std::size_t>(section)];
}

constexpr bool IsHighPass(calc::SectionKind section) {
    return Netlist[BlockOf(section).series[0]].kind == PartKind::Capacitor;
}

} // namespace crossover::circuit
