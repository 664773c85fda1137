#pragma once

#include <string>
#include <string_view>

namespace crossover::base {

// What every table and CSV file writes for a figure that does not exist or cannot be computed;
// JSON writes null.
inline constexpr std::string_view NoFigure = "none";

// A number with the given digits after the point, and the shortest text of a frequency; NoFigure
// for a value that is not finite, so that no cell reads nan or inf.
std::string Fixed(double value, int decimals);
std::string Significant(double value, int digits);

} // namespace crossover::base
