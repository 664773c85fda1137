// The space of corners searched: the driver protection's limits where drivers of known closed
// form fall 10 dB, and every way the ranges and the corners given can leave nothing to search.

#include "optimise/SearchSpace.h"

#include "tests/support/CaseName.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string_view>

namespace crossover::optimise {
namespace {

using test_support::CaseName;
using test_support::PrintTo;

// Fourth-order Butterworth roll-offs, |H|^2 = 1 / (1 + x^8): flat in their pass band, so that
// their own level is 0 dB, and 10 dB down where x^8 = 9.
Complex ButterworthHighPass(double f, double corner) {
    return 1 / std::sqrt(1 + std::pow(corner / f, 8));
}
Complex ButterworthLowPass(double f, double corner) {
    return 1 / std::sqrt(1 + std::pow(f / corner, 8));
}

const Drivers SteepDrivers{
    [](double f) { return ButterworthHighPass(f, 1200); },
    [](double f) { return ButterworthHighPass(f, 200) * ButterworthLowPass(f, 5000); },
    [](double f) { return ButterworthLowPass(f, 2000); },
};

const std::array<FrequencyRange, 4> WholeRanges{{{40, 16e3}, {40, 16e3}, {40, 16e3}, {40, 16e3}}};
constexpr FrequencyRange Band{100, 10e3};

// A driver's own level: the mean of its level in dB, over the band, where it lies within 10 dB
// of its loudest, on a dense grid of its own (1000 points an octave).
double OwnLevelDb(const DriverFunction& driver) {
    const int n = static_cast<int>(1000 * std::log2(Band.highHz / Band.lowHz));
    std::vector<double> levels;
    for (int i = 0; i <= n; ++i) {
        levels.push_back(20 *
                         std::log10(std::abs(driver(Band.lowHz * std::pow(100.0, double(i) / n)))));
    }
    const double loudest = *std::max_element(levels.begin(), levels.end());
    double sum = 0;
    int count = 0;
    for (const double l : levels) {
        if (l >= loudest - 10) {
            sum += l, ++count;
        }
    }
    return sum / count;
}

TEST(SearchSpaceTest, ProtectionKeepsEachCornerAnOctaveInsideWhereItsDriverFallsTenDb) {
    const auto space = MakeCornerSpace({}, WholeRanges, SteepDrivers, Band, true);
    ASSERT_TRUE(space) << space.error();
    // Where 1 + x^8 reaches 10 dB below the driver's own level: x from the closed form.
    const auto tenDbDown = [](const DriverFunction& driver) {
        return std::pow(std::pow(10.0, (10 - OwnLevelDb(driver)) / 10) - 1, 1.0 / 8);
    };
    // A high-pass an octave above the lower point, a low-pass an octave below the upper.
    const std::array<double, 4> expected{
        2 * 1200 / tenDbDown(SteepDrivers[0]), 2 * 200 / tenDbDown(SteepDrivers[1]),
        5000 * tenDbDown(SteepDrivers[1]) / 2, 2000 * tenDbDown(SteepDrivers[2]) / 2};
    for (std::size_t s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        ASSERT_TRUE(space->protectionLimitsHz[s]);
        EXPECT_NEAR(*space->protectionLimitsHz[s] / expected[s], 1, 0.005);
        const bool highPass = s < 2;
        EXPECT_EQ(highPass ? space->ranges[s].lowHz : space->ranges[s].highHz,
                  *space->protectionLimitsHz[s]);
        EXPECT_EQ(highPass ? space->ranges[s].highHz : space->ranges[s].lowHz,
                  highPass ? 16e3 : 40);
    }
}

TEST(SearchSpaceTest, FlatDriversAndProtectionOffLeaveTheRangesAsGiven) {
    for (const bool protect : {false, true}) {
        const Drivers drivers = protect ? Drivers{} : SteepDrivers;
        const auto space = MakeCornerSpace({}, WholeRanges, drivers, Band, protect);
        ASSERT_TRUE(space) << space.error();
        for (std::size_t s = 0; s < 4; ++s) {
            EXPECT_FALSE(space->protectionLimitsHz[s]);
            EXPECT_EQ(space->ranges[s].lowHz, 40);
            EXPECT_EQ(space->ranges[s].highHz, 16e3);
        }
    }
}

TEST(SearchSpaceTest, ACornerGivenIsHeldAtItsValueEvenInsideTheProtection) {
    const auto space = MakeCornerSpace({std::nullopt, 250.0, std::nullopt, std::nullopt},
                                       WholeRanges, SteepDrivers, Band, true);
    ASSERT_TRUE(space) << space.error();
    EXPECT_TRUE(space->fixed[1]);
    EXPECT_EQ(space->ranges[1].lowHz, 250.0);
    EXPECT_EQ(space->ranges[1].highHz, 250.0);
    EXPECT_FALSE(space->protectionLimitsHz[1]);
}

struct RefusedCase {
    std::string_view name;
    std::array<std::optional<double>, 4> given;
    std::array<FrequencyRange, 4> ranges;
    std::string_view reason;
};

class RefusedSpaceTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedSpaceTest, SaysWhyInOneLine) {
    const RefusedCase& c = GetParam();
    const auto space = MakeCornerSpace(c.given, c.ranges, SteepDrivers, Band, true);
    ASSERT_FALSE(space);
    EXPECT_NE(space.error().find(c.reason), std::string::npos) << space.error();
    EXPECT_EQ(space.error().find('\n'), std::string::npos);
}

const RefusedCase RefusedCases[] = {
    {"empty_range", {}, {{{8e3, 2e3}, {40, 16e3}, {40, 16e3}, {40, 16e3}}}, "holds no frequency"},
    {"crossed_corners_given", {std::nullopt, 3000.0, 1000.0, std::nullopt}, WholeRanges, "crossed"},
    {"equal_corners_given", {2000.0, 2000.0, std::nullopt, std::nullopt}, WholeRanges, "crossed"},
    {"ranges_too_narrow_for_the_order",
     {},
     {{{40, 16e3}, {5e3, 8e3}, {1e3, 4e3}, {40, 16e3}}},
     "order of a three-way"},
    {"protection_leaves_nothing",
     {},
     {{{200, 800}, {40, 16e3}, {40, 16e3}, {40, 16e3}}},
     "driver protection"},
};
INSTANTIATE_TEST_SUITE_P(Spaces, RefusedSpaceTest, testing::ValuesIn(RefusedCases),
                         CaseName<RefusedCase>);

TEST(SearchSpaceTest, TheOrderOfAThreeWayLetsOutputsOverlapButNotCross) {
    // high, mid-high, mid-low, low
    EXPECT_TRUE(InOrder({3000, 300, 3000, 300}));
    EXPECT_TRUE(
        InOrder({2000, 300, 3000, 500})); // the high output's high-pass below the mid's low-pass
    EXPECT_FALSE(InOrder({3000, 300, 3000, 3000})); // low-pass at the mid's low-pass
    EXPECT_FALSE(InOrder({250, 300, 3000, 300}));   // high-pass below the mid's high-pass
    EXPECT_FALSE(InOrder({3000, 3000, 300, 300}));  // the mid-range's own corners crossed
}

} // namespace
} // namespace crossover::optimise
