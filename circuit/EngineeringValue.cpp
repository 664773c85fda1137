#include "circuit/EngineeringValue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace crossover::circuit {
namespace {

struct Prefix {
    int exponent;
    std::string_view unicode, ascii;
};

// From pico to giga: the parts of a crossover lie well inside.
constexpr std::array<Prefix, 8> Prefixes{{{-12, "p", "p"},
                                          {-9, "n", "n"},
                                          {-6, "\u00b5", "u"}, // the micro sign
                                          {-3, "m", "m"},
                                          {0, "", ""},
                                          {3, "k", "k"},
                                          {6, "M", "M"},
                                          {9, "G", "G"}}};

int FloorDiv3(int exponent) {
    return exponent >= 0 ? exponent / 3 * 3 : -((-exponent + 2) / 3 * 3);
}

} // namespace

std::string EngineeringValue(double value, PartKind kind, UnitSigns signs) {
    // The standard library rounds correctly to three significant digits; the decimal point is
    // then placed in the digits themselves, so that no division by a power of ten blurs them.
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 2).ptr;
    const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer)); // d.dde±x
    const std::string digits{scientific[0], scientific[2], scientific[3]};
    int exponent = 0;
    const std::string_view exponentText = scientific.substr(scientific.find('e') + 1);
    std::from_chars(exponentText.data() + (exponentText.front() == '+'),
                    exponentText.data() + exponentText.size(), exponent);

    const int prefixExponent =
        std::clamp(FloorDiv3(exponent), Prefixes.front().exponent, Prefixes.back().exponent);
    const Prefix& prefix = Prefixes[static_cast<std::size_t>((prefixExponent + 12) / 3)];
    // The digits before the point: 1 to 3 inside the prefixes' range, more or fewer outside.
    const int beforePoint = exponent - prefixExponent + 1;
    std::string text;
    if (beforePoint <= 0) {
        text = "0." + std::string(static_cast<std::size_t>(-beforePoint), '0') + digits;
    } else if (beforePoint >= 3) {
        text = digits + std::string(static_cast<std::size_t>(beforePoint - 3), '0');
    } else {
        text = digits.substr(0, static_cast<std::size_t>(beforePoint)) + '.' +
               digits.substr(static_cast<std::size_t>(beforePoint));
    }
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    if (signs == UnitSigns::Ascii) {
        return text + std::string(prefix.ascii);
    }
    const std::string_view unit = kind == PartKind::Capacitor ? "F" : "\u03a9"; // omega
    return text + ' ' + std::string(prefix.unicode) + std::string(unit);
}

} // namespace crossover::circuit
