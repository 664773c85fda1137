#include "calc/FormatWithPattern.h"

#include "calc/SevenDigitDecimal.h"
#include "calc/Uint128.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace crossover::calc {
namespace {

// The compiler's 128-bit integer where it has one, unless the build asks for the portable one,
// which gives the same digits a little slower.
#if defined(VIRIR_HAS_NATIVE_UINT128) && !defined(VIRIR_PORTABLE_INT128)
using Uint128 = NativeUint128;
#else
using Uint128 = PortableUint128;
#endif

constexpr std::array<std::uint64_t, 20> PowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (auto& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

int FractionalPlaces(std::string_view pattern) {
    const auto point = pattern.find('.');
    if (point == std::string_view::npos) {
        return 0;
    }
    int places = 0;
    for (const char c : pattern.substr(point + 1)) {
        places += c == '#' ? 1 : 0;
    }
    return places;
}

// A non-negative decimal units x 10^trailingZeros x 10^-fractionDigits, with at most one of
// trailingZeros and fractionDigits non-zero.
struct RoundedDecimal {
    std::uint64_t units;
    int trailingZeros;
    int fractionDigits;
};

// digits x 10^exponent rounded to at most `places` fractional digits, half away from zero.
RoundedDecimal RoundToPlaces(SevenDigitDecimal decimal, int places) {
    if (decimal.exponent >= 0) {
        // A whole number with zeros beyond the 7 significant digits.
        return {decimal.digits, decimal.exponent, 0};
    }
    std::uint64_t units = decimal.digits;
    int fractionDigits = -decimal.exponent;
    if (fractionDigits > places) {
        const int dropped = fractionDigits - places;
        if (dropped >= static_cast<int>(PowersOfTen.size())) {
            units = 0; // far below half a unit
        } else {
            const std::uint64_t divisor = PowersOfTen[static_cast<std::size_t>(dropped)];
            const std::uint64_t remainder = units % divisor;
            units = units / divisor + (2 * remainder >= divisor ? 1 : 0);
        }
        fractionDigits = places;
    }
    return {units, 0, fractionDigits};
}

// Every integer digit with no leading zero, the separator, then the fraction without its
// trailing zeros.
void AppendDecimal(std::string& out, RoundedDecimal decimal, std::string_view decimalSeparator) {
    std::array<char, 20> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), decimal.units).ptr;
    std::string_view digits(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    if (decimal.units == 0) {
        digits = {};
    }
    const auto fractionLength = static_cast<std::size_t>(decimal.fractionDigits);
    std::size_t leadingFractionZeros = 0;
    if (digits.size() > fractionLength) {
        out.append(digits.substr(0, digits.size() - fractionLength));
        digits.remove_prefix(digits.size() - fractionLength);
    } else if (!digits.empty()) {
        leadingFractionZeros = fractionLength - digits.size();
    }
    out.append(static_cast<std::size_t>(decimal.trailingZeros), '0');
    out.append(decimalSeparator);
    while (!digits.empty() && digits.back() == '0') {
        digits.remove_suffix(1);
    }
    if (!digits.empty()) {
        out.append(leadingFractionZeros, '0');
        out.append(digits);
    }
}

} // namespace

std::string FormatWithPattern(float value, std::string_view pattern,
                              std::string_view decimalSeparator) {
    if (!std::isfinite(value)) {
        return "overflow";
    }
    if (decimalSeparator.empty()) {
        decimalSeparator = ".";
    }
    const RoundedDecimal rounded =
        value == 0
            ? RoundedDecimal{0, 0, 0}
            : RoundToPlaces(ToSevenDigits<Uint128>(std::fabs(value)), FractionalPlaces(pattern));
    std::string out;
    if (value < 0 && rounded.units != 0) {
        out.push_back('-');
    }
    AppendDecimal(out, rounded, decimalSeparator);
    return out;
}

} // namespace crossover::calc
