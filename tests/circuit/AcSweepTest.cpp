// The sweep lies where SPICE's ".ac dec" puts its points: from the lowest frequency in steps of
// a tenth of a decade over the points a decade, up to the first at or above the highest.

#include "circuit/AcSweep.h"

#include <cmath>
#include <gtest/gtest.h>

namespace crossover::circuit {
namespace {

TEST(AcSweep, StepsFromTheLowestToTheFirstPointAtOrAboveTheHighest) {
    struct Case {
        const char* name;
        AcSweep sweep;
        std::size_t points;
        double lastHz;
    };
    const Case cases[] = {
        {"FourWholeDecades", {20, 10, 1e5}, 81, 1e5},
        {"OneAPerDecade", {1, 100, 1e6}, 5, 1e6},
        {"EndOffTheGrid", {7, 33.3, 20e3}, 21, 33.3 * std::pow(10.0, 20.0 / 7)},
        {"EndJustAboveAPoint", {10, 1, 100.01}, 22, std::pow(10.0, 2.1)},
        {"EndWithinTheFirstStep", {1, 10, 11}, 2, 100},
    };
    for (const Case& c : cases) {
        const std::vector<double> frequencies = SweepFrequencies(c.sweep);
        ASSERT_EQ(frequencies.size(), c.points) << c.name;
        EXPECT_EQ(StepCount(c.sweep) + 1, static_cast<int>(c.points)) << c.name;
        EXPECT_EQ(frequencies.front(), c.sweep.fromHz) << c.name;
        EXPECT_NEAR(frequencies.back(), c.lastHz, 1e-12 * c.lastHz) << c.name;
        const double step = std::pow(10.0, 1.0 / c.sweep.pointsPerDecade);
        for (std::size_t i = 1; i < frequencies.size(); ++i) {
            EXPECT_NEAR(frequencies[i] / frequencies[i - 1], step, 1e-6) << c.name << " " << i;
        }
    }
}

} // namespace
} // namespace crossover::circuit
