#pragma once

#include "base/Checked.h"
#include "circuit/OutputStages.h"
#include "circuit/PartValues.h"
#include "parts/SectionFit.h"

#include <string>
#include <string_view>
#include <vector>

namespace crossover::board {

// How the five op-amps are bought: one 8-pin package each, or two to an 8-pin dual package.
enum class OpAmpPackaging { Single, Dual };
// Through-hole parts, or surface-mount ones (0805 and SOIC-8).
enum class Mounting { ThroughHole, SurfaceMount };

// The op-amp to buy: a type's part number in its package.
struct OpAmpPart {
    std::string_view number; // "OPA2134"
    OpAmpPackaging packaging;
};

// The part of the type named (its name or a part number, in any case) in the packages asked
// for ("single", "dual", or empty for the one the type comes in: the package of the part number
// named, else a single where there is one). The reason why not, in one line naming the types
// that do come so, for an unknown type or a package it does not come in.
base::Checked<OpAmpPart> OpAmpPartOf(std::string_view type, std::string_view packages);

// The rails the op-amps run from, +-15 V: every capacitor is rated for the span between them.
inline constexpr double RailVolts = 15;

// An op-amp of the netlist or of a stage: its designator, and the nodes of its inverting input,
// non-inverting input and output.
struct PackagedOpAmp {
    std::string designator;
    std::array<std::string, 3> nodes;
};

// One op-amp package: its board designator, the op-amps it holds (one, or two in a dual in the
// order of its halves A and B) and whether its second half is a spare, wired as a follower with
// its input at ground so that it neither oscillates nor draws odd currents.
struct OpAmpPackage {
    std::string designator;
    std::vector<PackagedOpAmp> opAmps;
    bool spareHalf;
};

// The packages in the order of the op-amps along the netlist, then the stages' along each way.
std::vector<OpAmpPackage> PackagesOf(OpAmpPackaging packaging,
                                     const circuit::StageNetlist& stages = {});

// One line of the bill: the parts of one kind and value.
struct BomLine {
    std::size_t quantity;
    std::string kind;  // resistor, capacitor, op-amp, connector
    std::string value; // "100k", "2.2n", the op-amp's type, the connector's pins
    std::vector<std::string> designators;
    std::string series; // empty where none applies
    std::string tolerance;
    std::string dielectric; // the capacitor's dielectric, the resistor's film
    std::string rating;     // voltage for a capacitor, power for a resistor
    std::string package;
    std::string note; // what a builder must know beyond the columns
    // The package's footprint in KiCad's standard libraries ("Resistor_SMD:R_0805_2012Metric").
    std::string footprint = {};
};

// Every part on the board: the netlist's resistors and capacitors grouped by kind and value, the
// op-amp packages, one 100 nF decoupling capacitor from each rail to ground at every package
// (CD1, CD2, ...), the input, the three outputs and the power inlet as connectors (J1 ...). The
// stages after the outputs add their parts and op-amps.
std::vector<BomLine> BillOf(const circuit::PartValues& values, const parts::FitOptions& fit,
                            OpAmpPackaging packaging, Mounting mounting, std::string_view opAmpPart,
                            const circuit::StageNetlist& stages = {});

// The decoupling capacitors' and connectors' board designators, in the bill's order.
std::vector<std::string> DecouplingDesignators(OpAmpPackaging packaging,
                                               const circuit::StageNetlist& stages = {});
inline constexpr std::array<std::string_view, 5> ConnectorDesignators{"J1", "J2", "J3", "J4", "J5"};

} // namespace crossover::board
