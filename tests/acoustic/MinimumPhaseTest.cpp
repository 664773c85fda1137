// The phase derived from a driver's level alone against the analytic phase of minimum-phase
// drivers whose corners lie two octaves or more inside the data, and against closed forms.

#include "acoustic/MinimumPhase.h"

#include "acoustic/DriverResponse.h"
#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/support/CaseName.h"

#include <cmath>
#include <gtest/gtest.h>

namespace crossover::acoustic {
namespace {

using test_support::CaseName;
using test_support::PrintTo;
using test_support::SyntheticDriver;

// The difference of two phases in degrees, the shorter way round.
double PhaseDifference(double a, double b) {
    return std::remainder(a - b, 360.0);
}

struct DriverCase {
    const char* name;
    const SyntheticDriver& (*driver)();
};

class DerivedPhaseTest : public testing::TestWithParam<DriverCase> {};

// The goal: within 1 degree from 100 Hz to 10 kHz, aimed at 0.5 degree.
TEST_P(DerivedPhaseTest, MatchesTheAnalyticPhaseInTheBand) {
    const SyntheticDriver& driver = GetParam().driver();
    const circuit::Checked<DriverData> data = ReadDriverText(FrdText(driver, false));
    ASSERT_TRUE(data) << data.error();
    const DriverResponse response(*data, PhaseSource::Minimum);
    ASSERT_EQ(response.Phase(), PhaseSource::Minimum);
    double worst = 0;
    for (double f = 100; f <= 10e3; f *= std::pow(10.0, 1.0 / 100)) {
        worst =
            std::max(worst, std::abs(PhaseDifference(response.PhaseDegAt(f), driver.PhaseDeg(f))));
    }
    EXPECT_LT(worst, 0.5) << driver.name;
}

const DriverCase DriverCases[] = {
    {"Woofer", test_support::Woofer},
    {"MidRange", test_support::MidRange},
    {"Tweeter", test_support::Tweeter},
};

INSTANTIATE_TEST_SUITE_P(Drivers, DerivedPhaseTest, testing::ValuesIn(DriverCases),
                         CaseName<DriverCase>);

// A level that changes at a constant slope everywhere has the phase slope / (20 log10(2) dB per
// octave) times 90 degrees: -90 for an integrator, +180 for a rising 12 dB/octave.
TEST(MinimumPhase, ConstantSlopeGivesItsClosedForm) {
    const double firstOrder = 20 * std::log10(2.0);
    for (const double dbPerOctave : {-firstOrder, 2 * firstOrder, -3 * firstOrder, 1.0}) {
        std::vector<double> f, level;
        for (int k = 0; k <= 40; ++k) {
            f.push_back(100 * std::exp2(k / 8.0));
            level.push_back(dbPerOctave * k / 8.0);
        }
        const std::vector<double> phase = MinimumPhaseDegrees(f, level);
        for (const double p : phase) {
            EXPECT_NEAR(p, dbPerOctave / firstOrder * 90, 1e-6) << dbPerOctave;
        }
    }
}

// A file so dense that the phase is found on a coarser grid and interpolated back keeps the
// accuracy of a file at 1/24 octave.
TEST(MinimumPhase, DenseFileKeepsItsAccuracy) {
    const SyntheticDriver& driver = test_support::Tweeter();
    std::vector<double> f, level;
    for (int k = 0; k <= 12 * 400; ++k) {
        f.push_back(10 * std::exp2(k / 400.0));
        level.push_back(driver.LevelDb(f.back()));
    }
    const std::vector<double> phase = MinimumPhaseDegrees(f, level);
    double worst = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] >= 100 && f[i] <= 10e3) {
            worst = std::max(worst, std::abs(PhaseDifference(phase[i], driver.PhaseDeg(f[i]))));
        }
    }
    EXPECT_LT(worst, 0.5);
}

} // namespace
} // namespace crossover::acoustic
