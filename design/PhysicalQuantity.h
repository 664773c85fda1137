#pragma once

#include "base/Checked.h"

#include <string_view>

namespace crossover::design {

// A signed length or time as people write it on a command line: a decimal number with an
// optional exponent, then its unit without a blank. Lengths in mm, cm or m ("25mm", "2.5cm",
// "0.025m"), times in s, ms or us ("0.12ms", "120us", "1.2e-4s"). The point is the separator
// whatever the locale; the unit is required, so that no one mistakes millimetres for metres.
// The value in metres or seconds, or what is wrong with the text.
base::Checked<double> ReadDistance(std::string_view text);
base::Checked<double> ReadTime(std::string_view text);

} // namespace crossover::design
