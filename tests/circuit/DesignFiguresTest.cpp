// The figures of a design, computed from evaluators whose response is known in closed form: the
// ideal Butterworth sections themselves, wired like the crossover, with and without a known
// fault added. What the figures report must then follow from the closed form alone.

#include "circuit/DesignFigures.h"

#include "tests/support/CaseName.h"

#include <cmath>
#include <gtest/gtest.h>

namespace crossover::circuit {
namespace {

using test_support::CaseName;
using test_support::PrintTo;

// The ideal third-order Butterworth low-pass at s = j f / fc, and the high-pass as its mirror.
Complex LowPass(double f, double corner) {
    const Complex s(0, f / corner);
    return 1.0 / ((s + 1.0) * (s * s + s + 1.0));
}
Complex HighPass(double f, double corner) {
    // 1 / B(fc / (j f)): the conjugate of the low-pass at the mirrored frequency.
    return std::conj(LowPass(corner, f));
}

// The crossover made of ideal sections: each block inverts, the input stage inverts, and the
// mid-range passes two blocks, so that it comes out inverted against the others. An extra gain
// on the high output stands for a fault of known size.
struct IdealCrossover {
    SectionFrequencies corners;
    double highGain = 1.0;

    OutputResponse operator()(double f) const {
        const auto [high, midHigh, midLow, low] = corners;
        return {{highGain * HighPass(f, high), -HighPass(f, midHigh) * LowPass(f, midLow),
                 LowPass(f, low)}};
    }
};

double GainDb(double gain) {
    return 20 * std::log10(gain);
}

struct FiguresCase {
    const char* name;
    SectionFrequencies corners; // high, mid-range high-pass, mid-range low-pass, low
    double highGain;
};

class DesignFiguresTest : public testing::TestWithParam<FiguresCase> {};

TEST_P(DesignFiguresTest, CornersLieWhereTheClosedFormIsHalfPowerBelowThePassBand) {
    const FiguresCase& c = GetParam();
    const IdealCrossover crossover{c.corners, c.highGain};
    const DesignFigures figures = FiguresOf(crossover, c.corners);
    const auto& [high, mid, low] = figures.outputs;
    // A lone section's pass band lies a decade inside its corner, where the ideal is 1e-6 down:
    // its half-power point is the corner itself to a few parts in 1e7.
    ASSERT_TRUE(high.lowerCornerHz && low.upperCornerHz);
    EXPECT_NEAR(*high.lowerCornerHz / c.corners[0], 1.0, 1e-4);
    EXPECT_FALSE(high.upperCornerHz);
    EXPECT_NEAR(*low.upperCornerHz / c.corners[3], 1.0, 1e-4);
    EXPECT_FALSE(low.lowerCornerHz);
    // The mid-range: wherever its corners lie, its level at the reported corners is half power
    // below its level at the reported pass-band frequency.
    ASSERT_TRUE(mid.lowerCornerHz && mid.upperCornerHz);
    const auto midDb = [&](double f) { return LevelDb(crossover(f)[Output::Mid]); };
    EXPECT_NEAR(midDb(*mid.lowerCornerHz), midDb(mid.passBandHz) - 3.0103, 1e-3);
    EXPECT_NEAR(midDb(*mid.upperCornerHz), midDb(mid.passBandHz) - 3.0103, 1e-3);
    EXPECT_NEAR(mid.passBandHz, std::sqrt(c.corners[1] * c.corners[2]), 1e-9 * mid.passBandHz);
}

TEST_P(DesignFiguresTest, DeviationIsTheKnownFaultAndNothingElse) {
    const FiguresCase& c = GetParam();
    const DesignFigures figures = FiguresOf(IdealCrossover{c.corners, c.highGain}, c.corners);
    EXPECT_NEAR(figures.outputs[0].worstDeviationDb, GainDb(c.highGain), 1e-9);
    EXPECT_NEAR(figures.outputs[0].passBandGainDb, GainDb(c.highGain), 1e-5);
    EXPECT_NEAR(figures.outputs[1].worstDeviationDb, 0.0, 1e-9);
    EXPECT_NEAR(figures.outputs[2].worstDeviationDb, 0.0, 1e-9);
}

// The sum's extremes against a brute-force scan 100 times denser than the search's grid.
TEST_P(DesignFiguresTest, SumExtremesMatchADenseScan) {
    const FiguresCase& c = GetParam();
    const IdealCrossover crossover{c.corners, c.highGain};
    const DesignFigures figures = FiguresOf(crossover, c.corners);
    for (const bool midReversed : {false, true}) {
        SCOPED_TRACE(midReversed ? "mid reversed" : "as wired");
        const Polarities polarities =
            midReversed ? Polarities::Reversing(Output::Mid) : Polarities::AsWired();
        double lowest = INFINITY, highest = -INFINITY;
        constexpr int points = 60000;
        for (int i = 0; i <= points; ++i) {
            const double f = 20 * std::pow(1000.0, static_cast<double>(i) / points);
            const double level = LevelDb(SumOf(crossover(f), polarities));
            lowest = std::min(lowest, level);
            highest = std::max(highest, level);
        }
        const LevelExtremes& found = midReversed ? figures.sum.midReversed : figures.sum.asWired;
        EXPECT_NEAR(found.lowestDb, lowest, 1e-4);
        EXPECT_NEAR(found.highestDb, highest, 1e-4);
        EXPECT_NEAR(LevelDb(SumOf(crossover(found.lowestHz), polarities)), found.lowestDb, 1e-12);
        EXPECT_NEAR(LevelDb(SumOf(crossover(found.highestHz), polarities)), found.highestDb, 1e-12);
    }
    EXPECT_EQ(figures.sum.midReversedIsFlatter,
              figures.sum.midReversed.SpanDb() < figures.sum.asWired.SpanDb());
}

const FiguresCase FiguresCases[] = {
    {"Ordinary300HzAnd3kHz", {3000, 300, 3000, 300}, 1.0},
    {"Wide80HzTo5kHz", {5000, 80, 5000, 500}, 1.0},
    {"Extremes20HzAnd20kHz", {20000, 20, 20000, 20}, 1.0},
    {"HighOutputLoud", {3000, 300, 3000, 300}, 1.25},
    {"HighOutputQuiet", {3000, 300, 3000, 300}, 0.8},
};

INSTANTIATE_TEST_SUITE_P(Designs, DesignFiguresTest, testing::ValuesIn(FiguresCases),
                         CaseName<FiguresCase>);

// With a high-pass and a low-pass at one corner and nothing between, odd-order Butterworth
// sections sum to an all-pass: |LP + HP| = |LP - HP| = 1 at every frequency. Two outputs of the
// crossover, the mid-range silenced, must then give a perfectly flat sum either way.
TEST(SumFigures, TwoWayButterworthSumsFlat) {
    const auto twoWay = [](double f) {
        return OutputResponse{{HighPass(f, 1000), Complex(0), LowPass(f, 1000)}};
    };
    const DesignFigures figures = FiguresOf(twoWay, {1000, 1000, 1000, 1000});
    for (const LevelExtremes& extremes : {figures.sum.asWired, figures.sum.midReversed}) {
        EXPECT_NEAR(extremes.lowestDb, 0.0, 1e-9);
        EXPECT_NEAR(extremes.highestDb, 0.0, 1e-9);
    }
}

} // namespace
} // namespace crossover::circuit
