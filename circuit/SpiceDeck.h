#pragma once

#include "circuit/AcSweep.h"
#include "circuit/OpAmpModel.h"
#include "circuit/OutputResponse.h"
#include "circuit/OutputStages.h"
#include "circuit/PartValues.h"
#include "circuit/SpiceNoiseDeck.h"

#include <optional>
#include <string>
#include <string_view>

namespace crossover::circuit {

struct SpiceDeckContents {
    SectionFrequencies corners; // what the values were made for, named in the header
    PartValues values;
    std::string valuesNote; // where the values come from, as in "as the calculator displays them"
    OpAmpModel model;
    AcSweep sweep;
    Polarities polarities = Polarities::AsWired(); // how the sum node adds the outputs
    std::optional<SpiceNoise> noise = {}; // the op-amps' noise and a .noise analysis, on request
    bool printAllNodes = false;           // every node's level and phase, not just the outputs'
    std::string opAmpType = {};           // the type to buy, named in the header; none when empty
    StageNetlist stages =
        {}; // after the outputs; the printed outputs are then the ways' last nodes
};

// The note of the values that NominalValues gives at the precision.
std::string NominalValuesNote(ValuePrecision precision);

// A plain SPICE3 deck of the whole crossover, which ngspice and gnucap run as it is: a 1 V AC
// source at IN, the parts under their designators between the nodes of the netlist (ground is
// 0), the op-amps as instances of one subcircuit written in the deck, the outputs' sum at a node
// of its own, one print of the level and phase of each output and the sum, and after it a
// decade sweep (gnucap carries out each line as it reads it, so the print must come first).
// SPICE3 elements only: no control block, no POLY, no expressions.
std::string SpiceDeck(const SpiceDeckContents& contents);

// The name of the deck's op-amp subcircuit, and of the node of the outputs' sum.
inline constexpr std::string_view SpiceOpAmpSubcircuit = "OPAMP";
inline constexpr std::string_view SpiceSumNode = "SUM";

// The highest frequency the deck's sweep line gives: the last point of the sweep rounded up to
// nine digits, so that every simulator lays out the same points. ngspice takes as many steps as
// fit whole into the span and spreads them evenly to its end, gnucap steps from the start until
// it passes the end: a last point written a hair short of its true value would lose it in one
// and keep it in the other.
double SpiceSweepEndHz(const AcSweep& sweep);

} // namespace crossover::circuit
