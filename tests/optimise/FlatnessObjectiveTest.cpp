// The flatness objective against the acoustic sum written out here from the block-by-block
// evaluation of the circuit, the analytic drivers and the trims; its grid and its tilted target
// against their closed forms.

#include "optimise/FlatnessObjective.h"

#include "circuit/CrossoverAnalysis.h"
#include "circuit/CrossoverTransfer.h"
#include "tests/optimise/SyntheticDriverFunctions.h"
#include "tests/support/CaseName.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string_view>

namespace crossover::optimise {
namespace {

using test_support::CaseName;
using test_support::PrintTo;

// In the order of the outputs, high, mid, low: the written-out sum pairs electrical.outputs[w]
// with the driver at the same index.
const Drivers AnalyticDrivers{test_support::Synthetic(test_support::Tweeter()),
                              test_support::Synthetic(test_support::MidRange()),
                              test_support::Synthetic(test_support::Woofer())};

struct GridCase {
    std::string_view name;
    FrequencyRange band;
    int pointsPerOctave;
};

class FlatnessGridTest : public testing::TestWithParam<GridCase> {};

// Together the two size checks fix the number of steps as the smallest whole number that reaches
// the density. 20 Hz to 20 kHz is 9.966 octaves; at 12 points an octave that is 119.6, so 120
// steps and 121 points.
TEST_P(FlatnessGridTest, SpansTheBandEvenlyInLogFrequencyAtTheDensityAskedFor) {
    const GridCase& c = GetParam();
    const FlatnessGrid grid(c.band, c.pointsPerOctave, 0);
    const double octaves = std::log2(c.band.highHz / c.band.lowHz);
    EXPECT_GE(static_cast<double>(grid.frequencies.size() - 1), octaves * c.pointsPerOctave);
    EXPECT_LT(static_cast<double>(grid.frequencies.size() - 2), octaves * c.pointsPerOctave);
    // Exact equality: the ends must be the band's own limits, not values that went through a
    // logarithm and back with rounding.
    EXPECT_EQ(grid.frequencies.front(), c.band.lowHz);
    EXPECT_EQ(grid.frequencies.back(), c.band.highHz);
    // The rounding up makes the real step slightly finer than asked: 9.966 / 120 = 0.08305 octave
    // instead of 1/12 = 0.08333.
    const double step = octaves / static_cast<double>(grid.frequencies.size() - 1);
    for (std::size_t i = 1; i < grid.frequencies.size(); ++i) {
        EXPECT_NEAR(std::log2(grid.frequencies[i] / grid.frequencies[i - 1]), step, 1e-12);
    }
}

const GridCase GridCases[] = {
    {"default_band", {100, 10e3}, FlatnessPointsPerOctave},
    {"a_fraction_of_an_octave", {1000, 1100}, FlatnessPointsPerOctave},
    {"whole_audio_band_coarse", {20, 20e3}, 12},
};
INSTANTIATE_TEST_SUITE_P(Bands, FlatnessGridTest, testing::ValuesIn(GridCases), CaseName<GridCase>);

// The sum written out: each output of the nodal analysis times its driver, level,
// delay and polarity; its level in dB; the largest distance from the plain mean.
double SumDeviationWrittenOut(const circuit::PartValues& values, const WayTrims& trims,
                              std::span<const double> frequencies) {
    std::vector<double> levels;
    // The op-amp model must be the one the tested objective is built with, or the two sides
    // describe different circuits.
    const circuit::CrossoverAnalysis analysis(values, circuit::OpAmpModel::SinglePole);
    for (const double f : frequencies) {
        const circuit::OutputResponse electrical = analysis.At(f);
        // The ways are added as complex numbers before any level is taken, since their phases
        // decide whether they reinforce or cancel.
        Complex sum = 0;
        for (std::size_t w = 0; w < OutputCount; ++w) {
            // Reversal is a factor of -1, a level of -4 dB a factor of 0.631, and a delay a phase
            // of -2 pi f t: 0.1 ms at 1 kHz turns the way by -0.628 rad, or -36 degrees.
            const double sign = trims.polarities.of[w] == circuit::Polarity::Reversed ? -1.0 : 1.0;
            sum += sign * std::pow(10.0, trims.levelsDb[w] / 20) *
                   std::exp(Complex(0, -2 * std::numbers::pi * f * trims.delaysS[w])) *
                   electrical.outputs[w] * AnalyticDrivers[w](f);
        }
        levels.push_back(20 * std::log10(std::abs(sum)));
    }
    // The mean is of the dB values, not of powers. As the grid is even in log frequency, every
    // part of an octave weighs the same.
    double mean = 0;
    for (const double l : levels) {
        mean += l / static_cast<double>(levels.size());
    }
    double worst = 0;
    for (const double l : levels) {
        worst = std::max(worst, std::abs(l - mean));
    }
    return worst;
}

TEST(FlatnessObjectiveTest, IsTheLargestDeviationOfTheTrimmedAcousticSumFromItsMean) {
    const FlatnessObjective objective(FlatnessGrid({100, 10e3}, FlatnessPointsPerOctave, 0),
                                      AnalyticDrivers, circuit::OpAmpModel::SinglePole);
    const circuit::PartValues values = circuit::NominalValues({2500, 250, 2800, 400});
    const struct {
        std::string_view name;
        WayTrims trims;
    } cases[] = {
        {"as_wired", {}},
        {"levels_and_mid_reversed",
         {{-4, 1.5, 0}, {}, circuit::Polarities::Reversing(Output::Mid)}},
        {"levels_and_delays", {{-2, 0.5, 0}, {0.1e-3, -0.05e-3, 0.02e-3}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The objective's own frequencies are used, because a largest deviation depends on which
        // points are sampled.
        const double expected =
            SumDeviationWrittenOut(values, c.trims, objective.Grid().frequencies);
        EXPECT_NEAR(objective.DeviationOf(values, c.trims), expected, 1e-7);
        EXPECT_GT(expected, 0.5); // a design of fixed corners, far from flat with these drivers
    }
}

TEST(FlatnessObjectiveTest, PowerTermsGiveTheDeviationOfTheWaysForAnyLevelsAndPolarities) {
    const FlatnessObjective objective(FlatnessGrid({100, 10e3}, FlatnessPointsPerOctave, 0),
                                      AnalyticDrivers, circuit::OpAmpModel::SinglePole);
    std::vector<WayPowers> ways;
    objective.WaysAt(circuit::NominalValues({3000, 300, 3000, 300}), ways);
    const PowerTerms terms(ways, objective.Grid().targetDb);
    for (const double high : {-6.0, 0.0, 3.0}) {
        for (const circuit::Polarities& p :
             {circuit::Polarities::AsWired(), circuit::Polarities::Reversing(Output::Mid),
              circuit::Polarities::Reversing(Output::High)}) {
            const WayTrims trims{{high, -1.0, 0.5}, {}, p};
            EXPECT_NEAR(terms.DeviationOf(trims.levelsDb, p), objective.DeviationOf(ways, trims),
                        1e-9);
        }
    }
}

TEST(FlatnessObjectiveTest, ATiltedTargetCountsTheDeviationFromItsLine) {
    constexpr double Slope = -1.5;        // dB an octave
    const FrequencyRange band{200, 6400}; // five octaves
    const FlatnessGrid tilted(band, FlatnessPointsPerOctave, Slope);
    EXPECT_NEAR(tilted.targetDb.back() - tilted.targetDb.front(), 5 * Slope, 1e-12);
    // Ways whose sum falls exactly along the line: the low way alone, 1.5 dB an octave down.
    std::vector<WayPowers> ways;
    for (const double f : tilted.frequencies) {
        // Its power: the pressure's square.
        ways.push_back({{0.0, 0.0, std::pow(10.0, Slope * std::log2(f / band.lowHz) / 10)}, {}});
    }
    const FlatnessObjective onTilt(tilted, {}, circuit::OpAmpModel::Ideal);
    const FlatnessObjective onFlat(FlatnessGrid(band, FlatnessPointsPerOctave, 0), {},
                                   circuit::OpAmpModel::Ideal);
    EXPECT_NEAR(onTilt.DeviationOf(ways, {}), 0, 1e-9);
    // Against a flat target the line strays half its fall from its mean, at either end.
    EXPECT_NEAR(onFlat.DeviationOf(ways, {}), 5 * std::abs(Slope) / 2, 1e-9);
}

// A target over listening directions: the deviation of the weighted mean square over them of the
// trimmed sum, each direction's drivers the analytic ones turned and delayed by a path of their
// own, written out here from the nodal analysis.
TEST(FlatnessObjectiveTest, ATargetOverDirectionsIsTheWeightedMeanSquareOfTheirSums) {
    const auto toward = [](double scale, double delayS) {
        Drivers d;
        for (std::size_t w = 0; w < OutputCount; ++w) {
            const double own = delayS * static_cast<double>(w + 1);
            d[w] = [w, scale, own](double f) {
                return scale * AnalyticDrivers[w](f) *
                       std::exp(Complex(0, -2 * std::numbers::pi * f * own));
            };
        }
        return d;
    };
    const TargetDirections directions{
        {0.5, toward(1.0, 0)}, {0.3, toward(0.7, 40e-6)}, {0.2, toward(0.4, -90e-6)}};
    const FlatnessGrid grid({100, 10e3}, FlatnessPointsPerOctave, -1);
    const FlatnessObjective objective(grid, AnalyticDrivers, circuit::OpAmpModel::SinglePole,
                                      directions);
    const circuit::PartValues values = circuit::NominalValues({3000, 300, 3000, 300});
    const WayTrims trims{
        {-3.0, -1.0, 0.0}, {25e-6, -10e-6, 0}, circuit::Polarities::Reversing(Output::Mid)};
    const circuit::CrossoverAnalysis analysis(values, circuit::OpAmpModel::SinglePole);
    std::vector<double> deviations;
    for (std::size_t i = 0; i < grid.frequencies.size(); ++i) {
        const double f = grid.frequencies[i];
        const circuit::OutputResponse electrical = analysis.At(f);
        double meanSquare = 0;
        for (const WeightedDirection& d : directions) {
            Complex sum = 0;
            for (std::size_t w = 0; w < OutputCount; ++w) {
                const double sign =
                    trims.polarities.of[w] == circuit::Polarity::Reversed ? -1.0 : 1.0;
                sum += sign * std::pow(10.0, trims.levelsDb[w] / 20) *
                       std::exp(Complex(0, -2 * std::numbers::pi * f * trims.delaysS[w])) *
                       electrical.outputs[w] * d.drivers[w](f);
            }
            meanSquare += d.weight * std::norm(sum);
        }
        deviations.push_back(10 * std::log10(meanSquare) - grid.targetDb[i]);
    }
    double mean = 0;
    for (const double d : deviations) {
        mean += d / static_cast<double>(deviations.size());
    }
    double worst = 0;
    for (const double d : deviations) {
        worst = std::max(worst, std::abs(d - mean));
    }
    EXPECT_NEAR(objective.DeviationOf(values, trims), worst, 1e-7);
    EXPECT_GT(worst, 0.5);
    // Without delays the power terms agree with the whole sum.
    std::vector<WayPowers> ways;
    objective.WaysAt(values, ways);
    const PowerTerms terms(ways, grid.targetDb);
    const WayTrims levelsOnly{trims.levelsDb, {}, trims.polarities};
    EXPECT_NEAR(terms.DeviationOf(levelsOnly.levelsDb, levelsOnly.polarities),
                objective.DeviationOf(ways, levelsOnly), 1e-9);
}

} // namespace
} // namespace crossover::optimise

namespace crossover::optimise {
namespace {

// A ripple of amplitude A over whole periods on a tilted target: its root mean square about its
// mean is A / sqrt 2, its largest deviation A, whatever the offset and the tilt.
TEST(DeviationMeasureTest, RmsAndLargestOfARippleAreItsClosedForms) {
    constexpr std::size_t Points = 400;
    constexpr double Amplitude = 1.7, Offset = -4.2;
    std::vector<double> levels, target;
    for (std::size_t i = 0; i < Points; ++i) {
        const double phase = 2 * std::numbers::pi * 3 * static_cast<double>(i) / Points;
        target.push_back(0.01 * static_cast<double>(i));
        levels.push_back(target.back() + Offset + Amplitude * std::sin(phase));
    }
    EXPECT_NEAR(DeviationDb(DeviationMeasure::Rms, levels, target), Amplitude / std::sqrt(2.0),
                1e-9);
    EXPECT_NEAR(DeviationDb(DeviationMeasure::Max, levels, target), Amplitude, 1e-3);
    EXPECT_EQ(NameOf(DeviationMeasure::Rms), "rms");
}

} // namespace
} // namespace crossover::optimise
