// The figures of a design, computed from evaluators whose response is known in closed form: the
// ideal Butterworth sections themselves, wired like the crossover, with and without a known
// fault added. What the figures report must then follow from the closed form alone.

#include "circuit/DesignFigures.h"

#include "circuit/Extremum.h"
#include "circuit/FindCrossing.h"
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

TEST_P(DesignFiguresTest, CornersLieWhereTheClosedFormIsHalfTheInputsPower) {
    const FiguresCase& c = GetParam();
    const IdealCrossover crossover{c.corners, c.highGain};
    const DesignFigures figures = FiguresOf(crossover, c.corners);
    const auto& [high, mid, low] = figures.outputs;
    // g^2 / (1 + x^6) = 1/2 with x = fc / f: the high output's corner moves with its gain, as
    // the -3 dB point is taken from the input, not from the output's pass band.
    ASSERT_TRUE(high.lowerCornerHz && low.upperCornerHz);
    const double highCorner = c.corners[0] * std::pow(2 * c.highGain * c.highGain - 1, -1.0 / 6.0);
    EXPECT_NEAR(*high.lowerCornerHz / highCorner, 1.0, 1e-8);
    EXPECT_FALSE(high.upperCornerHz);
    EXPECT_NEAR(*low.upperCornerHz / c.corners[3], 1.0, 1e-8);
    EXPECT_FALSE(low.lowerCornerHz);
    // The mid-range: wherever its corners lie, its level at the reported corners is half the
    // input's power.
    ASSERT_TRUE(mid.lowerCornerHz && mid.upperCornerHz);
    const auto midDb = [&](double f) { return LevelDb(crossover(f)[Output::Mid]); };
    EXPECT_NEAR(midDb(*mid.lowerCornerHz), -10 * std::log10(2.0), 1e-6);
    EXPECT_NEAR(midDb(*mid.upperCornerHz), -10 * std::log10(2.0), 1e-6);
    EXPECT_LT(*mid.lowerCornerHz, mid.passBandHz);
    EXPECT_GT(*mid.upperCornerHz, mid.passBandHz);
    EXPECT_NEAR(mid.passBandHz, std::sqrt(c.corners[1] * c.corners[2]), 1e-9 * mid.passBandHz);
}

TEST_P(DesignFiguresTest, DeviationIsTheKnownFaultAndNothingElse) {
    const FiguresCase& c = GetParam();
    const DesignFigures figures = FiguresOf(IdealCrossover{c.corners, c.highGain}, c.corners);
    EXPECT_NEAR(figures.outputs[0].worstDeviationDb.value(), GainDb(c.highGain), 1e-9);
    EXPECT_NEAR(figures.outputs[0].passBandGainDb.value(), GainDb(c.highGain), 1e-5);
    EXPECT_NEAR(figures.outputs[1].worstDeviationDb.value(), 0.0, 1e-9);
    EXPECT_NEAR(figures.outputs[2].worstDeviationDb.value(), 0.0, 1e-9);
    // The mid-range passes two inverting blocks and an inverting stage less than the others.
    EXPECT_TRUE(figures.outputs[1].IsInverted());
    EXPECT_FALSE(figures.outputs[0].IsInverted());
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
        ASSERT_TRUE(figures.sum.midReversed && figures.sum.asWired);
        const LevelExtremes& found = midReversed ? *figures.sum.midReversed : *figures.sum.asWired;
        EXPECT_NEAR(found.lowestDb, lowest, 1e-4);
        EXPECT_NEAR(found.highestDb, highest, 1e-4);
        EXPECT_NEAR(LevelDb(SumOf(crossover(found.lowestHz), polarities)), found.lowestDb, 1e-12);
        EXPECT_NEAR(LevelDb(SumOf(crossover(found.highestHz), polarities)), found.highestDb, 1e-12);
    }
    EXPECT_EQ(figures.sum.midReversedIsFlatter,
              figures.sum.midReversed->SpanDb() < figures.sum.asWired->SpanDb());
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
    for (const auto& extremes : {figures.sum.asWired, figures.sum.midReversed}) {
        ASSERT_TRUE(extremes);
        EXPECT_NEAR(extremes->lowestDb, 0.0, 1e-9);
        EXPECT_NEAR(extremes->highestDb, 0.0, 1e-9);
    }
}

// Figures that do not exist are none: crossed mid-range corners leave the mid output 57 dB down
// (two third-order slopes of 18 dB an octave, 1.58 octaves each past the other's corner), with
// no -3 dB point and no ideal above the deviation's floor; an evaluator that gives NaN or
// overflows (far beyond any circuit's reach) gives no figure at all, and the searches end.
TEST(MissingFigures, AreNoneNeverANumber) {
    const IdealCrossover crossed{{3100, 3100, 350, 350}};
    const OutputFigures mid = FiguresOf(crossed, crossed.corners).outputs[1];
    ASSERT_TRUE(mid.passBandGainDb);
    const double expected = 2 * -10 * std::log10(1 + std::pow(3100 / std::sqrt(3100 * 350.0), 6));
    EXPECT_NEAR(*mid.passBandGainDb, expected, 1e-9);
    EXPECT_FALSE(mid.HasPassBand());
    EXPECT_FALSE(mid.lowerCornerHz || mid.upperCornerHz || mid.worstDeviationDb);

    for (const double broken : {NAN, INFINITY}) {
        const auto overflowing = [broken](double) {
            return OutputResponse{{Complex(broken, broken), Complex(broken), Complex(broken)}};
        };
        const DesignFigures none = FiguresOf(overflowing, {3000, 300, 3000, 300});
        for (const OutputFigures& o : none.outputs) {
            EXPECT_FALSE(o.passBandGainDb || o.passBandPhaseDeg || o.lowerCornerHz ||
                         o.upperCornerHz || o.worstDeviationDb || o.worstDeviationHz);
        }
        EXPECT_FALSE(none.sum.asWired || none.sum.midReversed || none.sum.midReversedIsFlatter);
    }
}

} // namespace
} // namespace crossover::circuit

namespace crossover::circuit {
namespace {

// The searches over frequency end on any bounds and give nothing where there is nothing to
// find: bounds that are not positive numbers (the NaN a division by an infinite part gives), a
// span wider than their grid may be, or a level that is not a number.
struct SearchCase {
    const char* name;
    double low, high;
    double level; // the constant level searched, NaN for none
};

const SearchCase SearchCases[] = {
    {"NanLow", NAN, 1e3, 1.0},
    {"NanHigh", 10, NAN, 1.0},
    {"ZeroLow", 0, 1e3, 1.0},
    {"InfiniteHigh", 10, INFINITY, 1.0},
    {"TooManyDecades", 1e-300, 1e300, 1.0}, // 120,000 grid points: searched, found flat
    {"LevelNan", 10, 1e3, NAN},
};

class BadSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(BadSearch, EndsWithNothingOrTheTruth) {
    const SearchCase& c = GetParam();
    const auto level = [&](double) { return c.level; };
    const Extremum found = FindMaximum(level, c.low, c.high, ExtremeSearchPointsPerDecade);
    const bool searchable = std::isfinite(c.level) && c.low > 0 && std::isfinite(c.high);
    if (searchable) {
        EXPECT_EQ(found.value, c.level);
    } else {
        EXPECT_TRUE(std::isnan(found.value));
    }
    // log10 f - 2 crosses zero at 100 Hz, inside every searchable bracket here.
    const auto rising = [&](double f) { return std::log10(f) - 2 + (c.level - 1.0); };
    const std::optional<double> crossing = FindCrossing(rising, 0.0, c.low, c.high, 1e-12);
    if (searchable) {
        ASSERT_TRUE(crossing);
        EXPECT_NEAR(*crossing, 100, 1e-6);
    } else {
        EXPECT_FALSE(crossing);
    }
}

INSTANTIATE_TEST_SUITE_P(Search, BadSearch, testing::ValuesIn(SearchCases), CaseName<SearchCase>);

} // namespace
} // namespace crossover::circuit
