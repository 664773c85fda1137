#pragma once

#include <bit>
#include <cstdint>

namespace crossover::calc {

// An unsigned 128-bit integer from two 64-bit halves, in standard C++ only, for compilers that
// have no built-in one. Arithmetic wraps modulo 2^128 like a built-in unsigned type. It offers
// what the exact rendering of a single needs: +, -, *, / and % (by a non-zero divisor), shifts by
// 0 to 127 bits, &, comparison, and an explicit narrowing to 64 bits.
class PortableUint128 {
public:
    constexpr PortableUint128() = default;
    // Implicit, so that mixed arithmetic with 64-bit numbers reads as it does with a built-in type.
    constexpr PortableUint128(std::uint64_t low)
        : low_(low) {}
    constexpr PortableUint128(std::uint64_t high, std::uint64_t low)
        : high_(high)
        , low_(low) {}

    constexpr std::uint64_t High() const { return high_; }
    constexpr std::uint64_t Low() const { return low_; }
    constexpr explicit operator std::uint64_t() const { return low_; }

    // Bits needed to write the number: 0 for zero.
    constexpr int BitWidth() const {
        return high_ != 0 ? 64 + std::bit_width(high_) : std::bit_width(low_);
    }

    friend constexpr bool operator==(PortableUint128, PortableUint128) = default;
    friend constexpr bool operator<(PortableUint128 a, PortableUint128 b) {
        return a.high_ != b.high_ ? a.high_ < b.high_ : a.low_ < b.low_;
    }
    friend constexpr bool operator>(PortableUint128 a, PortableUint128 b) { return b < a; }
    friend constexpr bool operator<=(PortableUint128 a, PortableUint128 b) { return !(b < a); }
    friend constexpr bool operator>=(PortableUint128 a, PortableUint128 b) { return !(a < b); }

    friend constexpr PortableUint128 operator+(PortableUint128 a, PortableUint128 b) {
        const std::uint64_t low = a.low_ + b.low_;
        return {a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low};
    }
    friend constexpr PortableUint128 operator-(PortableUint128 a, PortableUint128 b) {
        return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_};
    }
    friend constexpr PortableUint128 operator*(PortableUint128 a, PortableUint128 b) {
        const PortableUint128 lowProduct = MultiplyWide(a.low_, b.low_);
        return {lowProduct.high_ + a.low_ * b.high_ + a.high_ * b.low_, lowProduct.low_};
    }
    friend constexpr PortableUint128 operator&(PortableUint128 a, PortableUint128 b) {
        return {a.high_ & b.high_, a.low_ & b.low_};
    }
    friend constexpr PortableUint128 operator|(PortableUint128 a, PortableUint128 b) {
        return {a.high_ | b.high_, a.low_ | b.low_};
    }
    friend constexpr PortableUint128 operator<<(PortableUint128 a, int shift) {
        if (shift == 0) {
            return a;
        }
        if (shift >= 64) {
            return {a.low_ << (shift - 64), 0};
        }
        return {(a.high_ << shift) | (a.low_ >> (64 - shift)), a.low_ << shift};
    }
    friend constexpr PortableUint128 operator>>(PortableUint128 a, int shift) {
        if (shift == 0) {
            return a;
        }
        if (shift >= 64) {
            return {0, a.high_ >> (shift - 64)};
        }
        return {a.high_ >> shift, (a.low_ >> shift) | (a.high_ << (64 - shift))};
    }
    constexpr PortableUint128& operator*=(PortableUint128 b) { return *this = *this * b; }
    constexpr PortableUint128& operator<<=(int shift) { return *this = *this << shift; }

    // The full 128-bit product of two 64-bit numbers, from four 32 x 32-bit products.
    static constexpr PortableUint128 MultiplyWide(std::uint64_t a, std::uint64_t b) {
        constexpr std::uint64_t LowHalf = 0xFFFF'FFFF;
        const std::uint64_t aLow = a & LowHalf;
        const std::uint64_t aHigh = a >> 32;
        const std::uint64_t bLow = b & LowHalf;
        const std::uint64_t bHigh = b >> 32;
        const std::uint64_t lowLow = aLow * bLow;
        const std::uint64_t lowHigh = aLow * bHigh;
        const std::uint64_t highLow = aHigh * bLow;
        const std::uint64_t highHigh = aHigh * bHigh;
        // The middle column: three terms below 2^32 each, so their sum cannot wrap.
        const std::uint64_t middle = (lowLow >> 32) + (lowHigh & LowHalf) + (highLow & LowHalf);
        return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
                (middle << 32) | (lowLow & LowHalf)};
    }

private:
    std::uint64_t high_ = 0;
    std::uint64_t low_ = 0;
};

struct PortableDivision {
    PortableUint128 quotient;
    PortableUint128 remainder;
};

// Long division in base 2, one step per bit that the quotient can have: the rendering divides
// by powers of ten close to the dividend, so the loop runs about 25 times there.
constexpr PortableDivision Divide(PortableUint128 dividend, PortableUint128 divisor) {
    if (dividend < divisor) {
        return {0, dividend};
    }
    const int steps = dividend.BitWidth() - divisor.BitWidth();
    PortableUint128 shifted = divisor << steps;
    PortableUint128 quotient;
    for (int step = steps; step >= 0; --step) {
        quotient <<= 1;
        if (dividend >= shifted) {
            dividend = dividend - shifted;
            quotient = quotient | 1;
        }
        shifted = shifted >> 1;
    }
    return {quotient, dividend};
}

constexpr PortableUint128 operator/(PortableUint128 a, PortableUint128 b) {
    return Divide(a, b).quotient;
}
constexpr PortableUint128 operator%(PortableUint128 a, PortableUint128 b) {
    return Divide(a, b).remainder;
}

#if defined(__SIZEOF_INT128__)
// The compiler's own 128-bit integer, where it has one: the faster of the two.
#define VIRIR_HAS_NATIVE_UINT128 1
__extension__ typedef unsigned __int128 NativeUint128;
#endif

} // namespace crossover::calc
