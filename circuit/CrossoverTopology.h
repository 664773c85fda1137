#pragma once

#include "circuit/BlockTopology.h"
#include "circuit/OutputResponse.h"

#include <array>
#include <cstddef>

namespace crossover::circuit {

// A few part indices; the parts that join one pair of nodes.
struct PartList {
    std::array<PartIndex, 4> parts{};
    std::size_t count = 0;
};

// The input stage: the op-amp fed from the input node through its input parts, with its
// feedback parts from its output back to its inverting input.
struct InputStageTopology {
    PartIndex opAmp;
    Node input, inverting, output;
    PartList inputParts, feedbackParts;
};

// How a block is driven: straight from an op-amp's output, or through a feed part from an
// op-amp's output into a node that it shares with the other blocks driven there, whose input
// currents divide the feed's current.
struct BlockDrive {
    bool throughFeed;
    Node source;    // the op-amp output that drives the block or its feed
    PartIndex feed; // when throughFeed
};

namespace crossover_detail {

constexpr PartList PartsBetween(Node a, Node b) {
    PartList list;
    for (PartIndex i = 0; i < PartCount; ++i) {
        if (topology_detail::Joins(Netlist[i], a, b) && list.count < list.parts.size()) {
            list.parts[list.count++] = i;
        }
    }
    return list;
}

constexpr bool IsOpAmpOutput(Node node) {
    for (const NetlistPart& part : Netlist) {
        if (part.kind == PartKind::OpAmp && part.nodes[2] == node) {
            return true;
        }
    }
    return false;
}

constexpr InputStageTopology DeriveInputStage() {
    for (PartIndex amp = 0; amp < PartCount; ++amp) {
        const NetlistPart& a = Netlist[amp];
        if (a.kind != PartKind::OpAmp) {
            continue;
        }
        const PartList fromInput = PartsBetween(Node::In, a.nodes[0]);
        if (fromInput.count > 0) {
            return {amp,        Node::In,  a.nodes[0],
                    a.nodes[2], fromInput, PartsBetween(a.nodes[0], a.nodes[2])};
        }
    }
    return {};
}

constexpr BlockDrive DeriveDrive(calc::SectionKind section) {
    const Node drive = BlockOf(section).drive;
    if (IsOpAmpOutput(drive)) {
        return {false, drive, 0};
    }
    for (PartIndex i = 0; i < PartCount; ++i) {
        const NetlistPart& p = Netlist[i];
        if (p.kind != PartKind::OpAmp && p.source.form == ValueSource::Form::Fixed &&
            topology_detail::Touches(p, drive) &&
            IsOpAmpOutput(topology_detail::OtherEnd(p, drive))) {
            return {true, topology_detail::OtherEnd(p, drive), i};
        }
    }
    return {false, Node::Gnd, 0};
}

constexpr std::array<BlockDrive, 4> Drives{
    DeriveDrive(calc::SectionKind::High), DeriveDrive(calc::SectionKind::MidHigh),
    DeriveDrive(calc::SectionKind::MidLow), DeriveDrive(calc::SectionKind::Low)};

// The blocks in an order in which each one's source is known before it: the input stage's
// output first, then the output of every block already placed.
constexpr std::array<calc::SectionKind, 4> DeriveOrder() {
    std::array<calc::SectionKind, 4> order{};
    std::array<bool, NodeCount> known{};
    known[static_cast<std::size_t>(DeriveInputStage().output)] = true;
    std::array<bool, 4> placed{};
    for (std::size_t slot = 0; slot < order.size(); ++slot) {
        for (std::size_t b = 0; b < 4; ++b) {
            if (!placed[b] && known[static_cast<std::size_t>(Drives[b].source)]) {
                placed[b] = true;
                order[slot] = static_cast<calc::SectionKind>(b);
                known[static_cast<std::size_t>(BlockOf(order[slot]).output)] = true;
                break;
            }
        }
    }
    return order;
}

// The blocks whose output drives nothing further are the terminals, in the order of SectionKind.
constexpr std::array<calc::SectionKind, OutputCount> DeriveOutputBlocks() {
    std::array<calc::SectionKind, OutputCount> outputs{};
    std::size_t count = 0;
    for (std::size_t b = 0; b < 4; ++b) {
        bool drivesOthers = false;
        for (const BlockDrive& d : Drives) {
            drivesOthers =
                drivesOthers || d.source == BlockOf(static_cast<calc::SectionKind>(b)).output;
        }
        if (!drivesOthers && count < outputs.size()) {
            outputs[count++] = static_cast<calc::SectionKind>(b);
        }
    }
    return outputs;
}

} // namespace crossover_detail

inline constexpr InputStageTopology InputStage = crossover_detail::DeriveInputStage();
inline constexpr std::array<BlockDrive, 4> BlockDrives = crossover_detail::Drives;
inline constexpr std::array<calc::SectionKind, 4> BlockOrder = crossover_detail::DeriveOrder();
// The block behind each Output.
inline constexpr std::array<calc::SectionKind, OutputCount> OutputBlocks =
    crossover_detail::DeriveOutputBlocks();

static_assert(InputStage.inputParts.count == 1 && InputStage.feedbackParts.count == 2,
              "the input stage is an inverting amplifier with its feedback bridged");
static_assert(OutputBlocks[0] == calc::SectionKind::High &&
                  OutputBlocks[1] == calc::SectionKind::MidLow &&
                  OutputBlocks[2] == calc::SectionKind::Low,
              "the high, mid-range and low terminals, in the order of Output");
static_assert(BlockDrives[0].throughFeed && BlockDrives[1].throughFeed &&
                  !BlockDrives[2].throughFeed && !BlockDrives[3].throughFeed,
              "both high-pass blocks share the feed; the low-pass blocks are driven directly");

} // namespace crossover::circuit
