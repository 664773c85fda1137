#include "design/CommandLineFrequency.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace crossover::design {
namespace {

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the decimal number at the start of text, or 0 when it does not start with one.
std::size_t NumberLength(std::string_view text) {
    std::size_t i = 0;
    std::size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        const std::size_t exponentStart = j;
        while (j < text.size() && IsDigit(text[j])) {
            ++j;
        }
        if (j > exponentStart) {
            i = j;
        }
    }
    return i;
}

constexpr std::string_view NotAFrequency =
    "is not a frequency (write it like 2500, 2.5k, 2.5kHz or 1e3)";

} // namespace

FrequencyReading ReadCommandLineFrequency(std::string_view text) {
    if (text.empty()) {
        return {0, "is empty"};
    }
    if (text.front() == '-') {
        return {0, "must be positive"};
    }
    const std::size_t length = NumberLength(text);
    if (length == 0) {
        return {0, NotAFrequency};
    }
    std::string_view rest = text.substr(length);
    double scale = 1;
    if (rest.starts_with('k')) {
        scale = 1e3;
        rest.remove_prefix(1);
    } else if (rest.starts_with('M')) {
        scale = 1e6;
        rest.remove_prefix(1);
    }
    if (rest.starts_with("Hz")) {
        rest.remove_prefix(2);
    }
    if (!rest.empty()) {
        return {0, NotAFrequency};
    }
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + length, number);
    if (error == std::errc::result_out_of_range) {
        return {0, "is out of range"};
    }
    const double hertz = number * scale;
    if (hertz == 0) {
        return {0, "must be positive"};
    }
    if (!std::isfinite(hertz)) {
        return {0, "is out of range"};
    }
    return {hertz, {}};
}

} // namespace crossover::design
