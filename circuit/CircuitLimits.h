#pragma once

#include "base/Checked.h"
#include "circuit/PartValues.h"

#include <limits>
#include <span>

namespace crossover::circuit {

// What a crossover can be built of, checked once for every command: no series holds a part
// beyond these values, and the evaluators' polynomials, whose coefficients reach the cube of a
// value, stay well inside double precision's range within them. A resistor of 0 ohms (a value
// too small for the calculator's display) or an infinite one lies outside too.
inline constexpr double SmallestPartValue = 1e-30;
inline constexpr double LargestPartValue = 1e30;

// A frequency that a circuit can be evaluated or tuned at: positive and finite.
inline bool IsPositiveFrequency(double hertz) {
    return hertz > 0 && hertz <= std::numeric_limits<double>::max();
}

// Passes when every frequency can be evaluated at; fails naming one that is not positive and
// finite.
base::Checked<void> CheckFrequencies(std::span<const double> frequencies);

// Passes when a circuit can have these values; fails naming a resistor or capacitor outside
// SmallestPartValue to LargestPartValue, with the corner it comes from. corners are the
// frequencies the values were computed for.
base::Checked<void> CheckValues(const PartValues& values, const SectionFrequencies& corners);

} // namespace crossover::circuit
