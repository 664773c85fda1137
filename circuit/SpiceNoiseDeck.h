#pragma once

#include "circuit/NoisePhysics.h"
#include "circuit/OutputResponse.h"

#include <string>
#include <string_view>

namespace crossover::circuit {

struct AcSweep;

// What the deck needs for ngspice's .noise analysis: the op-amps' noise, the output whose noise
// is analysed (one analysis a deck: a simulator runs several in an order of its own), the
// impedance of the source that drives IN, and the sweep.
struct SpiceNoise {
    std::string_view opAmpType;
    OpAmpNoise opAmp;
    Output output;
    double sourceOhms;
    int pointsPerDecade;
    double fromHz, toHz;
};

// The elements inside the op-amp subcircuit that give its noise, with SPICE3 elements only, and
// the comment that says how. The gain stage then takes its non-inverting input from
// NoisyInputNode instead of the pin.
std::string OpAmpNoiseElements(const SpiceNoise& noise);
inline constexpr std::string_view NoisyInputNode = "inpn";

// The top-level lines after the subcircuit: the diode model of the voltage noise.
std::string NoiseModels(const SpiceNoise& noise);

// The source of the drive: VIN at IN, or behind the source impedance at SRC.
std::string_view DrivenNode(double sourceOhms);
std::string SourceImpedanceLine(double sourceOhms);

// The .temp line, the .noise analysis and its .print.
// outputNode: the node whose noise is analysed, when not the output's own (a stage's after it).
std::string NoiseAnalysisLines(const SpiceNoise& noise, std::string_view outputNode = {});

} // namespace crossover::circuit
