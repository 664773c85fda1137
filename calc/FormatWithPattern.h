#pragma once

#include <string>
#include <string_view>

namespace crossover::calc {

// Renders a component value through a digit-placeholder pattern such as "###.########": the
// value's 7 significant digits rounded to as many fractional digits as the pattern has '#' after
// its point (none when it has no point), a half away from zero; then every integer digit, no
// leading zero, the separator always, the fraction without trailing zeros.
//
// Corners of the contract:
// - A value that rounds to zero, of either sign, renders as zero: the separator alone, with no
//   minus sign ("-0.0000001" through "###.###" gives "."). A negative value that keeps a digit
//   takes a leading '-'.
// - An empty separator is taken as ".", so that no value renders as an empty text.
// - A value that is not finite (an infinity or NaN) renders as "overflow".
std::string FormatWithPattern(float value, std::string_view pattern,
                              std::string_view decimalSeparator = ".");

} // namespace crossover::calc
