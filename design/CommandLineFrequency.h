#pragma once

#include "base/Checked.h"

#include <string_view>

namespace crossover::design {

// A frequency as people write it on a command line: a decimal number with an optional exponent,
// an optional prefix k or K (1e3) or M (1e6) and an optional unit Hz in any case: "2500", "2.5k",
// "2.5kHz", "3100hz", "1e3". A leading + is read, and so are blanks around the text and between
// the number and what follows it ("3 kHz"). The point is the separator whatever the locale. A
// lower-case m stays refused: it would be milli. A refusal is worded to follow the option's name.
base::Checked<double> ReadCommandLineFrequency(std::string_view text);

} // namespace crossover::design
