#include "calc/SevenDigitDecimal.h"

#include "calc/Uint128.h"

#include <array>
#include <bit>
#include <cstddef>

namespace crossover::calc {
namespace {

constexpr int SignificantDigits = 7;
constexpr std::uint64_t SevenDigitFloor = 1'000'000;    // 10^(SignificantDigits - 1)
constexpr std::uint64_t SevenDigitCeiling = 10'000'000; // 10^SignificantDigits

template <typename Wide, unsigned Base> constexpr std::array<Wide, 56> PowersOf() {
    std::array<Wide, 56> powers{};
    Wide power = 1;
    for (auto& p : powers) {
        p = power;
        power *= Base; // the last entries of the tens wrap, and are never used
    }
    return powers;
}
template <typename Wide> constexpr auto PowersOfTen = PowersOf<Wide, 10>();
template <typename Wide> constexpr auto PowersOfFive = PowersOf<Wide, 5>(); // 5^55 < 2^128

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

template <typename Wide> ScaledQuotient Scale(BinaryFloat x, int decimalExponent) {
    if (decimalExponent < 0) {
        // x / 10^-t = significand x 5^t x 2^(binaryExponent + t): only a shift is left to do.
        const int t = -decimalExponent;
        const Wide numerator =
            Wide{x.significand} * PowersOfFive<Wide>[static_cast<std::size_t>(t)];
        const int twos = x.binaryExponent + t;
        if (twos >= 0) {
            return {static_cast<std::uint64_t>(numerator << twos), false};
        }
        const int shift = -twos;
        if (shift >= 128) {
            return {0, false};
        }
        const Wide remainder = numerator & ((Wide{1} << shift) - 1);
        return {static_cast<std::uint64_t>(numerator >> shift),
                remainder >= Wide{1} << (shift - 1)};
    }
    Wide numerator = x.significand;
    Wide denominator = PowersOfTen<Wide>[static_cast<std::size_t>(decimalExponent)];
    if (x.binaryExponent >= 0) {
        numerator <<= x.binaryExponent;
    } else {
        denominator <<= -x.binaryExponent;
    }
    const Wide quotient = numerator / denominator;
    const Wide remainder = numerator - quotient * denominator;
    return {static_cast<std::uint64_t>(quotient), remainder + remainder >= denominator};
}

// floor(log10(value)) or one more: the exponent of the power of two just above the value, times
// log10(2). Erring upward keeps the first scaling of ToSevenDigits within 128 bits.
int DecimalExponentAtMostOneHigh(BinaryFloat x) {
    const int bitLength = std::bit_width(x.significand);
    const int aboveValue = x.binaryExponent + bitLength; // value < 2^aboveValue
    // 78913 / 2^18 is log10(2) rounded up, exact enough over the range of a float.
    return (aboveValue * 78913) >> 18;
}

} // namespace

template <typename Wide> SevenDigitDecimal ToSevenDigits(float positiveFiniteValue) {
    const BinaryFloat x = Decompose(positiveFiniteValue);
    int exponent = DecimalExponentAtMostOneHigh(x) - (SignificantDigits - 1);
    ScaledQuotient scaled = Scale<Wide>(x, exponent);
    if (scaled.quotient < SevenDigitFloor) {
        scaled = Scale<Wide>(x, --exponent);
    }
    std::uint64_t digits = scaled.quotient + (scaled.roundUp ? 1 : 0);
    if (digits == SevenDigitCeiling) {
        digits = SevenDigitFloor;
        ++exponent;
    }
    return {digits, exponent};
}

template SevenDigitDecimal ToSevenDigits<PortableUint128>(float);
#ifdef VIRIR_HAS_NATIVE_UINT128
template SevenDigitDecimal ToSevenDigits<NativeUint128>(float);
#endif

} // namespace crossover::calc
