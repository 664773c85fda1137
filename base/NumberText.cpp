#include "base/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace crossover::base {

std::string Fixed(double value, int decimals) {
    if (!std::isfinite(value)) {
        return std::string(NoFigure);
    }
    // The longest fixed text of a double: a sign, 309 digits, a point and the decimals.
    std::string text(312 + static_cast<std::size_t>(std::clamp(decimals, 0, 1000)), '\0');
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value,
                                            std::chars_format::fixed, decimals);
    if (error != std::errc()) {
        return Significant(value, 17);
    }
    text.resize(static_cast<std::size_t>(end - text.data()));
    // A level that rounds to zero from below is still zero.
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

std::string Significant(double value, int digits) {
    if (!std::isfinite(value)) {
        return std::string(NoFigure);
    }
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                            std::chars_format::general, std::clamp(digits, 1, 17));
    return error == std::errc() ? std::string(buffer, end) : std::string(NoFigure);
}

} // namespace crossover::base
