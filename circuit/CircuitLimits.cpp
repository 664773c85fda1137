/*
 * Tests frequencies and part values against the circuit's limits and stops at the first offender,
 * whose value goes into the failure message.
 */
#include "circuit/CircuitLimits.h"

#include "base/ShortestText.h"

#include <string>

namespace crossover::circuit {

// An empty span passes; zero, negative numbers, infinity and NaN all fail.
base::Checked<void> CheckFrequencies(std::span<const double> frequencies) {
    for (const double f : frequencies) {
        if (!IsPositiveFrequency(f)) {
            return base::Checked<void>::Failure("every frequency must be a positive number, not " +
                                                base::ShortestText(f));
        }
    }
    return {};
}

base::Checked<void> CheckValues(const PartValues& values, const SectionFrequencies& corners) {
    // Corners go first, so that a bad one is reported itself and not through a part value computed
    // from it.
    if (base::Checked<void> frequencies = CheckFrequencies(corners); !frequencies) {
        return frequencies;
    }
    for (PartIndex part = 0; part < PartCount; ++part) {
        const NetlistPart& p = Netlist[part];
        const double value = values[part];
        // Both bounds are inclusive. Testing for inside the range makes a NaN, which fails every
        // comparison, fall through to the failure.
        if (p.kind == PartKind::OpAmp ||
            (value >= SmallestPartValue && value <= LargestPartValue)) {
            continue;
        }
        const std::string unit = p.kind == PartKind::Capacitor ? " F" : " ohms";
        // Only a part valued from a section's row has a corner to name.
        const std::string origin =
            p.source.form == ValueSource::Form::SectionRow
                ? " at " + base::ShortestText(corners[static_cast<std::size_t>(p.source.section)]) +
                      " Hz"
                : "";
        return base::Checked<void>::Failure(
            DesignatorOf(part) + " would be " + base::ShortestText(value) + unit + origin +
            ": every frequency must give part values from 1e-30 to 1e30 ohms or farads");
    }
    return {};
}

} // namespace crossover::circuit
