#include "calc/SevenDigitDecimal.h"

#include "calc/Uint128.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace crossover::calc {

void PrintTo(const SevenDigitDecimal& d, std::ostream* os) {
    *os << d.digits << "e" << d.exponent;
}

namespace {

// The reference: the standard library writes the float's exact decimal expansion (a float has
// at most 112 significant digits), and the 7-digit form is cut from that text, rounded up when
// the eighth digit is 5 or more, which is a half away from zero.
SevenDigitDecimal FromExactExpansion(float value) {
    char text[160];
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 120);
    EXPECT_EQ(written.ec, std::errc{});
    const std::string_view expansion(text, static_cast<std::size_t>(written.ptr - text));
    // d.dddddd... e[+-]xx
    std::uint64_t digits = static_cast<std::uint64_t>(expansion[0] - '0');
    for (std::size_t i = 2; i < 8; ++i) {
        digits = digits * 10 + static_cast<std::uint64_t>(expansion[i] - '0');
    }
    const std::size_t e = expansion.find('e');
    std::string_view exponentText = expansion.substr(e + 1);
    if (exponentText.front() == '+') {
        exponentText.remove_prefix(1);
    }
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    exponent -= 6;
    if (expansion[8] >= '5' && ++digits == 10'000'000) {
        digits = 1'000'000;
        ++exponent;
    }
    return {digits, exponent};
}

float FromBits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// Positive finite singles where a slip of the arithmetic would show: a spread over the whole
// range, both sides of every power of ten and of the ends of the range, and exact halves between
// two 7-digit decimals (whole numbers ending in 5 from 10^7 up, and halves x.5 between 2^22 and
// 2^23).
std::vector<float> Samples() {
    std::vector<float> samples;
    const auto largest = std::bit_cast<std::uint32_t>(std::numeric_limits<float>::max());
    for (std::uint32_t bits = 1; bits <= largest; bits += 9973) {
        samples.push_back(FromBits(bits));
    }
    for (int power = -45; power <= 38; ++power) {
        char text[8];
        const auto written = std::to_chars(text, text + sizeof text, power);
        std::string literal = "1e" + std::string(text, written.ptr);
        float nearest = 0;
        std::from_chars(literal.data(), literal.data() + literal.size(), nearest);
        const auto centre = std::bit_cast<std::uint32_t>(nearest);
        for (std::uint32_t bits = centre > 64 ? centre - 64 : 1; bits <= centre + 64; ++bits) {
            if (bits <= largest) {
                samples.push_back(FromBits(bits));
            }
        }
    }
    for (std::uint32_t bits = 1; bits <= 64; ++bits) {
        samples.push_back(FromBits(bits));
        samples.push_back(FromBits(largest - bits));
    }
    samples.push_back(FromBits(largest));
    for (std::uint32_t whole = 10'000'005; whole < (1U << 24); whole += 10) {
        samples.push_back(static_cast<float>(whole));
    }
    for (std::uint32_t whole = 1U << 22; whole < (1U << 23); whole += 97) {
        samples.push_back(static_cast<float>(whole) + 0.5F);
    }
    return samples;
}

template <typename Wide> void ExpectExactOverSamples() {
    int mismatches = 0;
    for (const float value : Samples()) {
        const SevenDigitDecimal expected = FromExactExpansion(value);
        const SevenDigitDecimal actual = ToSevenDigits<Wide>(value);
        if (actual != expected && ++mismatches <= 10) {
            ADD_FAILURE() << "value " << std::bit_cast<std::uint32_t>(value) << " (bits): got "
                          << testing::PrintToString(actual) << ", want "
                          << testing::PrintToString(expected);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(SevenDigitDecimal, PortableArithmeticGivesTheExactExpansionRounded) {
    ExpectExactOverSamples<PortableUint128>();
}

#ifdef VIRIR_HAS_NATIVE_UINT128
TEST(SevenDigitDecimal, CompilersIntegerGivesTheExactExpansionRounded) {
    ExpectExactOverSamples<NativeUint128>();
}
#endif

TEST(SevenDigitDecimal, ReferenceRoundsAnExactHalfAwayFromZero) {
    // 10000005 lies halfway between 1000000e1 and 1000001e1; 4526666.5 between 4526666e0 and
    // 4526667e0; 99999997952 rounds up into an eighth digit.
    EXPECT_EQ(FromExactExpansion(10'000'005.0F), (SevenDigitDecimal{1'000'001, 1}));
    EXPECT_EQ(FromExactExpansion(4'526'666.5F), (SevenDigitDecimal{4'526'667, 0}));
    EXPECT_EQ(FromExactExpansion(99'999'997'952.0F), (SevenDigitDecimal{1'000'000, 5}));
    EXPECT_EQ(FromExactExpansion(0.0015915F), (SevenDigitDecimal{1'591'500, -9}));
}

} // namespace
} // namespace crossover::calc
