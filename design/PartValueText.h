#pragma once

#include "base/Checked.h"

#include <string_view>

namespace crossover::design {

// A resistance or capacitance as people write it on a command line: a decimal number with an
// optional exponent and an optional SI prefix p, n, u, m, k or M ("100p", "4.7n", "1u", "100k",
// "2.2e-9"). No unit, no sign, no blanks; the value must be positive and finite.
base::Checked<double> ReadPartValue(std::string_view text);

} // namespace crossover::design
