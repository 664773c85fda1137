/*
 * Checks what EvaluateSection gives for the text of a frequency: five rows, each with a rendered
 * text and a single-precision value. The table drives one parameterised test, which passes a
 * case's text through Evaluate and compares the five texts at once for both section kinds of a
 * pair. The tests after it call EvaluateSection directly where the value itself matters, since
 * seven shown digits cannot tell neighbouring singles apart. The last test covers the decimal
 * separator, which changes the output but not how the input is read.
 */
#include "calc/EvaluateSection.h"

#include "tests/support/CaseName.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace crossover::calc {
namespace {

// Found by gtest through the cases' own namespace.
using test_support::CaseName;
using test_support::PrintTo;

using Texts = std::array<std::string, RowsPerSection>;

// These two kinds must give identical rows, so one table case covers both; LowPass pairs the other
// two in the same way.
std::vector<SectionKind> HighPass() {
    return {SectionKind::High, SectionKind::MidHigh};
}
std::vector<SectionKind> LowPass() {
    return {SectionKind::MidLow, SectionKind::Low};
}

// Keeps the texts and drops the values, so that a whole section compares in one expectation and a
// failure shows the five rows together.
Texts Evaluate(SectionKind kind, const std::string& text, const char* separator = ".") {
    const SectionResult result = EvaluateSection(kind, text, separator);
    Texts texts;
    for (std::size_t i = 0; i < RowsPerSection; ++i) {
        texts[i] = result[i].text;
    }
    return texts;
}

struct SectionCase {
    const char* name;
    // Each kind listed is evaluated on its own and must match the same expected texts.
    std::vector<SectionKind> kinds;
    std::string text;
    Texts expected; // in row order
};

// The largest single, about 3.4028235e38, cut to seven significant digits and filled up with
// zeros: the longest text before a row turns to "overflow".
constexpr const char* Max = "340282300000000000000000000000000000000.";

// Frequency-dependent rows are a constant divided by the frequency: 517660000 / 300 shows as
// 1725533. At most seven significant digits appear, with up to three decimals in the R rows and
// eight in the C rows; a zero leaves the bare separator. At 9 the single nearest 40740000 / 9 is
// 4526666.5, and the tie goes up to 4526667. Input that is not above zero blanks even the constant
// rows, and 1e-999 counts as zero, whereas 1e999 blanks only the quotients. The limit cases
// straddle the point where a quotient rounds past the largest single.
const SectionCase SectionCases[] = {
    // High and MidHigh rows: C or Cm, C1 or C5, R1 or R5, R2 or R6, R3 or R7.
    {"HighPass1000", HighPass(), "1000", {".0015915", ".000796", "517660.", "40740.", "47420."}},
    {"HighPass300", HighPass(), "300", {".0015915", ".000796", "1725533.", "135800.", "158066.7"}},
    {"HighPass3", HighPass(), "3", {".0015915", ".000796", "172553300.", "13580000.", "15806670."}},
    {"HighPass7000000", HighPass(), "7000000", {".0015915", ".000796", "73.951", "5.82", "6.774"}},
    {"HighPass1e12", HighPass(), "1e12", {".0015915", ".000796", ".001", ".", "."}},
    {"HighPassTieAt9",
     HighPass(),
     "9",
     {".0015915", ".000796", "57517780.", "4526667.", "5268889."}},
    {"HighPassEmpty", HighPass(), "", {".", ".", ".", ".", "."}},
    {"HighPassZero", HighPass(), "0", {".", ".", ".", ".", "."}},
    {"HighPassNegative", HighPass(), "-50", {".", ".", ".", ".", "."}},
    {"HighPassLetters", HighPass(), "abc", {".", ".", ".", ".", "."}},
    {"HighPassBeyondDouble", HighPass(), "1e999", {".0015915", ".000796", ".", ".", "."}},
    {"HighPassBelowDouble", HighPass(), "1e-999", {".", ".", ".", ".", "."}},
    {"HighPassR1AtLimit",
     HighPass(),
     "1.521266059453925e-30",
     {".0015915", ".000796", "overflow", "26780330000000000000000000000000000000.",
      "31171400000000000000000000000000000000."}},
    {"HighPassR1BelowLimit",
     HighPass(),
     "1.5212660594539251e-30",
     {".0015915", ".000796", Max, "26780330000000000000000000000000000000.",
      "31171400000000000000000000000000000000."}},
    {"HighPassR2AtLimit",
     HighPass(),
     "1.197241031993063e-31",
     {".0015915", ".000796", "overflow", "overflow", "overflow"}},
    {"HighPassR3AtLimit",
     HighPass(),
     "1.3935485944308064e-31",
     {".0015915", ".000796", "overflow", "292347200000000000000000000000000000000.", "overflow"}},

    // MidLow and Low rows: C7 or C3, Rm or R, C8 or C4, C6 or C2, R8 or R4.
    {"LowPass1000", LowPass(), "1000", {".039077", "10000.", ".033564", ".0030735", "20000."}},
    {"LowPass300", LowPass(), "300", {".1302567", "10000.", ".11188", ".010245", "20000."}},
    {"LowPass3", LowPass(), "3", {"13.02567", "10000.", "11.188", "1.0245", "20000."}},
    {"LowPass7000000",
     LowPass(),
     "7000000",
     {".00000558", "10000.", ".00000479", ".00000044", "20000."}},
    {"LowPass1e12", LowPass(), "1e12", {".", "10000.", ".", ".", "20000."}},
    {"LowPassVerySmall",
     LowPass(),
     "1e-20",
     {"3907700000000000000000.", "10000.", "3356400000000000000000.", "307350000000000000000.",
      "20000."}},
    {"LowPassEmpty", LowPass(), "", {".", ".", ".", ".", "."}},
    {"LowPassZero", LowPass(), "0", {".", ".", ".", ".", "."}},
    {"LowPassNegative", LowPass(), "-50", {".", ".", ".", ".", "."}},
    {"LowPassLetters", LowPass(), "abc", {".", ".", ".", ".", "."}},
    {"LowPassBeyondDouble", LowPass(), "1e999", {".", "10000.", ".", ".", "20000."}},
    {"LowPassC3AtLimit",
     LowPass(),
     "1.1483698529011517e-37",
     {"overflow", "10000.", "292275200000000000000000000000000000000.",
      "26764030000000000000000000000000000000.", "20000."}},
    {"LowPassC3BelowLimit",
     LowPass(),
     "1.1483698529011519e-37",
     {Max, "10000.", "292275200000000000000000000000000000000.",
      "26764030000000000000000000000000000000.", "20000."}},
    {"LowPassC2AtLimit",
     LowPass(),
     "9.032204987311436e-39",
     {"overflow", "10000.", "overflow", "overflow", "20000."}},
    {"LowPassC2BelowLimit",
     LowPass(),
     "9.032204987311437e-39",
     {"overflow", "10000.", "overflow", Max, "20000."}},
};

class EvaluateSectionTest : public testing::TestWithParam<SectionCase> {};

TEST_P(EvaluateSectionTest, RendersEveryRow) {
    const SectionCase& c = GetParam();
    // An expectation rather than an assertion, so a mismatch in the first kind does not hide one
    // in the second; the message tells which kind failed.
    for (const SectionKind kind : c.kinds) {
        EXPECT_EQ(Evaluate(kind, c.text), c.expected)
            << "section " << static_cast<int>(kind) << ", text \"" << c.text << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(BoxTexts, EvaluateSectionTest, testing::ValuesIn(SectionCases),
                         CaseName<SectionCase>);

TEST(EvaluateSectionValues, HeldAsTheNearestSingle) {
    const SectionResult high = EvaluateSection(SectionKind::High, "300");
    EXPECT_EQ(high[0].value, 0.0015915000112727284F);
    // Widening a single to double is exact, so this compares the stored value digit for digit and
    // shows the error that 0.0015915 takes on when narrowed.
    EXPECT_EQ(static_cast<double>(high[0].value), 0.0015915000112727284);
    EXPECT_EQ(static_cast<double>(high[1].value), 0.0007960000075399876);
    // 517660000 / 300 is 1725533.33..., and singles of this size lie 0.125 apart, so .375 is the
    // nearest.
    EXPECT_EQ(static_cast<double>(high[2].value), 1725533.375);
    EXPECT_EQ(static_cast<double>(high[4].value), 158066.671875);

    const SectionResult low = EvaluateSection(SectionKind::Low, "300");
    EXPECT_EQ(static_cast<double>(low[0].value), 0.13025666773319244);
    // 3.0734999999999997 is the double that 0.006147 x 500 yields; the division is done in double
    // and narrowed once at the end.
    EXPECT_EQ(static_cast<double>(low[3].value),
              static_cast<double>(static_cast<float>(3.0734999999999997 / 300)));
    EXPECT_EQ(low[1].value, 10000.0F);
    EXPECT_EQ(low[4].value, 20000.0F);
}

TEST(EvaluateSectionValues, CoefficientIsTheDoubleProductNotTheDecimal) {
    // 0.006147 x 500 is one unit in the last place below the double nearest 3.0735; at this
    // frequency the two quotients narrow to different singles.
    const double frequency = 3.0734987176364053;
    // Both quotients lie next to 1 + 3.5 x 2^-23, midway between two neighbouring singles, so a
    // difference in the last place of the coefficient decides which way the narrowing goes.
    const auto product = static_cast<float>(0.006147 * 500 / frequency);
    // Guards the test itself: if both coefficients narrowed to the same single, the checks below
    // would pass with either one.
    ASSERT_NE(product, static_cast<float>(3.0735 / frequency));
    EXPECT_EQ(EvaluateSection(SectionKind::Low, "3.0734987176364053")[3].value, product);
    EXPECT_EQ(EvaluateSection(SectionKind::MidLow, "3.0734987176364053")[3].value, product);
}

TEST(EvaluateSectionValues, OverflowRowIsInfiniteAndOthersKeepTheirValues) {
    const SectionResult result = EvaluateSection(SectionKind::High, "1e-30");
    // 517660000 / 1e-30 is about 5.2e38, beyond the largest single, while 40740000 / 1e-30 is
    // about 4.1e37 and still fits.
    EXPECT_TRUE(std::isinf(result[2].value));
    EXPECT_EQ(result[3].value, static_cast<float>(40740000 / 1e-30));
    // This row does not depend on the frequency, so the overflow beside it leaves it alone.
    EXPECT_EQ(result[0].value, 0.0015915F);
}

TEST(EvaluateSectionSeparator, CommaSeparator) {
    EXPECT_EQ(Evaluate(SectionKind::Low, "300", ","),
              (Texts{",1302567", "10000,", ",11188", ",010245", "20000,"}));
    // With no frequency the bare separator is left, and it too must be the comma.
    EXPECT_EQ(Evaluate(SectionKind::High, "", ","), (Texts{",", ",", ",", ",", ","}));
    // The box itself accepts only the point.
    EXPECT_EQ(Evaluate(SectionKind::High, "1,5", ",")[2], "517660000,");
}

} // namespace
} // namespace crossover::calc
