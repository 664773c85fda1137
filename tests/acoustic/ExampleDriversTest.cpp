// The drivers shipped under examples/ are the analytic ones, read by the project's own reader:
// every point within the rounding of the file of the analytic level and phase.

#include "acoustic/DriverFile.h"
#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/support/CaseName.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

namespace crossover::acoustic {
namespace {

using test_support::CaseName;
using test_support::PrintTo;

struct ExampleCase {
    const char* name;
    const char* file;
    // A function rather than a driver, so the table can be filled at static initialization without
    // building one; the driver is made when the test first calls it.
    const test_support::SyntheticDriver& (*driver)();
    bool withPhase;
};

class ExampleDriversTest : public testing::TestWithParam<ExampleCase> {};

TEST_P(ExampleDriversTest, AreTheAnalyticDrivers) {
    const ExampleCase& c = GetParam();
    const auto data = ReadDriverFile(std::filesystem::path(VIRIR_SOURCE_DIR) / "examples" / c.file);
    ASSERT_TRUE(data) << data.error();
    // These two checks stop the test before the loop: phasesDeg is indexed only when a phase is
    // known to be there, and a file with missing points cannot pass by having fewer to compare.
    ASSERT_EQ(data->HasPhase(), c.withPhase);
    ASSERT_EQ(data->frequencies.size(), test_support::FileFrequencies().size());
    EXPECT_NEAR(data->frequencies.front(), test_support::FileLowestHz, 1e-6);
    EXPECT_NEAR(data->frequencies.back(), test_support::FileHighestHz, 1e-3);
    const test_support::SyntheticDriver& driver = c.driver();
    for (std::size_t i = 0; i < data->frequencies.size(); ++i) {
        const double f = data->frequencies[i];
        // FrdText writes levels with five decimals, an error of at most 0.000005 dB, so 1e-4
        // leaves room for the rounding of the frequency too.
        EXPECT_NEAR(data->levelsDb[i], driver.LevelDb(f), 1e-4) << f;
        if (c.withPhase) {
            // Phases are compared round the circle: 179.99999 against -179.99999 differs by
            // 359.99998, which the remainder turns into -0.00002.
            EXPECT_NEAR(std::remainder(data->phasesDeg[i] - driver.PhaseDeg(f), 360), 0, 1e-4) << f;
        }
    }
}

// Each driver appears twice, and the level-only rows also prove that their files carry no phase.
const ExampleCase ExampleCases[] = {
    {"Woofer", "woofer.frd", test_support::Woofer, true},
    {"WooferLevel", "woofer-level.frd", test_support::Woofer, false},
    {"MidRange", "midrange.frd", test_support::MidRange, true},
    {"MidRangeLevel", "midrange-level.frd", test_support::MidRange, false},
    {"Tweeter", "tweeter.frd", test_support::Tweeter, true},
    {"TweeterLevel", "tweeter-level.frd", test_support::Tweeter, false},
};

INSTANTIATE_TEST_SUITE_P(Examples, ExampleDriversTest, testing::ValuesIn(ExampleCases),
                         CaseName<ExampleCase>);

} // namespace
} // namespace crossover::acoustic
