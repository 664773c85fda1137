/*
 * A last character that is an SI prefix is cut off and becomes a multiplier, the rest has to parse
 * whole as a number, and the product is then checked for range.
 */
#include "design/PartValueText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace crossover::design {
namespace {

constexpr std::array<std::pair<char, double>, 6> Prefixes{
    {{'p', 1e-12}, {'n', 1e-9}, {'u', 1e-6}, {'m', 1e-3}, {'k', 1e3}, {'M', 1e6}}};

} // namespace

base::Checked<double> ReadPartValue(std::string_view text) {
    double multiplier = 1;
    if (!text.empty()) {
        for (const auto& [prefix, factor] : Prefixes) {
            if (text.back() == prefix) {
                multiplier = factor;
                text.remove_suffix(1);
                break;
            }
        }
    }
    double number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, fault] =
        std::from_chars(text.data(), end, number, std::chars_format::general);
    // The empty test comes first because "k" alone leaves nothing for front() to read. In "4.7nF"
    // parsing stops at n, short of the end.
    if (text.empty() || fault != std::errc() || stop != end || text.front() == '-' ||
        text.front() == '+') {
        return base::Checked<double>::Failure(
            "is not a value such as 100p, 4.7n, 1u, 100k or 2.2e-9");
    }
    const double value = number * multiplier;
    // The negated comparison also catches NaN.
    if (!(value > 0) || !std::isfinite(value)) {
        return base::Checked<double>::Failure("must be a positive finite value");
    }
    return value;
}

} // namespace crossover::design
