#pragma once

#include <cstdint>

namespace crossover::calc {

// A positive decimal with 7 significant digits: digits x 10^exponent, digits in [10^6, 10^7).
struct SevenDigitDecimal {
    std::uint64_t digits;
    int exponent;

    friend bool operator==(const SevenDigitDecimal&, const SevenDigitDecimal&) = default;
};

// The first step of rendering a single: its exact value rounded to 7 significant decimal
// digits, an exact tie away from zero like every other half. The value must be positive and
// finite. Wide is the unsigned 128-bit type that carries the exact arithmetic: instantiated for
// PortableUint128 and, where the compiler has one, NativeUint128 (both in calc/Uint128.h), which
// give the same digits.
template <typename Wide> SevenDigitDecimal ToSevenDigits(float positiveFiniteValue);

} // namespace crossover::calc
