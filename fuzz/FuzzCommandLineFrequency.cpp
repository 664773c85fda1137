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
    // number, exponent, prefix, unit
    static const std::regex grammar(R"(([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?([kM])?(Hz)?)");
    return grammar;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto reading = crossover::design::ReadCommandLineFrequency(text);
    const auto again = crossover::design::ReadCommandLineFrequency(text);
    Require(reading.fault == again.fault &&
            (!reading.fault.empty() || reading.hertz == again.hertz));

    std::smatch parts;
    if (!std::regex_match(text, parts, Grammar())) {
        Require(!reading.fault.empty());
        return 0;
    }
    const std::string number = parts[1].str() + parts[2].str();
    const double scale = parts[3] == "k" ? 1e3 : parts[3] == "M" ? 1e6 : 1.0;
    errno = 0;
    const double value = std::strtod(number.c_str(), nullptr) * scale;
    const bool rangeError = errno == ERANGE;
    if (std::isinf(value)) {
        Require(reading.fault == "is out of range");
    } else if (value == 0 && !rangeError) {
        Require(reading.fault == "must be positive");
    } else if (value >= DBL_MIN && !rangeError) {
        Require(reading.fault.empty() && reading.hertz == value && std::isfinite(reading.hertz));
    } else {
        // Below the normal doubles the C library and the reader may round differently; whatever
        // it gives is then a positive finite number or a refusal as out of range.
        Require(reading.fault == "is out of range" || reading.fault == "must be positive" ||
                (reading.fault.empty() && reading.hertz > 0 && std::isfinite(reading.hertz)));
    }
    return 0;
}
