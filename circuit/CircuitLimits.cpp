/*
 * Refuses values the circuit cannot be evaluated with, stopping at the first offender and naming
 * it in the failure. The part check runs the frequency check first, so a corner it quotes is
 * positive and finite.
 */
#include "circuit/CircuitLimits.h"

#include <charconv>
#include <string>

namespace crossover::circuit {
namespace {

// Without a precision, to_chars writes the shortest text that reads back as the same double, at
// most 24 characters, so the buffer suffices.
std::string Shortest(double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

} // namespace

Checked<void> CheckFrequencies(std::span<const double> frequencies) {
    for (const double f : frequencies) {
        if (!IsPositiveFrequency(f)) {
            return Checked<void>::Failure("every frequency must be a positive number, not " +
                                          Shortest(f));
        }
    }
    return {};
}

Checked<void> CheckValues(const PartValues& values, const SectionFrequencies& corners) {
    if (Checked<void> frequencies = CheckFrequencies(corners); !frequencies) {
        return frequencies;
    }
    for (PartIndex part = 0; part < PartCount; ++part) {
        const NetlistPart& p = Netlist[part];
        const double value = values[part];
        // An op-amp's entry is not tested; a NaN fails both comparisons and so is refused.
        if (p.kind == PartKind::OpAmp ||
            (value >= SmallestPartValue && value <= LargestPartValue)) {
            continue;
        }
        const std::string unit = p.kind == PartKind::Capacitor ? " F" : " ohms";
        // Only a value computed from a section's corner has a frequency to quote.
        const std::string origin =
            p.source.form == ValueSource::Form::SectionRow
                ? " at " + Shortest(corners[static_cast<std::size_t>(p.source.section)]) + " Hz"
                : "";
        return Checked<void>::Failure(
            DesignatorOf(part) + " would be " + Shortest(value) + unit + origin +
            ": every frequency must give part values from 1e-30 to 1e30 ohms or farads");
    }
    return {};
}

} // namespace crossover::circuit
