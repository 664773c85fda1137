// The acoustic layer on top of the nodal analysis: drivers read from files written from analytic
// responses, against the analytic product; delays against their closed form; flat drivers against
// the electrical figures; the band figures against curves whose figures are known exactly.

#include "acoustic/AcousticSum.h"

#include "acoustic/DriverFile.h"
#include "acoustic/DriverResponse.h"
#include "circuit/CrossoverAnalysis.h"
#include "circuit/CrossoverTransfer.h"
#include "circuit/DesignFigures.h"
#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScratchFolder.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>

namespace crossover::acoustic {
namespace {

using circuit::Output;
using test_support::CaseName;
using test_support::PrintTo;
using test_support::SyntheticDriver;

const circuit::SectionFrequencies Ordinary{3000, 300, 3000, 300};

double PhaseDifference(Complex a, Complex b) {
    return std::arg(a / b) * 180 / std::numbers::pi;
}

std::vector<double> LogSpaced(double low, double high, int count) {
    std::vector<double> f(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        f[static_cast<std::size_t>(i)] = low * std::pow(high / low, i / double(count - 1));
    }
    return f;
}

AcousticWay WayOf(const DriverData& data, PhaseSource phase) {
    AcousticWay way;
    way.driver.emplace(data, phase);
    return way;
}

const std::array<const SyntheticDriver*, 3>& SyntheticWays() {
    static const std::array<const SyntheticDriver*, 3> ways{
        &test_support::Tweeter(), &test_support::MidRange(), &test_support::Woofer()};
    return ways;
}

// The goal: with the phase in the files, every point from 20 Hz to 20 kHz within 0.05 dB and
// 0.5 degree of the nodal analysis times the analytic drivers, each way and the sum.
TEST(AcousticSum, WithMeasuredPhaseMatchesTheAnalyticProduct) {
    test_support::ScratchFolder folder;
    AcousticWays ways;
    for (std::size_t w = 0; w < 3; ++w) {
        const auto data =
            ReadDriverFile(test_support::WriteFrd(folder.Path(), *SyntheticWays()[w], true));
        ASSERT_TRUE(data) << data.error();
        ways.of[w] = WayOf(*data, PhaseSource::Measured);
    }
    const circuit::CrossoverAnalysis analysis(
        circuit::NominalValues(Ordinary, circuit::ValuePrecision::Displayed),
        circuit::OpAmpModel::SinglePole);
    const std::vector<double> f = LogSpaced(20, 20e3, 1000);
    const AcousticFactors factors(ways, f);
    const auto polarities = circuit::Polarities::AsWired();
    double worstDb = 0, worstDeg = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const circuit::OutputResponse electrical = analysis.At(f[i]);
        const AcousticPoint p = Combine(electrical, factors.At(i), polarities);
        circuit::OutputResponse expected;
        for (std::size_t w = 0; w < 3; ++w) {
            expected.outputs[w] = electrical.outputs[w] * SyntheticWays()[w]->At(f[i]);
        }
        const Complex expectedSum = circuit::SumOf(expected, polarities);
        for (std::size_t w = 0; w < 3; ++w) {
            worstDb = std::max(worstDb, std::abs(circuit::LevelDb(p.ways.outputs[w]) -
                                                 circuit::LevelDb(expected.outputs[w])));
            worstDeg = std::max(worstDeg,
                                std::abs(PhaseDifference(p.ways.outputs[w], expected.outputs[w])));
        }
        worstDb =
            std::max(worstDb, std::abs(circuit::LevelDb(p.sum) - circuit::LevelDb(expectedSum)));
        worstDeg = std::max(worstDeg, std::abs(PhaseDifference(p.sum, expectedSum)));
    }
    EXPECT_LT(worstDb, 0.05);
    EXPECT_LT(worstDeg, 0.5);
}

struct DelayCase {
    const char* name;
    double seconds;
};

class DelayTest : public testing::TestWithParam<DelayCase> {};

// A delay of t turns the phase by -360 f t degrees and leaves the level alone.
TEST_P(DelayTest, TurnsThePhaseByItsClosedForm) {
    const double t = GetParam().seconds;
    const auto data = ReadDriverText(test_support::FrdText(test_support::Tweeter(), true));
    ASSERT_TRUE(data);
    AcousticWay plain = WayOf(*data, PhaseSource::Measured);
    AcousticWay delayed = plain;
    delayed.delaySeconds = t;
    for (const double f : {37.0, 1000.0, 3170.0, 19999.0}) {
        const Complex ratio = delayed.FactorAt(f) / plain.FactorAt(f);
        EXPECT_NEAR(std::abs(ratio), 1, 1e-12);
        EXPECT_NEAR(std::remainder(std::arg(ratio) * 180 / std::numbers::pi + 360 * f * t, 360), 0,
                    1e-9)
            << f;
    }
}

const DelayCase DelayCases[] = {
    {"Quarter120us", 0.12e-3},
    {"OneMillisecond", 1e-3},
    {"AheadBy50us", -0.05e-3},
};

INSTANTIATE_TEST_SUITE_P(Delays, DelayTest, testing::ValuesIn(DelayCases), CaseName<DelayCase>);

TEST(AcousticWay, OffsetOf343MillimetresIsOneMillisecond) {
    EXPECT_NEAR(DelayOfOffset(0.343), 1e-3, 1e-15);
}

TEST(AcousticWay, LevelTrimScalesByItsDecibels) {
    AcousticWay way;
    way.levelDb = -3.5;
    EXPECT_NEAR(circuit::LevelDb(way.FactorAt(1234)), -3.5, 1e-12);
    EXPECT_NEAR(std::arg(way.FactorAt(1234)), 0, 1e-15);
}

struct PolarityCase {
    const char* name;
    circuit::Polarities polarities;
    bool midReversed;
};

class FlatDriversTest : public testing::TestWithParam<PolarityCase> {};

// Drivers that are flat and in phase (a file of 0 dB and 0 degrees, or no file) leave the
// electrical figures of the sum as they are.
TEST_P(FlatDriversTest, GiveTheElectricalSumFigures) {
    const PolarityCase& c = GetParam();
    const auto flat = ReadDriverText("5 0 0\n50000 0 0\n");
    const auto flatLevel = ReadDriverText("5 0\n1000 0\n50000 0\n");
    ASSERT_TRUE(flat && flatLevel);
    AcousticWays ways;
    ways[Output::High] = WayOf(*flat, PhaseSource::Measured);
    ways[Output::Mid] = WayOf(*flatLevel, PhaseSource::Minimum);
    const circuit::CrossoverAnalysis analysis(
        circuit::NominalValues(Ordinary, circuit::ValuePrecision::Displayed),
        circuit::OpAmpModel::SinglePole);
    const circuit::DesignFigures electrical = circuit::FiguresOf(analysis, Ordinary);
    const std::optional<circuit::LevelExtremes>& extremes =
        c.midReversed ? electrical.sum.midReversed : electrical.sum.asWired;
    ASSERT_TRUE(extremes);
    const circuit::LevelExtremes& expected = *extremes;
    const AcousticFigures acoustic = AcousticFiguresOf(
        analysis, ways, c.polarities, Ordinary, {circuit::SumLowestHz, circuit::SumHighestHz});
    EXPECT_NEAR(acoustic.sum.lowestDb, expected.lowestDb, 1e-4);
    EXPECT_NEAR(acoustic.sum.highestDb, expected.highestDb, 1e-4);
    EXPECT_NEAR(acoustic.sum.SpanDb(), expected.SpanDb(), 2e-4);
    EXPECT_NEAR(std::log2(acoustic.sum.lowestHz / expected.lowestHz), 0, 0.02);
    EXPECT_NEAR(std::log2(acoustic.sum.highestHz / expected.highestHz), 0, 0.02);
}

const PolarityCase PolarityCases[] = {
    {"AsWired", circuit::Polarities::AsWired(), false},
    {"MidReversed", circuit::Polarities::Reversing(Output::Mid), true},
};

INSTANTIATE_TEST_SUITE_P(Polarities, FlatDriversTest, testing::ValuesIn(PolarityCases),
                         CaseName<PolarityCase>);

// Curves in x = log10(f / 1 kHz) over 100 Hz - 10 kHz, whose figures are known in closed form.
// A plan made once gives each circuit the figures that evaluating it point by point gives, to
// the bit: the batched single-output evaluation, the factors found ahead on the walks outward and
// the grids' logarithms change only the work. Drivers on two ways (one flat), a trim, a delay
// and a reversed way; several circuits under one plan, one of them far off its corners.
TEST(AcousticFigurePlan, GivesThePointByPointFiguresForEveryCircuit) {
    test_support::ScratchFolder folder;
    AcousticWays ways;
    for (const std::size_t w : {0, 2}) {
        const auto data =
            ReadDriverFile(test_support::WriteFrd(folder.Path(), *SyntheticWays()[w], true));
        ASSERT_TRUE(data) << data.error();
        ways.of[w] = WayOf(*data, PhaseSource::Measured);
    }
    ways.of[0].delaySeconds = 0.1e-3;
    ways.of[1].levelDb = -1.5;
    const auto polarities = circuit::Polarities::Reversing(Output::Mid);
    const AcousticFigurePlan plan(ways, polarities, Ordinary, {});
    for (const circuit::SectionFrequencies& circuitCorners :
         {Ordinary, circuit::SectionFrequencies{2700, 330, 3300, 270},
          circuit::SectionFrequencies{9000, 100, 1000, 900}}) {
        const circuit::CrossoverRational crossover(
            circuit::NominalValues(circuitCorners, circuit::ValuePrecision::Displayed),
            circuit::OpAmpModel::SinglePole);
        const auto pointByPoint = [&crossover](double f) { return crossover.At(f); };
        const AcousticFigures expected =
            AcousticFiguresOf(pointByPoint, ways, polarities, Ordinary, {});
        const AcousticFigures planned = plan.Of(crossover);
        for (std::size_t w = 0; w < circuit::OutputCount; ++w) {
            EXPECT_EQ(planned.ways[w].passBandMeanDb, expected.ways[w].passBandMeanDb) << w;
            EXPECT_EQ(planned.ways[w].lowerCornerHz, expected.ways[w].lowerCornerHz) << w;
            EXPECT_EQ(planned.ways[w].upperCornerHz, expected.ways[w].upperCornerHz) << w;
        }
        EXPECT_EQ(planned.sum.meanDb, expected.sum.meanDb);
        EXPECT_EQ(planned.sum.SpanDb(), expected.sum.SpanDb());
        EXPECT_EQ(planned.sum.largestDeviationDb, expected.sum.largestDeviationDb);
        EXPECT_EQ(planned.sum.largestDeviationHz, expected.sum.largestDeviationHz);
        // At least one corner found, so that the walks were taken.
        EXPECT_TRUE(planned.ways[1].lowerCornerHz.has_value());
    }
}

TEST(BandFigures, OfCurvesWithKnownFigures) {
    const Band band{100, 10e3};
    // Wider than the band, so that its ends are interpolated in.
    const std::vector<double> f = LogSpaced(50, 20e3, 700);
    const auto levels = [&](auto curve) {
        std::vector<double> y;
        for (const double x : f) {
            y.push_back(curve(std::log10(x / 1000)));
        }
        return y;
    };
    // An odd cubic: mean 0, lowest -2 at 100 Hz, highest 2 at 10 kHz.
    const auto cubic = BandFiguresOf(f, levels([](double x) { return x * x * x + x; }), band);
    ASSERT_TRUE(cubic);
    EXPECT_NEAR(cubic->meanDb, 0, 1e-4);
    EXPECT_NEAR(cubic->lowestDb, -2, 1e-3);
    EXPECT_NEAR(cubic->highestDb, 2, 1e-3);
    EXPECT_NEAR(cubic->lowestHz, 100, 0.01);
    EXPECT_NEAR(cubic->highestHz, 10e3, 1);
    EXPECT_NEAR(std::abs(cubic->largestDeviationDb), 2, 1e-3);

    // A bump of 3 dB at x0 between samples: its mean 3 w sqrt(pi)/4 (erf((1-x0)/w) +
    // erf((1+x0)/w)); the largest deviation at the top of the bump.
    const double x0 = 0.1234, w = 0.3;
    const auto bump = BandFiguresOf(
        f, levels([&](double x) { return 3 * std::exp(-((x - x0) / w) * ((x - x0) / w)); }), band);
    ASSERT_TRUE(bump);
    const double mean =
        3 * w * std::sqrt(std::numbers::pi) / 4 * (std::erf((1 - x0) / w) + std::erf((1 + x0) / w));
    EXPECT_NEAR(bump->meanDb, mean, 1e-4);
    EXPECT_NEAR(bump->highestDb, 3, 1e-5);
    EXPECT_NEAR(std::log10(bump->highestHz / 1000), x0, 1e-4);
    EXPECT_NEAR(bump->largestDeviationDb, 3 - mean, 1e-5);
    EXPECT_NEAR(bump->largestDeviationHz, bump->highestHz, 1e-9);

    EXPECT_FALSE(BandFiguresOf(f, levels([](double) { return 0.0; }), {30, 40}));
}

// A tweeter file that starts at 1 kHz beside a 300 Hz corner: the way plays from 150 Hz, so the
// file does not cover it; below 1 kHz the level continues with the slope of its lowest octave.
TEST(Coverage, TweeterFileAboveItsCornerIsWarnedOfAndExtended) {
    const SyntheticDriver& tweeter = test_support::Tweeter();
    std::string text;
    for (double f = 1000; f <= 40e3; f *= std::exp2(1 / 24.0)) {
        text += std::to_string(f) + " " + std::to_string(tweeter.LevelDb(f)) + "\n";
    }
    const auto data = ReadDriverText(text);
    ASSERT_TRUE(data);
    AcousticWays ways;
    ways[Output::High] = WayOf(*data, PhaseSource::Minimum);
    ways[Output::High].driverName = "tweeter-1k.frd";
    const circuit::SectionFrequencies lowCorner{300, 100, 300, 100};
    const std::vector<std::string> warnings = CoverageWarnings(ways, lowCorner, Band{});
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_NE(warnings[0].find("tweeter-1k.frd starts at 1000 Hz"), std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[0].find("plays from 150 Hz"), std::string::npos) << warnings[0];
    EXPECT_TRUE(CoverageWarnings(ways, Ordinary, Band{}).empty());

    const double start = data->frequencies.front();
    const double slope = tweeter.LevelDb(2 * start) - tweeter.LevelDb(start);
    for (const double octaves : {1.0, 2.5}) {
        EXPECT_NEAR(ways[Output::High].driver->LevelDbAt(start * std::exp2(-octaves)),
                    tweeter.LevelDb(start) - octaves * slope, 1e-3);
    }
}

// A driver's response at a list of frequencies in any order is what it is at each alone, and at
// the file's own frequencies the file's levels: a search's single steps and a falling list find
// their segments afresh, a rising list walks on.
TEST(DriverResponse, GivesTheSameNumbersInAnyOrder) {
    const auto data = ReadDriverText(test_support::FrdText(test_support::Woofer(), true));
    ASSERT_TRUE(data) << data.error();
    const DriverResponse response(*data, PhaseSource::Measured);
    std::vector<double> rising{5.0}; // beyond both ends too
    for (std::size_t i = 0; i + 1 < data->frequencies.size(); ++i) {
        rising.push_back(data->frequencies[i]);
        rising.push_back(std::sqrt(data->frequencies[i] * data->frequencies[i + 1]));
    }
    rising.push_back(data->frequencies.back());
    rising.push_back(60e3);
    std::vector<double> falling(rising.rbegin(), rising.rend());
    std::vector<double> shuffled;
    for (std::size_t i = 0; i < rising.size(); ++i) {
        shuffled.push_back(rising[i * 37 % rising.size()]); // 37 is prime to the count
    }
    ASSERT_NE(rising.size() % 37, 0U);
    for (const std::vector<double>* list : {&rising, &falling, &shuffled}) {
        std::vector<DriverResponse::LevelAndPhase> each(list->size());
        response.LevelAndPhaseEach(*list, each);
        for (std::size_t k = 0; k < list->size(); ++k) {
            const double f = (*list)[k];
            const DriverResponse::LevelAndPhase alone = response.LevelAndPhaseAt(f);
            EXPECT_EQ(each[k].levelDb, alone.levelDb) << f << " Hz";
            EXPECT_EQ(each[k].phaseDeg, alone.phaseDeg) << f << " Hz";
            std::vector<DriverResponse::LevelAndPhase> single(1);
            response.LevelAndPhaseEach(std::span(&f, 1), single);
            EXPECT_EQ(single[0].levelDb, alone.levelDb) << f << " Hz";
        }
    }
    for (std::size_t i = 0; i < data->frequencies.size(); ++i) {
        const double f = data->frequencies[i];
        std::vector<DriverResponse::LevelAndPhase> single(1);
        response.LevelAndPhaseEach(std::span(&f, 1), single);
        EXPECT_NEAR(single[0].levelDb, data->levelsDb[i], 1e-9) << f << " Hz";
    }
}

} // namespace
} // namespace crossover::acoustic
