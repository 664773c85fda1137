#include "designer/FigureSheet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace crossover::designer {

std::string ShownFigure(double value) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    }
    if (value == 0) {
        return "0";
    }
    constexpr int Digits = 4;
    // The place of the leading digit after rounding to four figures, so that 9999.7 is shown as
    // "10000" and 0.099996 as "0.1000".
    int leading = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const double scale = std::pow(10.0, Digits - 1 - leading);
    if (std::fabs(std::round(value * scale)) >= std::pow(10.0, Digits)) {
        ++leading;
    }
    // No more than four decimals: a level of -0.00008687 dB is a builder's zero.
    constexpr int MostDecimals = 4;
    const int decimals = std::clamp(Digits - 1 - leading, 0, MostDecimals);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // A figure too small for the decimals shown is zero, without a sign, as the commands print
    // it.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

} // namespace crossover::designer

namespace crossover::designer {

std::string Shortest(double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string CompactFigure(double value) {
    std::string text = ShownFigure(value);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text;
}

} // namespace crossover::designer
