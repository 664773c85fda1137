#pragma once

#include "calc/SectionKind.h"
#include "circuit/Netlist.h"

#include <array>
#include <string>

namespace crossover::circuit {

// One value per netlist part, in ohms or farads; op-amps hold 0.
using PartValues = std::array<double, PartCount>;

// The four corner frequencies in hertz, in the order of SectionKind.
using SectionFrequencies = std::array<double, 4>;

enum class ValuePrecision {
    Displayed, // the texts that the window shows, read back: what a builder copies
    Exact,     // the double-precision quotients, before narrowing to single
};

// The values that the section table gives for the four frequencies, placed on the netlist;
// the fixed parts of the input stage take their own values.
PartValues NominalValues(const SectionFrequencies& frequencies,
                         ValuePrecision precision = ValuePrecision::Exact);

// The part's name: its own designator, or its row's, with the copy's letter (CopyLetters) for
// the series copies. The one spelling of every output: parts list, deck, bill and netlist.
std::string DesignatorOf(PartIndex part);

} // namespace crossover::circuit
