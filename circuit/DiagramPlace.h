#pragma once

#include "circuit/Netlist.h"

#include <string>

namespace crossover::circuit {

// Where a part stands on the circuit diagram, for a builder placing it: its role in its stage
// and the two nodes it joins, by the deck's node names ("series 2 of 3 from HIGH_1 to HIGH_2",
// "shunt from HIGH_1 to GND", "bridge from HIGH_OUT to HIGH_2", "op-amp driving HIGH_OUT"; the
// input stage's "input", "feedback" and "feed"). No commas, so that a CSV field needs no quotes.
std::string PlaceOf(PartIndex part);

} // namespace crossover::circuit
