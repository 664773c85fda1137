// Standard-value fitting: over the whole audio band every section stays within its goals, every
// fitted part is a member of its series, and the figures agree with the circuit and with the
// scaling laws of an RC filter.

#include "parts/SectionFit.h"

#include "circuit/BlockTopology.h"
#include "circuit/Butterworth.h"
#include "circuit/CrossoverTopology.h"
#include "circuit/CrossoverTransfer.h"
#include "circuit/NodalSystem.h"
#include "tests/support/BlockAnalysis.h"
#include "tests/support/CaseName.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string_view>

namespace crossover::parts {
namespace {

using circuit::Netlist;
using circuit::PartKind;
using test_support::CaseName;
using test_support::PrintTo;

std::array<PartIndex, 7> SectionPartsOf(calc::SectionKind section) {
    const auto& b = circuit::BlockOf(section);
    return {b.series[0], b.series[1], b.series[2], b.shunt1, b.shunt2, b.bridge, b.feedback};
}

// The section's level in dB as it stands in the circuit, from a nodal analysis of its own: a
// high-pass driven through the feed resistor from an ideal source, a low-pass driven directly.
double LevelInCircuitDb(calc::SectionKind section, const PartValues& values, double f) {
    const auto& b = circuit::BlockOf(section);
    std::array<PartIndex, 8> block{b.series[0], b.series[1], b.series[2], b.shunt1,
                                   b.shunt2,    b.bridge,    b.feedback,  b.opAmp};
    if (!circuit::IsHighPass(section)) {
        return 20 * std::log10(std::abs(test_support::BlockResponseAt(
                        section, values, circuit::OpAmpModel::Ideal, f)));
    }
    const circuit::BlockDrive& drive = circuit::BlockDrives[static_cast<std::size_t>(section)];
    const PartIndex feed = drive.feed;
    const circuit::Node source = drive.source;
    std::array<PartIndex, 9> fed{};
    std::copy(block.begin(), block.end(), fed.begin());
    fed[8] = feed;
    const circuit::NodalSystem<8> system(fed, source, values, circuit::OpAmpModel::Ideal);
    return 20 * std::log10(std::abs(system.SolveAt(f)(system.IndexOf(b.output))));
}

// The worst |level - ideal| where the ideal is above -20 dB, up to a decade into the pass band,
// from the complex evaluation of the section in the circuit on a grid of its own.
double DeviationFromButterworthDb(calc::SectionKind section, const PartValues& values,
                                  double corner) {
    const bool highPass = circuit::IsHighPass(section);
    double worst = 0;
    for (int k = 0; k <= 300; ++k) {
        const double octaves = -1.2 + 4.52 * k / 300.0; // -20 dB edge to a decade into the pass
        const double f =
            highPass ? corner * std::pow(2.0, octaves) : corner / std::pow(2.0, octaves);
        const double ideal = circuit::ButterworthLevelDb(f, corner, highPass);
        if (ideal < -20) {
            continue;
        }
        worst = std::max(worst, std::abs(LevelInCircuitDb(section, values, f) - ideal));
    }
    return worst;
}

struct GoalCase {
    std::string_view name;
    calc::SectionKind section;
    FitOptions options;
    double cornerPercent, deviationDb;
};

const GoalCase GoalCases[] = {
    {"high_E12_E96", calc::SectionKind::High, {Series::E12, Series::E96}, 1.0, 0.1},
    {"mid_high_E12_E96", calc::SectionKind::MidHigh, {Series::E12, Series::E96}, 1.0, 0.1},
    {"mid_low_E12_E96", calc::SectionKind::MidLow, {Series::E12, Series::E96}, 1.0, 0.1},
    {"low_E12_E96", calc::SectionKind::Low, {Series::E12, Series::E96}, 1.0, 0.1},
    {"high_E6_E24", calc::SectionKind::High, {Series::E6, Series::E24}, 3.0, 0.3},
    {"mid_high_E6_E24", calc::SectionKind::MidHigh, {Series::E6, Series::E24}, 3.0, 0.3},
    {"mid_low_E6_E24", calc::SectionKind::MidLow, {Series::E6, Series::E24}, 3.0, 0.3},
    {"low_E6_E24", calc::SectionKind::Low, {Series::E6, Series::E24}, 3.0, 0.3},
    // Fine capacitor series offer fifty values near each capacitor; the fit tries the nearest
    // and must do at least as well as with E12.
    {"high_E96_E96", calc::SectionKind::High, {Series::E96, Series::E96}, 1.0, 0.1},
    {"mid_low_E192_E192", calc::SectionKind::MidLow, {Series::E192, Series::E192}, 1.0, 0.1},
};

class FitGoals : public testing::TestWithParam<GoalCase> {};

// Over the audio band the fit holds its goals with the feed in place, every part a member of its
// series and within the default ranges of the impedance level.
TEST_P(FitGoals, HoldOverTheAudioBandWithMembersOnlyWithinTheRanges) {
    const GoalCase& c = GetParam();
    const PartValues before = circuit::NominalValues({1000, 1000, 1000, 1000});
    const auto sectionParts = SectionPartsOf(c.section);
    for (int i = 0; i < 200; ++i) {
        const double target = 20 * std::pow(1000.0, i / 199.0);
        PartValues values = before;
        const SectionFit fit = FitSection(c.section, target, c.options, values);
        EXPECT_LE(std::abs(fit.figures.f3dbErrorPercent), c.cornerPercent) << target << " Hz";
        EXPECT_LE(std::abs(fit.figures.worstDeviationDb), c.deviationDb) << target << " Hz";
        EXPECT_LE(DeviationFromButterworthDb(c.section, values, target), c.deviationDb)
            << target << " Hz";
        for (PartIndex p = 0; p < circuit::PartCount; ++p) {
            const bool ofSection =
                std::find(sectionParts.begin(), sectionParts.end(), p) != sectionParts.end();
            if (!ofSection) {
                EXPECT_EQ(values[p], before[p]) << "part " << p << " is not the section's";
                continue;
            }
            const Series series =
                Netlist[p].kind == PartKind::Capacitor ? c.options.capacitors : c.options.resistors;
            EXPECT_TRUE(IsMember(series, values[p]))
                << circuit::DesignatorOf(p) << " = " << values[p] << " at " << target << " Hz";
            const ValueRange range = Netlist[p].kind == PartKind::Capacitor ? DefaultCapacitorRange
                                                                            : DefaultResistorRange;
            EXPECT_GE(values[p], range.lowest * (1 - 1e-12))
                << circuit::DesignatorOf(p) << " at " << target << " Hz";
            EXPECT_LE(values[p], range.highest * (1 + 1e-12))
                << circuit::DesignatorOf(p) << " at " << target << " Hz";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sweep, FitGoals, testing::ValuesIn(GoalCases), CaseName<GoalCase>);

struct ScalingCase {
    std::string_view name;
    calc::SectionKind section;
    double corner;
    double resistorFactor, capacitorFactor;
};

// Every time constant of an RC section alone is a product RC: multiplying all its resistors by a
// and all its capacitors by b moves the corner to f / (a b) and leaves the shape and gain alone.
const ScalingCase ScalingCases[] = {
    {"nominal_high", calc::SectionKind::High, 3000, 1, 1},
    {"nominal_low", calc::SectionKind::Low, 150, 1, 1},
    {"high_resistors_one_percent_up", calc::SectionKind::High, 3000, 1.01, 1},
    {"mid_low_capacitors_five_percent_down", calc::SectionKind::MidLow, 800, 1, 0.95},
    {"low_both_up", calc::SectionKind::Low, 40, 1.02, 1.03},
    {"mid_high_impedance_only", calc::SectionKind::MidHigh, 500, 3.0, 1 / 3.0},
};

class Figures : public testing::TestWithParam<ScalingCase> {};

TEST_P(Figures, FollowTheScalingOfTimeConstants) {
    const ScalingCase& c = GetParam();
    SectionFrequencies frequencies{1000, 1000, 1000, 1000};
    frequencies[static_cast<std::size_t>(c.section)] = c.corner;
    PartValues values = circuit::NominalValues(frequencies);
    // No feed resistor, so that the section stands alone: the feed's fixed 150 ohms do not scale.
    values[circuit::BlockDrives[0].feed] = 0;
    for (const PartIndex p : SectionPartsOf(c.section)) {
        values[p] *= Netlist[p].kind == PartKind::Resistor ? c.resistorFactor : c.capacitorFactor;
    }
    const SectionFigures figures = MeasureSection(c.section, values, c.corner);
    // The -3 dB point is taken from the input: a pass-band gain g dB off moves it along the
    // ideal's slope at its corner, 60 dB a decade (30 / ln 10 dB per unit of ln f), outward for
    // a quieter section. The section table's five-digit coefficients put the rest within 0.01 %.
    const double slope = 30 / std::log(10.0);
    const double outward = circuit::IsHighPass(c.section) ? -1.0 : 1.0;
    const double moved = c.corner / (c.resistorFactor * c.capacitorFactor) *
                         std::exp(outward * figures.passBandGainDb / slope);
    EXPECT_NEAR(figures.f3dbHz, moved, moved * 1e-4);
    EXPECT_NEAR(figures.f3dbErrorPercent, (moved - c.corner) / c.corner * 100, 0.01);
    EXPECT_NEAR(figures.passBandGainDb, 0, 0.005);
    // The level at the measured corner, from the complex evaluation, is half the input's power.
    const double level = 20 * std::log10(std::abs(test_support::BlockResponseAt(
                                  c.section, values, circuit::OpAmpModel::Ideal, figures.f3dbHz)));
    EXPECT_NEAR(level, -10 * std::log10(2.0), 1e-6);
    // The deviation is signed: a corner moved down lets a high-pass through louder than its
    // ideal below the pass band, and a low-pass quieter above it; moved up, the other way round.
    const double timeConstantFactor = c.resistorFactor * c.capacitorFactor;
    if (timeConstantFactor == 1) {
        EXPECT_LT(std::abs(figures.worstDeviationDb), 0.005);
    } else {
        const bool movedDown = timeConstantFactor > 1;
        EXPECT_EQ(figures.worstDeviationDb > 0, movedDown == circuit::IsHighPass(c.section))
            << figures.worstDeviationDb;
        EXPECT_GT(std::abs(figures.worstDeviationDb), 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(Section, Figures, testing::ValuesIn(ScalingCases), CaseName<ScalingCase>);

// Far into the pass band every capacitor of a high-pass conducts far better than any resistor;
// the nodal analysis there gives the gain that the capacitors alone set.
TEST(HighPassGain, IsTheLevelFarIntoThePassBand) {
    for (const calc::SectionKind section : {calc::SectionKind::High, calc::SectionKind::MidHigh}) {
        PartValues values = circuit::NominalValues({3000, 300, 3000, 300});
        const auto& b = circuit::BlockOf(section);
        values[b.series[0]] *= 1.3; // unequal capacitors, so that the formula must tell them apart
        values[b.bridge] *= 0.8;
        const double far = 1e5 * 3000;
        EXPECT_NEAR(HighPassGain(section, values),
                    std::abs(test_support::BlockResponseAt(section, values,
                                                           circuit::OpAmpModel::Ideal, far)),
                    1e-6);
    }
}

struct LevelCase {
    std::string_view name;
    calc::SectionKind section;
    double corner;
};

// The factor chosen brings the calculator's values within the ranges, whatever the corner; one
// given is kept.
const LevelCase LevelCases[] = {
    {"high_20_hz", calc::SectionKind::High, 20},
    {"high_20_khz", calc::SectionKind::High, 20000},
    {"mid_high_1_khz", calc::SectionKind::MidHigh, 1000},
    {"mid_low_20_hz", calc::SectionKind::MidLow, 20},
    {"low_20_khz", calc::SectionKind::Low, 20000},
};

class Level : public testing::TestWithParam<LevelCase> {};

TEST_P(Level, BringsTheCalculatorsValuesWithinTheRanges) {
    const LevelCase& c = GetParam();
    const double k = ImpedanceLevel(c.section, c.corner, {});
    const PartValues nominal = circuit::NominalValues({c.corner, c.corner, c.corner, c.corner});
    for (const PartIndex p : SectionPartsOf(c.section)) {
        const bool capacitor = Netlist[p].kind == PartKind::Capacitor;
        const double value = capacitor ? nominal[p] / k : nominal[p] * k;
        const ValueRange range = capacitor ? DefaultCapacitorRange : DefaultResistorRange;
        EXPECT_GE(value, range.lowest) << circuit::DesignatorOf(p);
        EXPECT_LE(value, range.highest) << circuit::DesignatorOf(p);
    }
    FitOptions given;
    given.impedance[static_cast<std::size_t>(c.section)] = 4.7;
    EXPECT_EQ(ImpedanceLevel(c.section, c.corner, given), 4.7);
}

INSTANTIATE_TEST_SUITE_P(Corner, Level, testing::ValuesIn(LevelCases), CaseName<LevelCase>);

TEST(FitCrossover, IsDeterministicAndFitsEverySection) {
    const SectionFrequencies frequencies{3200, 320, 3100, 310};
    const auto first = FitCrossover(frequencies);
    const auto second = FitCrossover(frequencies);
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(first->values, second->values);
    for (std::size_t s = 0; s < 4; ++s) {
        EXPECT_EQ(first->sections[s].targetHz, frequencies[s]);
        const SectionFigures again =
            MeasureSection(static_cast<calc::SectionKind>(s), first->values, frequencies[s]);
        EXPECT_EQ(again.f3dbHz, first->sections[s].figures.f3dbHz);
    }
    // The input stage keeps its own parts.
    const PartValues nominal = circuit::NominalValues(frequencies);
    for (std::size_t i = 0; i < circuit::InputStage.feedbackParts.count; ++i) {
        const PartIndex p = circuit::InputStage.feedbackParts.parts[i];
        EXPECT_EQ(first->values[p], nominal[p]);
    }
}

struct BadFrequencyCase {
    std::string_view name;
    SectionFrequencies frequencies;
};

const BadFrequencyCase BadFrequencyCases[] = {
    {"zero", {3000, 0, 3000, 300}},
    {"negative", {-3000, 300, 3000, 300}},
    {"infinite", {3000, 300, INFINITY, 300}},
    {"not_a_number", {3000, 300, 3000, NAN}},
    // A low-pass section's smallest capacitance is about 3e-6 F Hz / f, below 1e-30 F at 1e25 Hz;
    // a high-pass section's largest resistance about 5e8 ohm Hz / f, above 1e30 ohms at 1e-40 Hz.
    {"capacitors_below_any_series", {3000, 300, 1e25, 300}},
    {"resistors_above_any_series", {3000, 1e-40, 3000, 300}},
};

class BadFrequency : public testing::TestWithParam<BadFrequencyCase> {};

TEST_P(BadFrequency, IsRefusedWithAReason) {
    const auto fit = FitCrossover(GetParam().frequencies);
    EXPECT_FALSE(fit.ok());
    EXPECT_NE(fit.error().find("frequency"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(FitCrossover, BadFrequency, testing::ValuesIn(BadFrequencyCases),
                         CaseName<BadFrequencyCase>);

} // namespace
} // namespace crossover::parts
