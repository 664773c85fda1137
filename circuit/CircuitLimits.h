#pragma once

#include "circuit/PartValues.h"

#include <limits>
#include <optional>
#include <span>
#include <string>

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

// Why these frequencies cannot be evaluated at (one that is not positive and finite), or
// nothing.
std::optional<std::string> FaultOfFrequencies(std::span<const double> frequencies);

// Why no circuit has these values (a resistor or capacitor outside SmallestPartValue to
// LargestPartValue, named with the corner it comes from), or nothing; corners are the
// frequencies the values were computed for.
std::optional<std::string> FaultOfValues(const PartValues& values,
                                         const SectionFrequencies& corners);

} // namespace crossover::circuit
