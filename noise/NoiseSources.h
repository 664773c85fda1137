#pragma once

#include "circuit/Netlist.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace crossover::noise {

// The uncorrelated noise sources of the crossover, derived from the netlist: each resistor's
// thermal noise, each op-amp's voltage noise and the current noise at each of its inputs, and
// the thermal noise of the source impedance that drives the input.
enum class Mechanism : std::uint8_t {
    Thermal,      // a resistor's: a current 4kT/R between its ends
    OpAmpVoltage, // in series with the non-inverting input
    OpAmpCurrentInverting,
    OpAmpCurrentNonInverting,
    SourceImpedance // in series with the drive
};

struct NoiseSource {
    Mechanism mechanism;
    circuit::PartIndex part; // the resistor or op-amp; unused for the source impedance
};

namespace sources_detail {
constexpr std::size_t Count(circuit::PartKind kind) {
    std::size_t count = 0;
    for (const circuit::NetlistPart& part : circuit::Netlist) {
        count += part.kind == kind ? 1 : 0;
    }
    return count;
}
} // namespace sources_detail

inline constexpr std::size_t NoiseSourceCount =
    sources_detail::Count(circuit::PartKind::Resistor) +
    3 * sources_detail::Count(circuit::PartKind::OpAmp) + 1;

inline constexpr std::array<NoiseSource, NoiseSourceCount> NoiseSources = [] {
    std::array<NoiseSource, NoiseSourceCount> sources{};
    std::size_t next = 0;
    sources[next++] = {Mechanism::SourceImpedance, 0};
    for (circuit::PartIndex part = 0; part < circuit::PartCount; ++part) {
        switch (circuit::Netlist[part].kind) {
        case circuit::PartKind::Resistor:
            sources[next++] = {Mechanism::Thermal, part};
            break;
        case circuit::PartKind::OpAmp:
            sources[next++] = {Mechanism::OpAmpVoltage, part};
            sources[next++] = {Mechanism::OpAmpCurrentInverting, part};
            sources[next++] = {Mechanism::OpAmpCurrentNonInverting, part};
            break;
        case circuit::PartKind::Capacitor:
            break; // an ideal capacitor is noiseless
        }
    }
    return sources;
}();

} // namespace crossover::noise
