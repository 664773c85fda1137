/*
 * Checks the text that a float and a pattern of # marks turn into. Every case is one row of a
 * table: gtest hands the rows one at a time to a single parameterised test, which makes one call
 * and compares the whole string. Between them the rows fix two limits that act together, seven
 * significant digits and the pattern's count of decimal places, along with the treatment of the
 * separator, the sign and values that are not finite. The rows share no state, so their order does
 * not matter.
 */
#include "calc/FormatWithPattern.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace crossover::calc {
namespace {

// Found by gtest through the cases' own namespace.
using test_support::CaseName;
using test_support::PrintTo;

// Only the marks after the point limit the output. With eight places 0.0000030735 becomes
// .00000307, while 3.9077e21 under the same pattern keeps all 22 integer digits although just
// three marks stand before the point.
constexpr const char* Capacitor = "###.########";
constexpr const char* Resistor = "##########.###";

struct FormatCase {
    const char* name;
    float value;
    const char* pattern;
    // An empty separator falls back to a point, and one of several bytes is written whole. It
    // stays even when no fraction follows, so 10000 gives "10000." and zero gives the separator
    // alone.
    const char* separator;
    const char* expected;
};

// Halves round away from zero, and digits past the seventh become zeros: 12345675 gives 12345680.
// The sign is decided after rounding: -0.0005 at three places gives -.001, but -0.0000001 rounds
// to nothing and loses its minus. Infinities and NaN give the word overflow, without a sign.
const FormatCase FormatCases[] = {
    {"FixedC", 0.0015915F, Capacitor, ".", ".0015915"},
    {"FixedC1", 0.000796F, Capacitor, ".", ".000796"},
    {"TenThousandNineDigits", 10000.0F, "#########.###", ".", "10000."},
    {"TenThousandTwoPlaces", 10000.0F, "#########.##", ".", "10000."},
    {"TenThousandTenDigits", 10000.0F, Resistor, ".", "10000."},
    {"TwentyThousand", 20000.0F, "########.###", ".", "20000."},
    {"ZeroCapacitor", 0.0F, Capacitor, ".", "."},
    {"ZeroResistor", 0.0F, Resistor, ".", "."},
    {"ZeroNineDigits", 0.0F, "#########.###", ".", "."},
    {"ZeroEightDigits", 0.0F, "########.###", ".", "."},
    {"ZeroTwoPlaces", 0.0F, "#########.##", ".", "."},
    {"WholeResistor", 517660.0F, Resistor, ".", "517660."},
    {"SevenDigitsNotExactSingle", 1725533.375F, Resistor, ".", "1725533."},
    {"IntegerBeyondSevenDigits", 172553328.0F, Resistor, ".", "172553300."},
    {"CapacitorSevenDigits", 0.13025667F, Capacitor, ".", ".1302567"},
    {"CapacitorAboveOne", 13.025666F, Capacitor, ".", "13.02567"},
    {"SmallCapacitorRounds", 0.0000030735F, Capacitor, ".", ".00000307"},
    {"TinyCapacitorRoundsAway", 0.0000000030735F, Capacitor, ".", "."},
    {"HalfUnitRoundsUp", 0.000000005F, Capacitor, ".", ".00000001"},
    {"BelowHalfUnit", 0.0000000049F, Capacitor, ".", "."},
    {"ThreePlaces", 73.95143F, Resistor, ".", "73.951"},
    {"TrailingZerosRemoved", 5.8200002F, Resistor, ".", "5.82"},
    {"SevenDigitTieRoundsAway", 4526666.5F, Resistor, ".", "4526667."},
    {"EightDigitTieRoundsAway", 12345675.0F, Resistor, ".", "12345680."},
    {"RoundingCarriesIntoNewDigit", 99999997952.0F, Resistor, ".", "100000000000."},
    {"CarryBelowOne", 9.999999747378752e-05F, Capacitor, ".", ".0001"},
    {"FractionCarriesIntoWhole", 0.9999999F, "#.##", ".", "1."},
    {"EveryIntegerDigit", 3.9077e21F, Capacitor, ".", "3907700000000000000000."},
    {"LargestSingle", std::numeric_limits<float>::max(), Resistor, ".",
     "340282300000000000000000000000000000000."},
    {"SmallestSubnormal", std::numeric_limits<float>::denorm_min(), Capacitor, ".", "."},
    {"NoFractionPlaces", 2.5F, "###", ".", "3."},
    {"Negative", -2.5F, Resistor, ".", "-2.5"},
    {"NegativeKeepsItsLastDigit", -0.0005F, "###.###", ".", "-.001"},
    {"NegativeRoundingToZeroHasNoSign", -0.0000001F, "###.###", ".", "."},
    {"NegativeBelowEveryPlaceHasNoSign", -0.0000000030735F, Capacitor, ".", "."},
    {"NegativeSubnormalHasNoSign", -std::numeric_limits<float>::denorm_min(), Resistor, ".", "."},
    {"NegativeZeroHasNoSign", -0.0F, Resistor, ".", "."},
    {"NegativeRoundingToZeroWithComma", -0.0000001F, "###.###", ",", ","},
    {"Overflow", std::numeric_limits<float>::infinity(), Resistor, ".", "overflow"},
    {"NegativeOverflow", -std::numeric_limits<float>::infinity(), Resistor, ".", "overflow"},
    {"NotANumber", std::numeric_limits<float>::quiet_NaN(), Resistor, ".", "overflow"},
    {"EmptySeparatorZeroIsAPoint", 0.0F, Capacitor, "", "."},
    {"EmptySeparatorWholeIsAPoint", 10000.0F, "#########.##", "", "10000."},
    {"EmptySeparatorFractionIsAPoint", 0.0015915F, Capacitor, "", ".0015915"},
    {"CommaWhole", 10000.0F, "#########.###", ",", "10000,"},
    {"CommaZero", 0.0F, Capacitor, ",", ","},
    {"CommaFraction", 0.0015915F, Capacitor, ",", ",0015915"},
    {"MultiByteSeparator", 1.5F, Resistor, "\xD9\xAB",
     "1\xD9\xAB"
     "5"},
};

class FormatWithPatternTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatWithPatternTest, RendersSevenSignificantDigits) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatWithPattern(c.value, c.pattern, c.separator), c.expected);
}

// The generated suffix becomes part of the test's name, and gtest rejects duplicates and
// characters other than letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Values, FormatWithPatternTest, testing::ValuesIn(FormatCases),
                         CaseName<FormatCase>);

} // namespace
} // namespace crossover::calc
