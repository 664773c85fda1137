#pragma once

#include "board/BillOfMaterials.h"
#include "circuit/PartValues.h"
#include "parts/SectionFit.h"

#include <string>

namespace crossover::board {

// The whole board as a KiCad netlist in its S-expression form, export version "E": every part
// with a board reference (the netlist's parts numbered by block, R201, C201 ... around U2; the
// op-amp packages IC1 ...; the decoupling capacitors CD1 ...; the connectors J1 ...), its value,
// a footprint of KiCad's standard libraries and a field "Diagram" with its designator on the
// circuit diagram (the op-amps a package holds, in the order of its halves). The nets carry the
// deck's node names, the rails +15V and -15V, and GND. Op-amp pins are those of the standard
// 8-pin package: a single's 2 -, 3 +, 6 out, 7 V+, 4 V-; a dual's half A 2 -, 3 +, 1 out, half
// B 6 -, 5 +, 7 out, 8 V+, 4 V-. A spare half's output and inverting input share the net
// SPARE_FOLLOWER, its non-inverting input at GND.
std::string KicadNetlist(const circuit::PartValues& values, const parts::FitOptions& fit,
                         OpAmpPackaging packaging, Mounting mounting, std::string_view opAmpPart,
                         const circuit::StageNetlist& stages = {});

// The board reference of a netlist part that is a resistor or capacitor.
std::string BoardReferenceOf(circuit::PartIndex part);

} // namespace crossover::board
