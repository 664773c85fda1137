/*
 * Checks the 128-bit unsigned integer built from two 64-bit halves. A table of single operations
 * compares both halves of each result with constants worked out independently, aiming at the
 * places where halves interact: carries, borrows, shifts across or by 64 bits, and wrapping at
 * 2^128. Smaller tests cover ordering and bit width. Where the compiler has a 128-bit integer of
 * its own, a repeatable stream of operands also runs through both types, and the results must
 * agree.
 */
#include "calc/Uint128.h"

#include "tests/support/CaseName.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace crossover::calc {
namespace {

using test_support::CaseName;
using test_support::PrintTo;

constexpr std::uint64_t AllOnes = ~std::uint64_t{0};
// The largest power of ten that fits in 64 bits, as 2^64 is about 1.8 x 10^19. Higher powers are
// therefore built by multiplying inside the 128-bit type.
constexpr std::uint64_t TenToThe19 = 10'000'000'000'000'000'000U;

// Each result worked out by hand or with arbitrary-precision integers, written as its halves.
struct ArithmeticCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    PortableUint128 (*compute)();
    std::uint64_t high;
    std::uint64_t low;
};

// Two arguments are the high and then the low half, so {1, 0} is 2^64; a single argument fills the
// low half and leaves the high one zero.
const ArithmeticCase ArithmeticCases[] = {
    {"AdditionCarriesIntoHighHalf", [] { return PortableUint128{AllOnes} + 1; }, 1, 0},
    {"AdditionWrapsAt2To128",
     [] {
         return PortableUint128{AllOnes, AllOnes} + 1;
     },
     0, 0},
    {"SubtractionBorrowsFromHighHalf",
     [] {
         return PortableUint128{1, 0} - 1;
     },
     0, AllOnes},
    {"SubtractionWrapsBelowZero", [] { return PortableUint128{0} - 1; }, AllOnes, AllOnes},
    // (2^64 - 1)^2 = 2^128 - 2^65 + 1
    {"WideProductOfLargest64Bit", [] { return PortableUint128::MultiplyWide(AllOnes, AllOnes); },
     0xFFFF'FFFF'FFFF'FFFE, 1},
    {"TenToThe38", [] { return PortableUint128{TenToThe19} * TenToThe19; }, 0x4B3B'4CA8'5A86'C47A,
     0x098A'2240'0000'0000},
    {"ProductWrapsModulo2To128",
     [] {
         // 2^64 x 2^64 is 2^128, whose only set bit lies just past the top, so both halves end up
         // zero.
         return PortableUint128{1, 0} * PortableUint128{1, 0};
     },
     0, 0},
    // 10^39 mod 2^128: the entry past the last power of ten that the rendering may use.
    {"TenToThe39Wraps", [] { return PortableUint128{TenToThe19} * TenToThe19 * 10; },
     0xF050'FE93'8943'ACC4, 0x5F65'5680'0000'0000},
    {"FiveToThe55",
     [] {
         PortableUint128 power = 1;
         // 5^55 needs 128 bits, and one more factor of five would overflow, so this is the largest
         // power of five the type holds.
         for (int i = 0; i < 55; ++i) {
             power *= 5;
         }
         return power;
     },
     0xD0CF'4B50'CFE2'0765, 0xFFF4'B4E3'F741'CF6D},
    {"LargestDividedByTen",
     [] {
         return PortableUint128{AllOnes, AllOnes} / 10;
     },
     0x1999'9999'9999'9999, 0x9999'9999'9999'9999},
    {"LargestModuloTen",
     [] {
         // Powers of 2 whose exponent is a multiple of four end in 6, so 2^128 - 1 ends in 5.
         return PortableUint128{AllOnes, AllOnes} % 10;
     },
     0, 5},
    {"DivisionExact", [] { return PortableUint128{TenToThe19} * TenToThe19 / TenToThe19; }, 0,
     TenToThe19},
    {"DivisionByLargerDivisor",
     [] {
         return PortableUint128{7} / PortableUint128{1, 0};
     },
     0, 0},
    {"RemainderOfSmallerDividend",
     [] {
         return PortableUint128{7} % PortableUint128{1, 0};
     },
     0, 7},
    // (10^38 + 12345) = 9999999999999999993 x (10^19 + 7) + 12394
    {"QuotientNearDivisor",
     [] { return (PortableUint128{TenToThe19} * TenToThe19 + 12345) / (TenToThe19 + 7); }, 0,
     9'999'999'999'999'999'993U},
    {"RemainderNearDivisor",
     [] { return (PortableUint128{TenToThe19} * TenToThe19 + 12345) % (TenToThe19 + 7); }, 0,
     12394},
    {"ShiftLeftByZero",
     [] {
         // A shift by zero needs care in two halves: moving bits across by 64 - 0 would shift a
         // 64-bit value by 64, which is undefined in C++.
         return PortableUint128{3, 5} << 0;
     },
     3, 5},
    {"ShiftLeftAcrossHalves", [] { return PortableUint128{0x8000'0000'0000'0001} << 1; }, 1, 2},
    {"ShiftLeftBy64",
     [] {
         // At 64 the low half moves up whole. Shifting either half by the full count would again
         // be undefined.
         return PortableUint128{0, 9} << 64;
     },
     9, 0},
    {"ShiftLeftBy127", [] { return PortableUint128{1} << 127; }, 0x8000'0000'0000'0000, 0},
    {"ShiftRightByZero",
     [] {
         return PortableUint128{3, 5} >> 0;
     },
     3, 5},
    {"ShiftRightAcrossHalves",
     [] {
         return PortableUint128{1, 0} >> 1;
     },
     0, 0x8000'0000'0000'0000},
    {"ShiftRightBy64",
     [] {
         return PortableUint128{9, 4} >> 64;
     },
     0, 9},
    {"ShiftRightBy127",
     [] {
         return PortableUint128{0x8000'0000'0000'0000, 0} >> 127;
     },
     0, 1},
    {"MaskOfLowBits",
     [] {
         // The mask 2^70 - 1 fills the low half and leaves 70 - 64 = 6 bits in the high half,
         // which is 0x3F.
         return PortableUint128{AllOnes, AllOnes} & ((PortableUint128{1} << 70) - 1);
     },
     0x3F, AllOnes},
};

class PortableUint128ArithmeticTest : public testing::TestWithParam<ArithmeticCase> {};

TEST_P(PortableUint128ArithmeticTest, GivesTheExactResultModulo2To128) {
    const ArithmeticCase& c = GetParam();
    const PortableUint128 result = c.compute();
    EXPECT_EQ(result.High(), c.high);
    EXPECT_EQ(result.Low(), c.low);
}

INSTANTIATE_TEST_SUITE_P(Operations, PortableUint128ArithmeticTest,
                         testing::ValuesIn(ArithmeticCases), CaseName<ArithmeticCase>);

TEST(PortableUint128, OrdersByHighHalfFirst) {
    // The low halves are ordered the opposite way here, so a comparison that looked at them first
    // would fail.
    EXPECT_LT(PortableUint128(0, AllOnes), PortableUint128(1, 0));
    EXPECT_GT(PortableUint128(1, 0), PortableUint128(0, AllOnes));
    EXPECT_LE(PortableUint128(2, 3), PortableUint128(2, 3));
    EXPECT_GE(PortableUint128(2, 4), PortableUint128(2, 3));
    EXPECT_FALSE(PortableUint128(2, 3) < PortableUint128(2, 3));
}

TEST(PortableUint128, CountsTheBitsThatWriteIt) {
    EXPECT_EQ(PortableUint128{0}.BitWidth(), 0);
    EXPECT_EQ(PortableUint128{1}.BitWidth(), 1);
    EXPECT_EQ(PortableUint128{AllOnes}.BitWidth(), 64);
    // 2^64 has an empty low half but needs 65 bits, so the width must count the low 64 places
    // whenever the high half is not zero.
    EXPECT_EQ(PortableUint128(1, 0).BitWidth(), 65);
    EXPECT_EQ(PortableUint128(AllOnes, 0).BitWidth(), 128);
}

#ifdef VIRIR_HAS_NATIVE_UINT128
// Operands spread over every width from 1 to 128 bits, from a fixed seed.
class OperandSource {
public:
    // The width runs from 1 to 128, which keeps the shift between 0 and 127. It is an upper bound,
    // since the leading bits that remain may be zero; the result can even be 0. The three draws
    // are separate statements, so their order and the sequence are the same on each run.
    PortableUint128 Next() {
        const std::uint64_t high = Mix();
        const std::uint64_t low = Mix();
        const int width = static_cast<int>(Mix() % 128) + 1;
        return PortableUint128(high, low) >> (128 - width);
    }

private:
    std::uint64_t Mix() { // splitmix64
        std::uint64_t z = (state_ += 0x9E37'79B9'7F4A'7C15);
        z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9;
        z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EB;
        return z ^ (z >> 31);
    }
    std::uint64_t state_ = 20240611;
};

NativeUint128 ToNative(PortableUint128 x) {
    // The high half is widened before the shift; as a 64-bit value it could not be shifted by 64.
    return (NativeUint128{x.High()} << 64) | x.Low();
}

TEST(PortableUint128, AgreesWithTheCompilersOwnIntegerOnEveryOperation) {
    OperandSource source;
    for (int i = 0; i < 20000; ++i) {
        const PortableUint128 a = source.Next();
        const PortableUint128 b = source.Next();
        const NativeUint128 na = ToNative(a);
        const NativeUint128 nb = ToNative(b);
        // Walks through 0 to 127 again and again, so 20000 rounds try every valid shift count at
        // least 156 times.
        const int shift = i % 128;
        ASSERT_TRUE(ToNative(a + b) == na + nb) << i;
        ASSERT_TRUE(ToNative(a - b) == na - nb) << i;
        ASSERT_TRUE(ToNative(a * b) == na * nb) << i;
        ASSERT_TRUE(ToNative(a << shift) == na << shift) << i;
        ASSERT_TRUE(ToNative(a >> shift) == na >> shift) << i;
        ASSERT_EQ(a < b, na < nb) << i;
        // A narrow operand can come out as zero, and dividing by zero is undefined for the
        // built-in type.
        if (b != 0) {
            ASSERT_TRUE(ToNative(a / b) == na / nb) << i;
            ASSERT_TRUE(ToNative(a % b) == na % nb) << i;
        }
    }
}
#else
// Keeps the same test name in builds without the native type, where it is reported as skipped and
// not as passed.
TEST(PortableUint128, AgreesWithTheCompilersOwnIntegerOnEveryOperation) {
    GTEST_SKIP() << "this compiler has no 128-bit integer to compare with";
}
#endif

} // namespace
} // namespace crossover::calc
