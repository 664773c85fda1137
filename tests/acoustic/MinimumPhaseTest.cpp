// The phase derived from a driver's level alone against the analytic phase of minimum-phase
// drivers whose corners lie two octaves or more inside the data, and against closed forms.

#include "acoustic/MinimumPhase.h"

#include "acoustic/DriverFile.h"
#include "acoustic/DriverResponse.h"
#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/support/CaseName.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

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

// A file over the widest span a driver file may hold, with more points than the direct sum
// takes, is found on a grid of bounded points (it took minutes on one of 96 points an octave):
// still exact for a constant slope, whose phase the grid's spacing does not change.
TEST(MinimumPhase, WidestSpanKeepsTheClosedFormOnABoundedGrid) {
    const double firstOrder = 20 * std::log10(2.0);
    std::vector<double> f, level;
    const int points = 3000;
    for (int k = 0; k < points; ++k) {
        const double decades = -300 + 600.0 * k / (points - 1);
        f.push_back(std::pow(10.0, decades));
        level.push_back(-0.1 * firstOrder * decades / std::log10(2.0));
    }
    const std::vector<double> phase = MinimumPhaseDegrees(f, level);
    for (const double p : phase) {
        ASSERT_NEAR(p, -0.1 * 90, 1e-6);
    }
}

// Every file the reader takes, up to its bounds, gives a finite level and phase anywhere.
TEST(MinimumPhase, AFileAtTheReadersBoundsGivesAFiniteResponse) {
    std::string rough;
    for (int k = 0; k < 3000; ++k) {
        char line[64];
        std::snprintf(line, sizeof line, "%.17g %s\n", std::pow(10.0, -300 + 600.0 * k / 2999),
                      k % 2 ? "1000 1e7" : "-1000 -1e7");
        rough += line;
    }
    const std::vector<std::pair<const char*, std::string>> files{
        {"the widest span", "1e-300 1000 1e7\n1e300 -1000 -1e7\n"},
        {"many rough points over the widest span", rough},
        {"two points barely apart", "1000 -1000 0\n1000.000000000001 1000 0\n"},
        {"one point", "1e300 1000 1e7\n"},
    };
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        const auto data = ReadDriverText(text);
        ASSERT_TRUE(data) << data.error();
        for (const PhaseSource source : {PhaseSource::Measured, PhaseSource::Minimum}) {
            const DriverResponse response(*data, source);
            for (const double at : {1e-300, 1e-2, 1000.0, 1e6, 1e300, data->frequencies.front(),
                                    data->frequencies.back()}) {
                const auto value = response.LevelAndPhaseAt(at);
                EXPECT_TRUE(std::isfinite(value.levelDb) && std::isfinite(value.phaseDeg)) << at;
            }
        }
    }
}

} // namespace
} // namespace crossover::acoustic
