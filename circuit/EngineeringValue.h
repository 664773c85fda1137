#pragma once

#include "circuit/Netlist.h"

#include <string>

namespace crossover::circuit {

enum class UnitSigns {
    Unicode, // "16.2 kΩ", "4.7 µF": the unit with its sign, a space before the prefix
    Ascii,   // "16.2k", "4.7u": the prefix alone, as written on a schematic or in a SPICE deck
};

// A resistance in ohms or a capacitance in farads as people write it: three significant digits,
// trailing zeros dropped, with the SI prefix that leaves 1 to 999 before the point ("1.5 nF",
// "100 kΩ", "150 Ω", "3 pF"). kind is Resistor or Capacitor; value positive and finite.
std::string EngineeringValue(double value, PartKind kind, UnitSigns signs);

} // namespace crossover::circuit
