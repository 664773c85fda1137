#pragma once

#include "calc/SectionKind.h"
#include "circuit/Node.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace crossover::circuit {

enum class PartKind : std::uint8_t { Resistor, Capacitor, OpAmp };

// Where a part's value comes from: a fixed part of the input stage (in ohms or farads), or a row
// of the section table, whose value the section's frequency sets.
struct ValueSource {
    enum class Form : std::uint8_t { Fixed, SectionRow };
    Form form;
    double fixedValue;         // ohms or farads, for Form::Fixed
    calc::SectionKind section; // for Form::SectionRow
    std::uint8_t row;          // index into the section's five rows
};

constexpr ValueSource FixedValue(double value) {
    return {ValueSource::Form::Fixed, value, calc::SectionKind::High, 0};
}
constexpr ValueSource FromRow(calc::SectionKind section, std::uint8_t row) {
    return {ValueSource::Form::SectionRow, 0.0, section, row};
}
constexpr ValueSource NoValue() {
    return {ValueSource::Form::Fixed, 0.0, calc::SectionKind::High, 0};
}

// One part of the netlist. A resistor or capacitor joins nodes[0] and nodes[1] (left or upper
// end first, as drawn); an op-amp has its inverting input, non-inverting input and output in
// nodes[0], nodes[1] and nodes[2]. A part whose value comes from a section row takes that row's
// designator; the three series copies of a block carry copy 1, 2 and 3 along the signal path,
// every other such part copy 0. The fixed parts and the op-amps carry their own designator.
struct NetlistPart {
    PartKind kind;
    std::array<Node, 3> nodes;
    ValueSource source;
    std::uint8_t copy;
    std::string_view ownDesignator;
};

// The series copies of a row are told apart by a letter in their order along the signal path,
// after the row's designator: Ca, Cb, Cc from the drive towards the op-amp. A letter, not a digit
// or a separator, since the rows' own designators end in digits (C1 beside the copies of C), and
// no two names may differ only by a separator or by case.
inline constexpr std::array<char, 3> CopyLetters{'a', 'b', 'c'};

namespace netlist_rows {
// Row indices into the section table by the place of the row's part in its block. The two
// high-pass sections share one order of rows (C, C1, R1, R2, R3), the two low-pass sections
// another (C7, Rm, C8, C6, R8).
inline constexpr std::uint8_t HpSeries = 0, HpBridge = 1, HpFeedback = 2, HpShunt1 = 3,
                              HpShunt2 = 4;
inline constexpr std::uint8_t LpShunt1 = 0, LpSeries = 1, LpShunt2 = 2, LpFeedback = 3,
                              LpBridge = 4;
} // namespace netlist_rows

// The crossover as drawn: the input stage, then the blocks along the signal path.
// clang-format off
inline constexpr auto Netlist = [] {
    using enum Node;
    using enum PartKind;
    using enum calc::SectionKind;
    using namespace netlist_rows;
    constexpr auto R = Resistor;
    constexpr auto C = Capacitor;
    constexpr Node none = Gnd;
    return std::array<NetlistPart, 37>{{
        // Input stage, U1: inverting, 100K in and 100K || 3 pF back; 150 ohms feeds the high-passes.
        {R,     {In,       U1Inv,    none},    FixedValue(100e3),        0, "RIN"},
        {R,     {U1Inv,    Buf,      none},    FixedValue(100e3),        0, "RFB"},
        {C,     {U1Inv,    Buf,      none},    FixedValue(3e-12),        0, "CFB"},
        {OpAmp, {U1Inv,    Gnd,      Buf},     NoValue(),                0, "U1"},
        {R,     {HpFeed,   Buf,      none},    FixedValue(150),          0, "RFEED"},
        // Mid-range high-pass, U4.
        {C,     {HpFeed,   MidHigh1, none},    FromRow(MidHigh, HpSeries),  1, {}},
        {C,     {MidHigh1, MidHigh2, none},    FromRow(MidHigh, HpSeries),  2, {}},
        {C,     {MidHigh2, U4Inv,    none},    FromRow(MidHigh, HpSeries),  3, {}},
        {R,     {MidHigh1, Gnd,      none},    FromRow(MidHigh, HpShunt1), 0, {}},
        {R,     {MidHigh2, Gnd,      none},    FromRow(MidHigh, HpShunt2), 0, {}},
        {C,     {U4Out,    MidHigh2, none},    FromRow(MidHigh, HpBridge), 0, {}},
        {R,     {U4Inv,    U4Out,    none},    FromRow(MidHigh, HpFeedback), 0, {}},
        {OpAmp, {U4Inv,    Gnd,      U4Out},   NoValue(),                0, "U4"},
        // Mid-range low-pass, U5.
        {R,     {U4Out,    MidLow1,  none},    FromRow(MidLow, LpSeries), 1, {}},
        {R,     {MidLow1,  MidLow2,  none},    FromRow(MidLow, LpSeries), 2, {}},
        {R,     {MidLow2,  U5Inv,    none},    FromRow(MidLow, LpSeries), 3, {}},
        {C,     {MidLow1,  Gnd,      none},    FromRow(MidLow, LpShunt1), 0, {}},
        {C,     {MidLow2,  Gnd,      none},    FromRow(MidLow, LpShunt2), 0, {}},
        {R,     {MidOut,   MidLow2,  none},    FromRow(MidLow, LpBridge), 0, {}},
        {C,     {U5Inv,    MidOut,   none},    FromRow(MidLow, LpFeedback), 0, {}},
        {OpAmp, {U5Inv,    Gnd,      MidOut},  NoValue(),                0, "U5"},
        // High, U2.
        {C,     {HpFeed,   High1,    none},    FromRow(High, HpSeries),     1, {}},
        {C,     {High1,    High2,    none},    FromRow(High, HpSeries),     2, {}},
        {C,     {High2,    U2Inv,    none},    FromRow(High, HpSeries),     3, {}},
        {R,     {High1,    Gnd,      none},    FromRow(High, HpShunt1),    0, {}},
        {R,     {High2,    Gnd,      none},    FromRow(High, HpShunt2),    0, {}},
        {C,     {HighOut,  High2,    none},    FromRow(High, HpBridge),    0, {}},
        {R,     {U2Inv,    HighOut,  none},    FromRow(High, HpFeedback),    0, {}},
        {OpAmp, {U2Inv,    Gnd,      HighOut}, NoValue(),                0, "U2"},
        // Low, U3: the same rows as the mid-range low-pass.
        {R,     {Buf,      Low1,     none},    FromRow(Low, LpSeries),   1, {}},
        {R,     {Low1,     Low2,     none},    FromRow(Low, LpSeries),   2, {}},
        {R,     {Low2,     U3Inv,    none},    FromRow(Low, LpSeries),   3, {}},
        {C,     {Low1,     Gnd,      none},    FromRow(Low, LpShunt1),   0, {}},
        {C,     {Low2,     Gnd,      none},    FromRow(Low, LpShunt2),   0, {}},
        {R,     {LowOut,   Low2,     none},    FromRow(Low, LpBridge),   0, {}},
        {C,     {U3Inv,    LowOut,   none},    FromRow(Low, LpFeedback), 0, {}},
        {OpAmp, {U3Inv,    Gnd,      LowOut},  NoValue(),                0, "U3"},
    }};
}();
// clang-format on

} // namespace crossover::circuit

namespace crossover::circuit {

inline constexpr std::size_t PartCount = Netlist.size();

// The type of all five op-amps, as the legend of the circuit diagram names it: what a builder
// buys, whatever model the analysis gives them.
inline constexpr std::string_view OpAmpType = "LF356";

// A part's place in the netlist; indexes every per-part array (values, tolerances, ...).
using PartIndex = std::size_t;

} // namespace crossover::circuit
