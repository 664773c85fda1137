#include "calc/FormatWithPattern.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace crossover {
namespace {

__extension__ typedef unsigned __int128 Uint128;

constexpr int SignificantDigits = 7;
constexpr std::uint64_t SevenDigitFloor = 1'000'000;    // 10^(SignificantDigits - 1)
constexpr std::uint64_t SevenDigitCeiling = 10'000'000; // 10^SignificantDigits

constexpr std::array<std::uint64_t, 20> PowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (auto& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

template <unsigned Base> constexpr std::array<Uint128, 56> PowersOf() {
    std::array<Uint128, 56> powers{};
    Uint128 power = 1;
    for (auto& p : powers) {
        p = power;
        power *= Base; // the last entries of the tens wrap, and are never used
    }
    return powers;
}
constexpr auto PowersOfTen128 = PowersOf<10>();
constexpr auto PowersOfFive = PowersOf<5>(); // 5^55 still fits 128 bits

// A positive decimal with 7 significant digits: digits x 10^exponent, digits in [10^6, 10^7).
struct SevenDigitDecimal {
    std::uint64_t digits;
    int exponent;
};

// A positive finite float as significand x 2^binaryExponent, both exact.
struct BinaryFloat {
    std::uint32_t significand;
    int binaryExponent;
};

BinaryFloat Decompose(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const auto biased = static_cast<int>((bits >> 23) & 0xFF);
    const std::uint32_t fraction = bits & 0x7FFFFF;
    if (biased == 0) {
        return {fraction, -149}; // subnormal
    }
    return {fraction | 0x800000, biased - 150};
}

// value / 10^decimalExponent as an exact quotient and the remainder test for rounding half away
// from zero. Every intermediate fits 128 bits: the significand has 24 bits, and the scale is
// chosen so that the quotient has about 7 digits.
struct ScaledQuotient {
    std::uint64_t quotient;
    bool roundUp;
};

ScaledQuotient Scale(BinaryFloat x, int decimalExponent) {
    if (decimalExponent < 0) {
        // x / 10^-t = significand x 5^t x 2^(binaryExponent + t): only a shift is left to do.
        const int t = -decimalExponent;
        const Uint128 numerator = x.significand * PowersOfFive[static_cast<std::size_t>(t)];
        const int twos = x.binaryExponent + t;
        if (twos >= 0) {
            return {static_cast<std::uint64_t>(numerator << twos), false};
        }
        const int shift = -twos;
        if (shift >= 128) {
            return {0, false};
        }
        const Uint128 remainder = numerator & ((Uint128{1} << shift) - 1);
        return {static_cast<std::uint64_t>(numerator >> shift),
                remainder >= Uint128{1} << (shift - 1)};
    }
    Uint128 numerator = x.significand;
    Uint128 denominator = PowersOfTen128[static_cast<std::size_t>(decimalExponent)];
    if (x.binaryExponent >= 0) {
        numerator <<= x.binaryExponent;
    } else {
        denominator <<= -x.binaryExponent;
    }
    const Uint128 quotient = numerator / denominator;
    const Uint128 remainder = numerator - quotient * denominator;
    return {static_cast<std::uint64_t>(quotient), 2 * remainder >= denominator};
}

// floor(log10(value)) or one more: the exponent of the power of two just above the value, times
// log10(2). Erring upward keeps the first scaling of ToSevenDigits within 128 bits.
int DecimalExponentAtMostOneHigh(BinaryFloat x) {
    const int bitLength = std::bit_width(x.significand);
    const int aboveValue = x.binaryExponent + bitLength; // value < 2^aboveValue
    // 78913 / 2^18 is log10(2) rounded up, exact enough over the range of a float.
    return (aboveValue * 78913) >> 18;
}

// Step 1 of the rendering: the value's 7-significant-digit decimal form, an exact tie rounded
// away from zero like every other half.
SevenDigitDecimal ToSevenDigits(float value) {
    const BinaryFloat x = Decompose(value);
    int exponent = DecimalExponentAtMostOneHigh(x) - (SignificantDigits - 1);
    ScaledQuotient scaled = Scale(x, exponent);
    if (scaled.quotient < SevenDigitFloor) {
        scaled = Scale(x, --exponent);
    }
    std::uint64_t digits = scaled.quotient + (scaled.roundUp ? 1 : 0);
    if (digits == SevenDigitCeiling) {
        digits = SevenDigitFloor;
        ++exponent;
    }
    return {digits, exponent};
}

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

void AppendNumber(std::string& out, std::uint64_t number) {
    std::array<char, 20> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    out.append(buffer.data(), result.ptr);
}

// Writes digits x 10^exponent rounded to `places` fractional digits, half away from zero.
void AppendRounded(std::string& out, SevenDigitDecimal decimal, int places,
                   std::string_view decimalSeparator) {
    if (decimal.exponent >= 0) {
        // A whole number with trailing zeros beyond the 7 significant digits.
        AppendNumber(out, decimal.digits);
        out.append(static_cast<std::size_t>(decimal.exponent), '0');
        out.append(decimalSeparator);
        return;
    }
    // The value as units x 10^-fractionDigits, rounded where the pattern has fewer places.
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
    std::array<char, 20> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), units).ptr;
    std::string_view digits(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    if (units == 0) {
        digits = {};
    }
    const auto fractionLength = static_cast<std::size_t>(fractionDigits);
    std::size_t leadingFractionZeros = 0;
    if (digits.size() > fractionLength) {
        out.append(digits.substr(0, digits.size() - fractionLength));
        digits.remove_prefix(digits.size() - fractionLength);
    } else if (!digits.empty()) {
        leadingFractionZeros = fractionLength - digits.size();
    }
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
    std::string out;
    if (value < 0) {
        out.push_back('-');
        value = -value;
    }
    if (value == 0) {
        out.append(decimalSeparator);
        return out;
    }
    AppendRounded(out, ToSevenDigits(value), FractionalPlaces(pattern), decimalSeparator);
    return out;
}

} // namespace crossover
