#pragma once

#include "circuit/OpAmpModel.h"
#include "circuit/PartValues.h"
#include "circuit/SpiceNoiseDeck.h"

#include <optional>
#include <string>

namespace crossover::circuit {

struct AcSweep {
    int pointsPerDecade;
    double fromHz, toHz;
};

struct SpiceDeckContents {
    SectionFrequencies corners; // what the values were made for, named in the header
    PartValues values;
    std::string valuesNote; // where the values come from, as in "as the calculator displays them"
    OpAmpModel model;
    AcSweep sweep;
    std::optional<SpiceNoise> noise = {}; // the op-amps' noise and a .noise analysis, on request
    bool printAllNodes = false;           // every node's level and phase, not just the outputs'
};

// The note of the values that NominalValues gives at the precision.
std::string NominalValuesNote(ValuePrecision precision);

// A plain SPICE3 deck of the whole crossover, which ngspice and LTspice read as it is: a 1 V AC
// source at IN, the parts under their designators between the nodes of the netlist (ground is
// 0), the op-amps as instances of one subcircuit written in the deck, a decade sweep and a
// print of each output's level and phase.
std::string SpiceDeck(const SpiceDeckContents& contents);

// The name of the deck's op-amp subcircuit, and of an output's node in the deck.
inline constexpr std::string_view SpiceOpAmpSubcircuit = "OPAMP";

} // namespace crossover::circuit
