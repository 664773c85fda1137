/*
 * Checks how the text of a frequency box becomes a double. A table of short texts runs through one
 * parameterised test, and a separate test feeds in texts of about a megabyte. The rows show a
 * reader that skips blanks anywhere, takes the longest number at the start and ignores the rest,
 * so that no text is an error: without a number the result is 0, and beyond the range of a double
 * it is infinity.
 */
#include "calc/ReadFrequency.h"

#include "tests/support/CaseName.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace crossover::calc {
namespace {

// Found by gtest through the cases' own namespace.
using test_support::CaseName;
using test_support::PrintTo;

struct ReadCase {
    const char* name;
    std::string text;
    double expected;
};

constexpr double Infinity = std::numeric_limits<double>::infinity();

// Hexadecimal integers wider than 53 bits round to the nearest double, ties to even:
// &H20000000000003 is 2^53 + 3, halfway between 2^53 + 2 and 2^53 + 4, and reads as the latter.
// Three hundred F digits make 1200 bits, past the largest double. A sign before the ampersand
// leaves no number, hence 0.
const ReadCase ReadCases[] = {
    {"Empty", "", 0},
    {"Plain", "1000", 1000},
    {"BlanksAndUnit", " 1 000 Hz", 1000},
    {"TabsAndLineFeeds", "\t1\n0\t0 0\n", 1000},
    {"CommaEndsNumber", "1,5", 1},
    {"UnitLetterEndsNumber", "1.5k", 1.5},
    {"KiloIsNoSuffix", "2k", 2},
    {"Exponent", "2e3", 2000},
    {"UpperExponent", "2E3", 2000},
    {"SignedExponent", "25e-1", 2.5},
    {"PlusExponent", "2e+3", 2000},
    {"BlankInsideExponent", "2 e 3", 2000},
    {"LeadingPoint", ".5", 0.5},
    {"TrailingPoint", "5.", 5},
    {"SecondPointEndsNumber", "1.2.3", 1.2},
    {"Negative", "-50", -50},
    {"Positive", "+50", 50},
    {"Letters", "abc", 0},
    {"SignAlone", "-", 0},
    {"PointAlone", ".", 0},
    {"SignAndPoint", "+.", 0},
    {"DanglingExponent", "5e", 5},
    {"DanglingExponentSign", "5e-", 5},
    {"ExponentWithoutMantissa", "e5", 0},
    {"OtherExponentLetter", "5d3", 5},
    {"NearestDouble", "0.1", 0.1},
    {"LongMantissa", "3.14159265358979323846264338327950288", 3.141592653589793},
    {"Hexadecimal", "&H1F", 31},
    {"HexadecimalLowerCase", "&hff", 255},
    {"HexadecimalStopsAtNonDigit", "&H1G", 1},
    {"HexadecimalWithoutDigits", "&H", 0},
    {"HexadecimalBlanks", " & H 1 0", 16},
    {"Octal", "&O17", 15},
    {"OctalLowerCase", "&o777", 511},
    {"OctalStopsAtEight", "&O78", 7},
    {"AmpersandAlone", "&", 0},
    {"AmpersandOther", "&X10", 0},
    {"SignedHexadecimal", "-&H10", 0},
    {"HexadecimalRoundsToNearest", "&H20000000000001", 9007199254740992.0},
    {"HexadecimalTieToEven", "&H20000000000003", 9007199254740996.0},
    {"HexadecimalHalfRoundsToEven", "&H100000000000008000000", 0x1p80},
    {"HexadecimalBitBeyondHalfRoundsUp", "&H100000000000008000001", 0x1.0000000000001p80},
    {"HexadecimalBeyondDouble", "&H" + std::string(300, 'F'), Infinity},
    {"OverflowIsInfinite", "1e999", Infinity},
    {"NegativeOverflow", "-1e999", -Infinity},
    {"HugeExponent", "1e99999999999999999999999", Infinity},
    {"UnderflowIsZero", "1e-999", 0},
    {"Subnormal", "5e-324", 4.9406564584124654e-324},
    {"ZeroWithHugeExponent", "0e99999", 0},
    {"ManyLeadingZeros", std::string(1000, '0') + "7", 7},
    {"ManyFractionZeros", "0." + std::string(1000, '0') + "1e1001", 1},
};

class ReadFrequencyTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadFrequencyTest, ReadsNearestDouble) {
    const ReadCase& c = GetParam();
    const double read = ReadFrequency(c.text);
    // Some rows hold a thousand characters or more, so the failure message quotes just the first
    // 80.
    EXPECT_EQ(read, c.expected) << '"' << c.text.substr(0, 80) << '"';
    // Negative zero compares equal to 0, so the check above would let it pass; the sign bit has to
    // be looked at separately.
    EXPECT_FALSE(std::signbit(read) && read == 0) << "no negative zero";
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadFrequencyTest, testing::ValuesIn(ReadCases),
                         CaseName<ReadCase>);

TEST(ReadFrequencyLargeText, MegabyteOfDigitsReadsItsLeadingDigits) {
    const std::string digits = "1" + std::string(1 << 20, '0');
    EXPECT_EQ(ReadFrequency(digits), Infinity);
    // 4.999... with 2^20 nines lies far closer to 5 than to the next double below, so the nearest
    // double is exactly 5.
    EXPECT_EQ(ReadFrequency("4." + std::string(1 << 20, '9')), 5.0);
    EXPECT_EQ(ReadFrequency(std::string(1 << 20, ' ') + "12"), 12.0);
}

} // namespace
} // namespace crossover::calc
