// The axes' ticks and the frequency labels of the marks.

#include "plot/AxisTicks.h"

#include "tests/support/CaseName.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string_view>

namespace crossover::test_support {
namespace {

using test_support::PrintTo;

// One row of the label table. The name becomes the test's suffix, so it must be unique and hold
// only letters, digits and underscores.
struct LabelCase {
    std::string_view name;
    double hertz;
    const char* label;
};

// Rounding to three digits has to come before the unit and the decimals are chosen: 999.7 rounds
// to 1000 and so reads 1.00 kHz, not 1000 Hz, and 9996 reads 10.0 kHz, not 10.00 kHz. Zero and NaN
// have no place on a logarithmic axis and give an empty label.
const LabelCase LabelCases[] = {
    {"kilohertz", 2994.6, "2.99 kHz"},
    {"hundreds", 300, "300 Hz"},
    {"tens", 31.623, "31.6 Hz"},
    {"lowest", 10, "10.0 Hz"},
    {"rounds_into_kilohertz", 999.7, "1.00 kHz"},
    {"rounds_into_the_next_decade", 9996, "10.0 kHz"},
    {"twenty_kilohertz", 20'000, "20.0 kHz"},
    {"highest", 100'000, "100 kHz"},
    {"rounds_half_up", 1235.1, "1.24 kHz"},
    {"zero", 0, ""},
    {"not_a_number", std::nan(""), ""},
};

class FrequencyLabel : public testing::TestWithParam<LabelCase> {};

TEST_P(FrequencyLabel, HasThreeSignificantDigits) {
    const LabelCase& c = GetParam();
    EXPECT_EQ(plot::FrequencyLabel(c.hertz), QString::fromUtf8(c.label));
}

INSTANTIATE_TEST_SUITE_P(AxisTicks, FrequencyLabel, testing::ValuesIn(LabelCases),
                         CaseName<LabelCase>);

TEST(FrequencyTicks, AreOneTwoAndFiveTimesEachDecade) {
    const std::vector<std::pair<double, QString>> expected{
        {10, "10"},      {20, "20"},      {50, "50"},       {100, "100"}, {200, "200"},
        {500, "500"},    {1000, "1k"},    {2000, "2k"},     {5000, "5k"}, {10'000, "10k"},
        {20'000, "20k"}, {50'000, "50k"}, {100'000, "100k"}};
    // Values are compared exactly, without a tolerance, so a tick that drifts by a rounding error
    // fails here as a wrong label does.
    std::vector<std::pair<double, QString>> ticks;
    for (const plot::Tick& tick : plot::FrequencyTicks()) {
        ticks.emplace_back(tick.value, tick.label);
    }
    EXPECT_EQ(ticks, expected);
}

// A range of its own: the multiples within it, the ends as lines even off a multiple.
TEST(FrequencyTicks, KeepWithinTheRangeGiven) {
    std::vector<double> ticks;
    for (const plot::Tick& tick : plot::FrequencyTicks({300, 3000})) {
        ticks.push_back(tick.value);
    }
    // 300 and 3000 bound the range but are not 1, 2 or 5 times a decade, so ticks, unlike grid
    // lines, leave them out.
    EXPECT_EQ(ticks, (std::vector<double>{500, 1000, 2000}));
    const std::vector<plot::Tick> wide = plot::FrequencyTicks({1, 2e6});
    ASSERT_FALSE(wide.empty());
    EXPECT_EQ(wide.front().label, QString("1"));
    EXPECT_EQ(wide.back().label, QString("2M"));
    // 3000 is both a multiple and the upper end, and must appear once.
    EXPECT_EQ(plot::FrequencyGridLines({250, 3000}),
              (std::vector<double>{250, 300, 400, 500, 600, 700, 800, 900, 1000, 2000, 3000}));
}

TEST(FrequencyGridLines, AreEveryWholeMultipleOfEachDecade) {
    const std::vector<double> lines = plot::FrequencyGridLines();
    // Four decades from 10 Hz to 100 kHz with nine lines each, and the closing line at 100 kHz.
    ASSERT_EQ(lines.size(), 4u * 9 + 1);
    EXPECT_EQ(lines.front(), 10);
    EXPECT_EQ(lines.back(), 100'000);
    for (double hertz : lines) {
        // The small addition keeps a logarithm that falls a hair short of a whole number in its
        // own decade, so that 1000 Hz counts as 1 times 1000 and not as 10 times 100.
        const double decade = std::pow(10.0, std::floor(std::log10(hertz) + 1e-12));
        const double multiple = hertz / decade;
        EXPECT_NEAR(multiple, std::round(multiple), 1e-9) << hertz;
    }
}

struct LinearCase {
    std::string_view name;
    plot::Range range;
    double length;  // pixels
    double spacing; // the least pixels between ticks
    std::vector<double> steps;
    std::vector<double> expected;
};

// Candidate steps in rising order, from which the finest that keeps the spacing is wanted.
const std::vector<double> DbSteps{1, 2, 3, 6, 10, 12, 20, 30, 60};

const LinearCase LinearCases[] = {
    {"level_panel",
     {-60, 6},
     414,
     26,
     DbSteps,
     {-60, -54, -48, -42, -36, -30, -24, -18, -12, -6, 0, 6}},
    {"short_level_panel", {-60, 6}, 160, 26, DbSteps, {-60, -48, -36, -24, -12, 0}},
    {"narrow_range", {-3, 1}, 400, 26, DbSteps, {-3, -2, -1, 0, 1}},
    {"phase_turn",
     {-180, 180},
     254,
     26,
     {5, 10, 15, 30, 45, 90, 180, 360},
     {-180, -135, -90, -45, 0, 45, 90, 135, 180}},
    {"largest_step_when_none_fits", {-60, 6}, 20, 26, DbSteps, {-60, 0}},
};

class LinearTicks : public testing::TestWithParam<LinearCase> {};

TEST_P(LinearTicks, UseTheFinestStepThatFits) {
    const LinearCase& c = GetParam();
    std::vector<double> values;
    for (const plot::Tick& tick : plot::LinearTicks(c.range, c.length, c.spacing, c.steps)) {
        values.push_back(tick.value);
    }
    EXPECT_EQ(values, c.expected);
}

INSTANTIATE_TEST_SUITE_P(AxisTicks, LinearTicks, testing::ValuesIn(LinearCases),
                         CaseName<LinearCase>);

TEST(LinearTicks, WriteNegativeValuesWithAMinusSign) {
    const auto ticks = plot::LinearTicks({-12, 0}, 100, 10, {6});
    ASSERT_EQ(ticks.size(), 3u);
    // The sign is U+2212, the true minus, not the ASCII hyphen that plain number formatting gives.
    EXPECT_EQ(ticks[0].label, QString::fromUtf8("\u221212"));
    EXPECT_EQ(ticks[2].label, u"0");
}

} // namespace
} // namespace crossover::test_support
