/*
 * Reads a typed frequency in steps: the blanks and sign go first, a scan finds how far the number
 * reaches, and what follows must be used up by a prefix and a unit. The digits are converted last,
 * when the form is known to be right. Refusals are returned as text for the caller to put an
 * option's name before.
 */
#include "design/CommandLineFrequency.h"

#include <charconv>
#include <cmath>
#include <string>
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
    // The point may come first or last: ".5" and "5." have a digit and count, a lone "." has none
    // and gives 0.
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    // An exponent counts with at least one digit after it. "1e3" has length 3; "1e" has length 1,
    // and the e left over makes the caller refuse the text.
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

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view WithoutLeadingBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view WithoutBlanks(std::string_view text) {
    text = WithoutLeadingBlanks(text);
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool StartsWithUnit(std::string_view text) {
    return text.size() >= 2 && (text[0] == 'H' || text[0] == 'h') &&
           (text[1] == 'z' || text[1] == 'Z');
}

constexpr std::string_view NotAFrequency =
    "is not a frequency (write it like 2500, 2.5k, 2.5kHz or 1e3)";

using Reading = base::Checked<double>;

} // namespace

Reading ReadCommandLineFrequency(std::string_view given) {
    std::string_view text = WithoutBlanks(given);
    if (text.empty()) {
        return Reading::Failure("is empty");
    }
    if (text.front() == '-') {
        return Reading::Failure("must be positive");
    }
    // from_chars takes no leading plus, so it is dropped before the scan.
    if (text.front() == '+') {
        text.remove_prefix(1);
    }
    const std::size_t length = NumberLength(text);
    if (length == 0) {
        return Reading::Failure(std::string(NotAFrequency));
    }
    std::string_view rest = WithoutLeadingBlanks(text.substr(length));
    double scale = 1;
    if (rest.starts_with('k') || rest.starts_with('K')) {
        scale = 1e3;
        rest.remove_prefix(1);
    } else if (rest.starts_with('M')) {
        scale = 1e6;
        rest.remove_prefix(1);
    }
    if (StartsWithUnit(rest)) {
        rest.remove_prefix(2);
    }
    if (!rest.empty()) {
        return Reading::Failure(std::string(NotAFrequency));
    }
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + length, number);
    if (error == std::errc::result_out_of_range) {
        return Reading::Failure("is out of range");
    }
    const double hertz = number * scale;
    // Tested after scaling, since the product can leave the range of a double though the number
    // did not: 1e306M would be 1e312.
    if (hertz == 0) {
        return Reading::Failure("must be positive");
    }
    if (!std::isfinite(hertz)) {
        return Reading::Failure("is out of range");
    }
    return hertz;
}

} // namespace crossover::design
