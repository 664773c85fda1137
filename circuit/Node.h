#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace crossover::circuit {

// The nodes of the crossover, as the circuit diagram wires them. Ground comes first, so that the
// other nodes number the unknowns of a nodal analysis from 0 when ground is left out.
enum class Node : std::uint8_t {
    Gnd,
    In,
    U1Inv,
    Buf,
    HpFeed,
    MidHigh1,
    MidHigh2,
    U4Inv,
    U4Out,
    MidLow1,
    MidLow2,
    U5Inv,
    MidOut,
    High1,
    High2,
    U2Inv,
    HighOut,
    Low1,
    Low2,
    U3Inv,
    LowOut,
};

inline constexpr std::size_t NodeCount = 21;

// The node names of the netlist, in the order of Node; also the node names of the SPICE deck,
// where ground is written 0.
inline constexpr std::array<std::string_view, NodeCount> NodeNames{
    "GND",    "IN",     "U1_INV",   "BUF",      "HP_FEED", "MIDHIGH_1", "MIDHIGH_2",
    "U4_INV", "U4_OUT", "MIDLOW_1", "MIDLOW_2", "U5_INV",  "MID_OUT",   "HIGH_1",
    "HIGH_2", "U2_INV", "HIGH_OUT", "LOW_1",    "LOW_2",   "U3_INV",    "LOW_OUT",
};
static_assert(static_cast<std::size_t>(Node::LowOut) + 1 == NodeCount);

constexpr std::string_view NameOf(Node node) {
    return NodeNames[static_cast<std::size_t>(node)];
}

} // namespace crossover::circuit
