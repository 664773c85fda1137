#pragma once

#include <string_view>

namespace crossover::design {

// A frequency as people write it on a command line: a decimal number with an optional exponent,
// an optional prefix k (1e3) or M (1e6) and an optional unit Hz: "2500", "2.5k", "2.5kHz", "1e3".
// The point is the separator whatever the locale. No sign, no blanks.
struct FrequencyReading {
    double hertz;           // when fault is empty
    std::string_view fault; // what is wrong with the text, to follow the option's name
};

FrequencyReading ReadCommandLineFrequency(std::string_view text);

} // namespace crossover::design
