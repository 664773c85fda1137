// The curves off axis against the standard's definitions worked out here on their own: on hand-
// made sets whose answer is known, on analytic pistons read back from their polar files, and the
// drivers' positions against the geometry of their paths.

#include "acoustic/Spinorama.h"

#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/support/ScratchFolder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <numbers>

namespace crossover::acoustic {
namespace {

using circuit::Output;

// The standard's table of sound-power weights, 0 (or 180) to 90 degrees off axis.
const double PublishedWeights[] = {0.000604486, 0.004730189, 0.008955027, 0.012387354, 0.014989611,
                                   0.016868154, 0.018165962, 0.019006744, 0.019477787, 0.019629373};

TEST(SpinoramaWeights, AreTheStandardsTableByAngleOffAxisOverTheSumUsed) {
    // Each of the 70 directions counted once: 0 and 180 once each, 90 four times, the others
    // eight times (four directions each side of 90).
    double used = PublishedWeights[0] * 2 + PublishedWeights[9] * 4;
    for (int k = 1; k < 9; ++k) {
        used += PublishedWeights[k] * 8;
    }
    const auto& directions = SpinDirections();
    std::map<std::pair<int, int>, int> seen;
    for (std::size_t i = 0; i < DirectionCount; ++i) {
        const int angle = static_cast<int>(std::lround(directions[i].angleDeg));
        ++seen[{static_cast<int>(directions[i].plane), angle}];
        const int offAxis = std::min(std::abs(angle), 180 - std::abs(angle));
        EXPECT_NEAR(SoundPowerWeights()[i] * used, PublishedWeights[offAxis / 10], 1e-9)
            << NameOf(directions[i].plane) << " " << angle;
    }
    EXPECT_EQ(seen.size(), DirectionCount); // no direction twice
    EXPECT_EQ(seen.count({static_cast<int>(Plane::Vertical), 0}), 0u);
    EXPECT_EQ(seen.count({static_cast<int>(Plane::Vertical), 180}), 0u);
}

// Every direction's mean square from a rule of its direction, at one frequency.
Spinorama OfRule(double (*meanSquare)(const Direction&), EarlyReflectionsRule rule) {
    std::vector<double> p2;
    for (const Direction& d : SpinDirections()) {
        p2.push_back(meanSquare(d));
    }
    const double f = 1000;
    return SpinoramaOfMeanSquares(std::span(&f, 1), p2, rule);
}

double Db(double meanSquare) {
    return 10 * std::log10(meanSquare);
}

TEST(SpinoramaDefinitions, AllDirectionsEqualGiveThatLevelAndIndicesOfZero) {
    for (const auto rule : {EarlyReflectionsRule::Pooled, EarlyReflectionsRule::Bounces}) {
        const Spinorama spin = OfRule([](const Direction&) { return 4.0; }, rule);
        for (const Curve c : Curves) {
            EXPECT_NEAR(spin.Of(c)[0], IsIndex(c) ? 0 : Db(4), 1e-12) << NameOf(c);
        }
    }
}

// On axis 0 dB, every other direction 6 dB down.
double SixDbOffAxis(const Direction& d) {
    return d.angleDeg == 0 ? 1.0 : std::pow(10.0, -0.6);
}

TEST(SpinoramaDefinitions, ASetFallingSixDbOffAxisGivesItsKnownCurves) {
    const double q = std::pow(10.0, -0.6);
    double used = PublishedWeights[0] * 2 + PublishedWeights[9] * 4;
    for (int k = 1; k < 9; ++k) {
        used += PublishedWeights[k] * 8;
    }
    const double onAxisShare = PublishedWeights[0] / used;
    const double lw = (1 + 8 * q) / 9; // 0, vertical +-10, horizontal +-10, +-20, +-30
    const double sp = onAxisShare + (1 - onAxisShare) * q;
    const double front = (1 + 6 * q) / 7;
    const double pooled = (1 + 25 * q) / 26;
    const double bounces = (front + 4 * q) / 5;
    for (const auto& [rule, er] : {std::pair{EarlyReflectionsRule::Pooled, pooled},
                                   std::pair{EarlyReflectionsRule::Bounces, bounces}}) {
        const Spinorama spin = OfRule(SixDbOffAxis, rule);
        const std::map<Curve, double> expected = {
            {Curve::OnAxis, 0},
            {Curve::ListeningWindow, Db(lw)},
            {Curve::EarlyReflections, Db(er)},
            {Curve::SoundPower, Db(sp)},
            {Curve::PredictedInRoom, Db(0.12 * lw + 0.44 * er + 0.44 * sp)},
            {Curve::SoundPowerDi, Db(lw) - Db(sp)},
            {Curve::EarlyReflectionsDi, Db(lw) - Db(er)},
            {Curve::Floor, -6},
            {Curve::Ceiling, -6},
            {Curve::FrontWall, Db(front)},
            {Curve::SideWall, -6},
            {Curve::RearWall, -6},
        };
        for (const auto& [curve, db] : expected) {
            EXPECT_NEAR(spin.Of(curve)[0], db, 1e-12) << NameOf(curve) << " " << NameOf(rule);
        }
    }
}

// The rear wall is horizontal +-90 and 180 alone; the floor lies below (negative vertical).
TEST(SpinoramaDefinitions, EachBounceTakesItsOwnDirections) {
    const Spinorama spin = OfRule(
        [](const Direction& d) {
            if (d.plane == Plane::Vertical) {
                return d.angleDeg < 0 ? 2.0 : 3.0;
            }
            return std::abs(d.angleDeg) >= 90
                       ? (std::abs(d.angleDeg) == 90 || d.angleDeg == 180 ? 5.0 : 7.0)
                       : 1.0;
        },
        EarlyReflectionsRule::Pooled);
    EXPECT_NEAR(spin.Of(Curve::Floor)[0], Db(2), 1e-12);
    EXPECT_NEAR(spin.Of(Curve::Ceiling)[0], Db(3), 1e-12);
    EXPECT_NEAR(spin.Of(Curve::RearWall)[0], Db(5), 1e-12);
    EXPECT_NEAR(spin.Of(Curve::SideWall)[0], Db(1), 1e-12);
    EXPECT_NEAR(spin.Of(Curve::EarlyReflections)[0], Db((3 * 2 + 3 * 3 + 7 + 10 + 3 * 5) / 26.0),
                1e-12);
}

// Each level curve's weights over the directions give the curve's mean square, for a set with a
// different level in every direction.
TEST(SpinoramaDefinitions, CurveWeightsSumToEachCurve) {
    std::vector<double> p2;
    for (std::size_t d = 0; d < DirectionCount; ++d) {
        p2.push_back(1 + 0.37 * static_cast<double>((d * 29) % 70));
    }
    const double f = 1000;
    for (const auto rule : {EarlyReflectionsRule::Pooled, EarlyReflectionsRule::Bounces}) {
        const Spinorama spin = SpinoramaOfMeanSquares(std::span(&f, 1), p2, rule);
        for (const Curve c : Curves) {
            if (IsIndex(c)) {
                continue;
            }
            const auto w = CurveWeights(c, rule);
            double sum = 0;
            for (std::size_t d = 0; d < DirectionCount; ++d) {
                sum += w[d] * p2[d];
            }
            EXPECT_NEAR(Db(sum), spin.Of(c)[0], 1e-12) << NameOf(c) << " " << NameOf(rule);
        }
    }
}

// Third-order Butterworth sections in s = j f / corner: the circuit's outputs, written here.
Complex LowPass3(double f, double corner) {
    const Complex s(0, f / corner);
    return 1.0 / (s * s * s + 2.0 * s * s + 2.0 * s + 1.0);
}
Complex HighPass3(double f, double corner) {
    const Complex s(0, f / corner);
    return s * s * s / (s * s * s + 2.0 * s * s + 2.0 * s + 1.0);
}

circuit::OutputResponse Electrical(double f) {
    return {{HighPass3(f, 3000), -HighPass3(f, 300) * LowPass3(f, 3000), LowPass3(f, 300)}};
}

struct Piston {
    const test_support::SyntheticDriver* driver;
    double radiusMetres;
};

const std::array<Piston, 3> Pistons = {Piston{&test_support::Tweeter(), 0.013},
                                       Piston{&test_support::MidRange(), 0.045},
                                       Piston{&test_support::Woofer(), 0.11}};

// The curves as the standard defines them, straight from the pistons' closed form.
std::map<Curve, double> ReferenceCurves(double f, EarlyReflectionsRule rule) {
    const circuit::OutputResponse e = Electrical(f);
    const auto p2 = [&](Plane plane, double angle) {
        (void)plane; // a round piston looks alike in both planes
        Complex sum = 0;
        for (std::size_t w = 0; w < 3; ++w) {
            sum += e.outputs[w] * test_support::PistonPressure(*Pistons[w].driver,
                                                               Pistons[w].radiusMetres, angle, f);
        }
        return std::norm(sum);
    };
    const auto mean = [&](Plane plane, std::initializer_list<double> angles) {
        double sum = 0;
        for (const double a : angles) {
            sum += p2(plane, a);
        }
        return sum / static_cast<double>(angles.size());
    };
    const Plane h = Plane::Horizontal, v = Plane::Vertical;
    const double lw = (7 * mean(h, {0, 10, -10, 20, -20, 30, -30}) + 2 * mean(v, {10, -10})) / 9;
    const double floor = mean(v, {-20, -30, -40}), ceiling = mean(v, {40, 50, 60});
    const double front = mean(h, {0, 10, -10, 20, -20, 30, -30});
    const double side = mean(h, {40, -40, 50, -50, 60, -60, 70, -70, 80, -80});
    const double rear = mean(h, {90, -90, 180});
    const double er = rule == EarlyReflectionsRule::Pooled
                          ? (3 * floor + 3 * ceiling + 7 * front + 10 * side + 3 * rear) / 26
                          : (floor + ceiling + front + side + rear) / 5;
    double weighted = 0, used = 0;
    for (int a = -170; a <= 180; a += 10) {
        const int off = std::min(std::abs(a), 180 - std::abs(a));
        weighted += PublishedWeights[off / 10] * p2(h, a);
        used += PublishedWeights[off / 10];
        if (a != 0 && a != 180) {
            weighted += PublishedWeights[off / 10] * p2(v, a);
            used += PublishedWeights[off / 10];
        }
    }
    const double sp = weighted / used;
    return {{Curve::OnAxis, Db(p2(h, 0))},
            {Curve::ListeningWindow, Db(lw)},
            {Curve::EarlyReflections, Db(er)},
            {Curve::SoundPower, Db(sp)},
            {Curve::PredictedInRoom, Db(0.12 * lw + 0.44 * er + 0.44 * sp)},
            {Curve::SoundPowerDi, Db(lw) - Db(sp)},
            {Curve::EarlyReflectionsDi, Db(lw) - Db(er)},
            {Curve::Floor, Db(floor)},
            {Curve::Ceiling, Db(ceiling)},
            {Curve::FrontWall, Db(front)},
            {Curve::SideWall, Db(side)},
            {Curve::RearWall, Db(rear)}};
}

// The goal: pistons on a baffle written as polar sets and read back, every curve within 0.02 dB
// of the reference from 20 Hz to 20 kHz, with either rule for the early reflections.
TEST(SpinoramaAccuracy, PistonsReadFromTheirFilesMatchTheClosedForm) {
    test_support::ScratchFolder folder;
    AcousticWays ways;
    for (std::size_t w = 0; w < 3; ++w) {
        const auto at = folder.Path() / Pistons[w].driver->name;
        test_support::WritePistonPolarSet(at, *Pistons[w].driver, Pistons[w].radiusMetres);
        const auto set = ReadPolarFolder(at, PolarNaming::Defaults(), PolarFill::Refuse);
        ASSERT_TRUE(set) << set.error();
        ways.of[w].polar = std::make_shared<PolarResponse>(*set, PhaseSource::Measured);
        ways.of[w].driver = ways.of[w].polar->OnAxis();
    }
    // The files' own frequencies and those midway between them, where the level and phase are
    // interpolated.
    std::vector<double> frequencies;
    const std::vector<double> files =
        test_support::FileFrequencies(test_support::PolarPointsPerOctave);
    for (std::size_t i = 0; i + 1 < files.size(); ++i) {
        for (const double f : {files[i], std::sqrt(files[i] * files[i + 1])}) {
            if (f >= 20 && f <= 20000) {
                frequencies.push_back(f);
            }
        }
    }
    std::vector<circuit::OutputResponse> electrical;
    for (const double f : frequencies) {
        electrical.push_back(Electrical(f));
    }
    const DirectionalFactors factors(ways, frequencies);
    for (const auto rule : {EarlyReflectionsRule::Pooled, EarlyReflectionsRule::Bounces}) {
        const Spinorama spin = SpinoramaOf(electrical, factors, circuit::Polarities{}, rule);
        double worst = 0;
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            for (const auto& [curve, db] : ReferenceCurves(frequencies[i], rule)) {
                const double error = std::abs(spin.Of(curve)[i] - db);
                worst = std::max(worst, error);
                ASSERT_LT(error, 0.02) << NameOf(curve) << " at " << frequencies[i] << " Hz";
            }
        }
        // Between the files' points the interpolation shows (about 0.01 dB at worst, near the
        // tweeter's first null off axis at 20 kHz): the comparison is not of one number.
        EXPECT_GT(worst, 1e-4);
    }
}

// The projection rule: a horizontal direction looks past the driver's height, a vertical one
// past its side offset, and the distance is the driver's own in three dimensions.
TEST(DriverPositions, ProjectOntoTheDirectionsPlane) {
    const double d = 2;
    struct Case {
        std::array<double, 3> position;
        Direction direction;
        double angleDeg;
        double distance;
    };
    const double s30 = std::sin(std::numbers::pi / 6), c30 = std::cos(std::numbers::pi / 6);
    const Case cases[] = {
        {{0, 0.3, 0}, {Plane::Horizontal, 30}, 30, std::hypot(d, 0.3)},
        {{0.2, 0, 0}, {Plane::Vertical, -40}, -40, std::hypot(d, 0.2)},
        {{0.1, 0, 0},
         {Plane::Horizontal, 0},
         std::atan2(-0.1, d) * 180 / std::numbers::pi,
         std::hypot(d, 0.1)},
        {{0, 0, 0.05},
         {Plane::Vertical, 30},
         std::atan2(d * s30, d * c30 - 0.05) * 180 / std::numbers::pi,
         std::hypot(d * s30, d * c30 - 0.05)},
        {{0, 0, 0}, {Plane::Horizontal, 180}, 180, d},
    };
    for (const Case& c : cases) {
        const DriverView view = ViewOf({c.position, d}, c.direction);
        EXPECT_NEAR(view.angleDeg, c.angleDeg, 1e-12);
        EXPECT_NEAR(view.distanceMetres, c.distance, 1e-12);
    }
}

// Two identical drivers 0.1 m apart vertically: on the vertical orbit their sum has nulls where
// the paths differ by an odd number of half wavelengths; on the horizontal one, none.
TEST(DriverPositions, TwoDriversApartVerticallyGiveTheCombOfTheirPaths) {
    AcousticWays ways;
    ways[Output::High].placement.positionMetres = {0, 0.05, 0};
    ways[Output::Mid].placement.positionMetres = {0, -0.05, 0};
    const double d = DefaultListenerDistanceMetres;
    const std::vector<double> grid = [] {
        std::vector<double> f;
        for (double x = 500; x <= 20000; x += 0.5) {
            f.push_back(x);
        }
        return f;
    }();
    const auto levels = [&](const Direction& direction) {
        std::vector<Complex> a(grid.size()), b(grid.size());
        ways[Output::High].FactorsToward(direction, grid, a);
        ways[Output::Mid].FactorsToward(direction, grid, b);
        std::vector<double> level(grid.size());
        for (std::size_t i = 0; i < grid.size(); ++i) {
            level[i] = std::abs(a[i] + b[i]);
        }
        return level;
    };
    const double angle = 30 * std::numbers::pi / 180;
    const std::array<double, 3> point = {0, d * std::sin(angle), d * std::cos(angle)};
    const double upper = std::hypot(point[1] - 0.05, point[2]);
    const double lower = std::hypot(point[1] + 0.05, point[2]);
    const double difference = lower - upper; // about 0.1 sin 30 = 0.05 m
    const std::vector<double> vertical = levels({Plane::Vertical, 30});
    std::vector<double> nulls;
    for (std::size_t i = 1; i + 1 < grid.size(); ++i) {
        if (vertical[i] < vertical[i - 1] && vertical[i] <= vertical[i + 1]) {
            nulls.push_back(grid[i]);
        }
    }
    ASSERT_GE(nulls.size(), 3u);
    for (std::size_t k = 0; k < nulls.size(); ++k) {
        const double expected =
            (static_cast<double>(k) + 0.5) * SoundSpeedMetresPerSecond / difference;
        EXPECT_NEAR(nulls[k], expected, 0.5) << k;
    }
    // At a null the two pressures cancel but for their 1/r: d / upper - d / lower is left.
    EXPECT_NEAR(*std::min_element(vertical.begin(), vertical.end()), d / upper - d / lower, 1e-3);
    // Horizontally both paths are alike: the sum is twice one driver's d / r at every frequency.
    const std::vector<double> horizontal = levels({Plane::Horizontal, 30});
    const double alike = 2 * d / std::hypot(d, 0.05);
    for (const double level : horizontal) {
        ASSERT_NEAR(level, alike, 1e-12);
    }
}

} // namespace
} // namespace crossover::acoustic
