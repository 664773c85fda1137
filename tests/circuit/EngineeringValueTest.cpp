// Values in engineering notation against the spellings found on schematics and parts lists:
// three significant digits, no trailing zeros, the prefix that leaves 1 to 999 before the point.

#include "circuit/EngineeringValue.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace crossover::circuit {
namespace {

using test_support::CaseName;
using test_support::PrintTo;

// One value and the two spellings expected of it; the kind shows only in the Unicode one, as F or
// Ω.
struct SpellingCase {
    const char* name;
    double value;
    PartKind kind;
    // Must match to the code point: U+03A9 is the Greek capital omega and U+00B5 the micro sign,
    // so the look-alikes U+2126 and U+03BC would fail.
    const char* unicode;
    // Has neither space nor unit, so 150 ohms is a bare "150", and micro is written u.
    const char* ascii;
};

constexpr PartKind R = PartKind::Resistor;
constexpr PartKind C = PartKind::Capacitor;

// Rounding can change the prefix: 999.7 rounds to 1000 and must read 1 k. Past either end the last
// prefix stays, so 2.2e12 gives 2200 G.
const SpellingCase SpellingCases[] = {
    {"NanofaradWithOneDecimal", 1.5e-9, C, "1.5 nF", "1.5n"},
    {"KilohmWithThreeDigits", 16.2e3, R, "16.2 k\u03a9", "16.2k"},
    {"HundredKilohmKeepsItsZeros", 100e3, R, "100 k\u03a9", "100k"},
    {"WholePicofarads", 3e-12, C, "3 pF", "3p"},
    {"PlainOhms", 150, R, "150 \u03a9", "150"},
    {"MicrofaradTakesTheMicroSign", 4.7e-6, C, "4.7 \u00b5F", "4.7u"},
    {"ComputedE96Value", 0.976 * 1e4, R, "9.76 k\u03a9", "9.76k"},
    {"Megohm", 2.94e6, R, "2.94 M\u03a9", "2.94M"},
    {"TenNanofarad", 10e-9, C, "10 nF", "10n"},
    {"FourthDigitRoundsAway", 12.34e3, R, "12.3 k\u03a9", "12.3k"},
    {"RoundingCarriesIntoTheNextPrefix", 999.7, R, "1 k\u03a9", "1k"},
    {"JustBelowAPowerOfTen", 1e-9 * (1 - 1e-12), C, "1 nF", "1n"},
    {"BelowOneOhm", 0.47, R, "470 m\u03a9", "470m"},
    {"BelowThePicoPrefix", 0.5e-12, C, "0.5 pF", "0.5p"},
    {"AboveTheGigaPrefix", 2.2e12, R, "2200 G\u03a9", "2200G"},
};

class Spelling : public testing::TestWithParam<SpellingCase> {};

TEST_P(Spelling, IsHowPeopleWriteTheValue) {
    // Non-fatal checks, so a failing Unicode spelling still lets the ASCII one be compared.
    const SpellingCase& c = GetParam();
    EXPECT_EQ(EngineeringValue(c.value, c.kind, UnitSigns::Unicode), c.unicode);
    EXPECT_EQ(EngineeringValue(c.value, c.kind, UnitSigns::Ascii), c.ascii);
}

INSTANTIATE_TEST_SUITE_P(EngineeringValue, Spelling, testing::ValuesIn(SpellingCases),
                         CaseName<SpellingCase>);

} // namespace
} // namespace crossover::circuit
