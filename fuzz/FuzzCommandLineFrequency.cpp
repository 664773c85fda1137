// Any command-line text must be read without a crash, a hang or undefined behaviour, and the
// reading must agree with an independent statement of what a frequency on a command line is: a
// regular expression for the grammar, and the C library's strtod for the number it writes.

#include "design/CommandLineFrequency.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

const std::regex& Grammar() {
    // blanks, sign, number, exponent, blanks, prefix, unit, blanks
    static const std::regex grammar(
        R"([ \t]*\+?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?[ \t]*([kKM])?([hH][zZ])?[ \t]*)");
    return grammar;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto reading = crossover::design::ReadCommandLineFrequency(text);
    const auto again = crossover::design::ReadCommandLineFrequency(text);
    Require(reading.error() == again.error() && (!reading || *reading == *again));

    std::smatch parts;
    if (!std::regex_match(text, parts, Grammar())) {
        Require(!reading);
        return 0;
    }
    const std::string number = parts[1].str() + parts[2].str();
    const double scale = (parts[3] == "k" || parts[3] == "K") ? 1e3 : parts[3] == "M" ? 1e6 : 1.0;
    errno = 0;
    const double value = std::strtod(number.c_str(), nullptr) * scale;
    const bool rangeError = errno == ERANGE;
    if (std::isinf(value)) {
        Require(reading.error() == "is out of range");
    } else if (value == 0 && !rangeError) {
        Require(reading.error() == "must be positive");
    } else if (value >= DBL_MIN && !rangeError) {
        Require(reading && *reading == value && std::isfinite(*reading));
    } else {
        // Below the normal doubles the C library and the reader may round differently; whatever
        // it gives is then a positive finite number or a refusal as out of range.
        Require(reading.error() == "is out of range" || reading.error() == "must be positive" ||
                (reading && *reading > 0 && std::isfinite(*reading)));
    }
    return 0;
}
