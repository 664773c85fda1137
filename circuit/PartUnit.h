#pragma once

#include "circuit/Netlist.h"

#include <string_view>

namespace crossover::circuit {

// The units of the parts' values as every plain-text output spells them: the unit column of
// parts (csv, json), the values table's ohm, the SPICE deck's comments. ASCII, so that a deck
// reads the same in any simulator and any locale.
inline constexpr std::string_view OhmUnit = "ohm";
inline constexpr std::string_view FaradUnit = "F";

// The unit of a resistor's or a capacitor's value.
constexpr std::string_view UnitOf(PartKind kind) {
    return kind == PartKind::Capacitor ? FaradUnit : OhmUnit;
}

} // namespace crossover::circuit
