// The phase derived from a driver's level alone against the analytic phase of minimum-phase
// drivers whose corners lie two octaves or more inside the data, and against closed forms.

#include "acoustic/MinimumPhase.h"

#include "acoustic/DriverFile.h"
#include "acoustic/DriverResponse.h"
#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/support/CaseName.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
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
    const base::Checked<DriverData> data = ReadDriverText(FrdText(driver, false));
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

// The Bode sum taken directly over every pair of points, the level linear in log frequency
// between them and the end octaves' slopes beyond: m^2 terms, each segment's kernel integrated in
// closed form. The reference the grid and its FFT are held to.
namespace direct {

constexpr double Pi = std::numbers::pi;

// Integral from 0 to x of ln coth(t / 2) dt: near 0 from its series, beyond from
// ln coth(t / 2) = 2 sum over odd k of exp(-k t) / k, whose whole integral is pi^2 / 4.
double KernelIntegral(double x) {
    if (x < 0) {
        return -KernelIntegral(-x);
    }
    if (x == 0) {
        return 0;
    }
    if (x < 0.5) {
        const double x2 = x * x;
        const double series =
            x * x2 *
            (-1.0 / 36 + x2 * (7.0 / 7200 + x2 * (-62.0 / 1270080 + x2 * (127.0 / 43545600))));
        return x - x * std::log(x / 2) - series;
    }
    double tail = 0;
    for (int k = 1; k < 400; k += 2) {
        const double term = std::exp(-k * x) / (static_cast<double>(k) * k);
        tail += term;
        if (term < 1e-18) {
            break;
        }
    }
    return Pi * Pi / 4 - 2 * tail;
}

std::vector<double> MinimumPhaseDegrees(const std::vector<double>& f,
                                        const std::vector<double>& levelDb) {
    const std::size_t n = f.size();
    const double nepersPerDb = std::numbers::ln10 / 20;
    const EndSlopes ends = EndOctaveSlopes(f, levelDb);
    const double below = ends.belowDbPerOctave * nepersPerDb / std::numbers::ln2;
    const double above = ends.aboveDbPerOctave * nepersPerDb / std::numbers::ln2;
    std::vector<double> phase(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double ui = std::log(f[i]);
        double sum = below * (KernelIntegral(std::log(f[0]) - ui) + Pi * Pi / 4) +
                     above * (Pi * Pi / 4 - KernelIntegral(std::log(f[n - 1]) - ui));
        for (std::size_t j = 0; j + 1 < n; ++j) {
            const double u0 = std::log(f[j]) - ui;
            const double u1 = std::log(f[j + 1]) - ui;
            const double slope = (levelDb[j + 1] - levelDb[j]) * nepersPerDb / (u1 - u0);
            sum += slope * (KernelIntegral(u1) - KernelIntegral(u0));
        }
        phase[i] = sum / Pi * 180 / Pi;
    }
    return phase;
}

} // namespace direct

// Spacings a file may have, from 10 Hz to 40 kHz unless said.
std::vector<double> EvenInLog(int pointsPerOctave) {
    return test_support::FileFrequencies(pointsPerOctave);
}

// 1/48 octave, each point moved by up to 40% of a step, deterministically.
std::vector<double> Uneven() {
    std::vector<double> f = test_support::FileFrequencies(48);
    for (std::size_t i = 1; i + 1 < f.size(); ++i) {
        const double shift = 0.4 * std::sin(static_cast<double>(i) * 2.39996);
        f[i] *= std::exp2(shift / 48);
    }
    return f;
}

// Every 10 Hz from 20 Hz to 20 kHz, as a transform's bins: far denser than the grid at the top.
std::vector<double> EvenInFrequency() {
    std::vector<double> f;
    for (double at = 20; at <= 20e3; at += 10) {
        f.push_back(at);
    }
    return f;
}

struct ReferenceCase {
    const char* name;
    std::vector<double> (*frequencies)();
    std::function<double(double)> levelDb;
    double toleranceDeg;
};

double TweeterAtSixtyDegrees(double f) {
    return 20 * std::log10(
                    std::abs(test_support::PistonPressure(test_support::Tweeter(), 0.013, 60, f)));
}

// The phase on the grid against the direct sum over the file's own points, over the whole file,
// in degrees: a level even in log frequency lies on the grid (1e-4, only the kink at the last
// point, 40 kHz, falls between its points: 0.05 beside a piston's nulls, where the phase turns
// fastest); any other is taken at 1/96 octave or finer, or as finely as its own points.
TEST(MinimumPhase, AgreesWithTheDirectSumOverEveryPair) {
    const ReferenceCase cases[] = {
        {"tweeter at 1/24 octave", [] { return EvenInLog(24); },
         [](double f) { return test_support::Tweeter().LevelDb(f); }, 1e-4},
        {"woofer at 1/48 octave", [] { return EvenInLog(48); },
         [](double f) { return test_support::Woofer().LevelDb(f); }, 1e-4},
        {"piston at 60 degrees, its nulls, at 1/48 octave", [] { return EvenInLog(48); },
         TweeterAtSixtyDegrees, 0.05},
        {"mid-range unevenly spaced", Uneven,
         [](double f) { return test_support::MidRange().LevelDb(f); }, 0.01},
        {"woofer every 10 Hz", EvenInFrequency,
         [](double f) { return test_support::Woofer().LevelDb(f); }, 0.005},
    };
    for (const ReferenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> f = c.frequencies();
        std::vector<double> level;
        for (const double at : f) {
            level.push_back(c.levelDb(at));
        }
        const std::vector<double> fast = MinimumPhaseDegrees(f, level);
        const std::vector<double> reference = direct::MinimumPhaseDegrees(f, level);
        ASSERT_EQ(fast.size(), f.size());
        double worst = 0;
        for (std::size_t i = 0; i < f.size(); ++i) {
            worst = std::max(worst, std::abs(fast[i] - reference[i]));
        }
        EXPECT_LT(worst, c.toleranceDeg);
    }
}

// A third-order Butterworth high-pass is minimum phase: the phase its level alone gives is its
// own, 270 - atan(w) - atan2(w, 1 - w^2) degrees at w = f / corner, from both the grid and the
// direct sum, its corner more than nine octaves inside the data at either end.
TEST(MinimumPhase, ButterworthHighPassGivesItsOwnPhase) {
    const double corner = 1000;
    std::vector<double> f, level;
    for (int k = 0; k <= 20 * 24; ++k) {
        f.push_back(std::exp2(k / 24.0));
        const double w = f.back() / corner;
        level.push_back(10 * std::log10(std::pow(w, 6) / (1 + std::pow(w, 6))));
    }
    const std::vector<double> fast = MinimumPhaseDegrees(f, level);
    const std::vector<double> reference = direct::MinimumPhaseDegrees(f, level);
    double worstFast = 0;
    double worstReference = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] < 20 || f[i] > 20e3) {
            continue;
        }
        const double w = f[i] / corner;
        const double exact =
            270 - (std::atan(w) + std::atan2(w, 1 - w * w)) * 180 / std::numbers::pi;
        worstFast = std::max(worstFast, std::abs(fast[i] - exact));
        worstReference = std::max(worstReference, std::abs(reference[i] - exact));
    }
    EXPECT_LT(worstFast, 0.02);
    EXPECT_LT(worstReference, 0.02);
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

// Closer points than the reader takes, as another caller may give them: points a step of a
// double apart, whose logarithms may be one number, give a finite phase, and at once.
TEST(MinimumPhase, PointsADoubleApartGiveAFinitePhase) {
    for (const auto& [first, count] : {std::pair{1e299, 3}, std::pair{1.0, 1000}}) {
        std::vector<double> f, level;
        double at = first;
        for (int k = 0; k < count; ++k) {
            f.push_back(at);
            level.push_back(k % 2 ? 1000 : -1000);
            at = std::nextafter(at, 2 * at);
        }
        for (const double p : MinimumPhaseDegrees(f, level)) {
            ASSERT_TRUE(std::isfinite(p)) << first;
        }
    }
}

} // namespace
} // namespace crossover::acoustic
