#pragma once

#include <string>
#include <string_view>

namespace crossover {

// Renders a component value through a digit-placeholder pattern such as "###.########": the
// value's 7 significant digits rounded to as many fractional digits as the pattern has '#' after
// its point, every integer digit, no leading zero, the separator always, no trailing zeros.
// Zero renders as the separator alone. A value that is not finite renders as "overflow".
std::string FormatWithPattern(float value, std::string_view pattern,
                              std::string_view decimalSeparator = ".");

} // namespace crossover
