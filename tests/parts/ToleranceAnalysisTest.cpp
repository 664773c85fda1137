// Monte Carlo over tolerances: runs repeat from their seed, vanish at zero tolerance, and spread
// a corner as far as the first-order estimate from the circuit's own sensitivities says.

#include "parts/ToleranceAnalysis.h"

#include "circuit/CrossoverAnalysis.h"
#include "tests/support/CaseName.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string_view>

namespace crossover::parts {
namespace {

using circuit::Netlist;
using circuit::PartKind;
using test_support::CaseName;
using test_support::PrintTo;

// The section frequencies in hertz that the tests here share; the refused zero frequency is the
// one departure from them.
const circuit::SectionFrequencies Design{3000, 300, 3000, 300};

// The figures are compared bit for bit, run by run, so what a run draws may depend on the seed and
// its own index but not on the thread that computes it or on the order in which threads finish. A
// figure that is not a number would fail too, because it equals nothing, not even itself.
TEST(Tolerance, TheSameSeedGivesTheSameFiguresOnAnyNumberOfThreads) {
    const auto values = circuit::NominalValues(Design);
    MonteCarloSettings one{.runs = 400, .seed = 7, .threads = 1};
    MonteCarloSettings many = one;
    many.threads = 5;
    const auto a = AnalyseTolerances(values, Design, one);
    const auto b = AnalyseTolerances(values, Design, many);
    ASSERT_TRUE(a.ok() && b.ok());
    // Stops the test on a mismatch, because the loop indexes both lists by the length of the
    // first.
    ASSERT_EQ(a->runs.size(), b->runs.size());
    for (std::size_t r = 0; r < a->runs.size(); ++r) {
        for (std::size_t k = 0; k < FigureCount; ++k) {
            EXPECT_EQ(a->runs[r][k], b->runs[r][k]) << "run " << r;
        }
    }
    // The counterpart: a copy that differs in the seed alone must move the median of the first
    // figure. Without it, a seed that was ignored would pass the comparison above.
    MonteCarloSettings other = one;
    other.seed = 8;
    const auto c = AnalyseTolerances(values, Design, other);
    ASSERT_TRUE(c.ok());
    EXPECT_NE(a->figures[0].percentiles.p50, c->figures[0].percentiles.p50);
}

// Equality is exact here: with zero tolerance each run has to work on the unchanged values and
// give the nominal figure to the last bit, and the deviation has to be 0, not merely small.
TEST(Tolerance, WithoutTolerancesEveryPercentileIsTheNominalFigure) {
    const auto values = circuit::NominalValues(Design);
    const MonteCarloSettings none{.resistorTolerance = 0, .capacitorTolerance = 0, .runs = 50};
    const auto result = AnalyseTolerances(values, Design, none);
    ASSERT_TRUE(result.ok());
    for (std::size_t k = 0; k < FigureCount; ++k) {
        const FigureSpread& f = result->figures[k];
        // Checked first because a nominal figure that is not finite would make the comparisons
        // below fail without saying why.
        ASSERT_TRUE(std::isfinite(f.nominal)) << "figure " << k;
        EXPECT_EQ(f.percentiles.p5, f.nominal);
        EXPECT_EQ(f.percentiles.p50, f.nominal);
        EXPECT_EQ(f.percentiles.p95, f.nominal);
        EXPECT_EQ(f.standardDeviation, 0);
        EXPECT_EQ(f.missing, 0u);
    }
}

// The nominal corners are where the complex evaluation of the whole crossover is 3.01 dB down.
TEST(Tolerance, NominalCornersAreHalfPowerPointsOfTheCircuit) {
    // Two routes to the same circuit are compared: the corners come from the rational form, the
    // level at them from the nodal analysis. Half power is 10 * log10(0.5) = -3.0103 dB.
    const auto values = circuit::NominalValues(Design);
    const auto figures = MeasureCrossover(
        circuit::CrossoverRational(values, circuit::OpAmpModel::SinglePole), Design);
    const std::pair<Figure, circuit::Output> corners[] = {
        {Figure::HighCornerHz, circuit::Output::High},
        {Figure::MidLowerCornerHz, circuit::Output::Mid},
        {Figure::MidUpperCornerHz, circuit::Output::Mid},
        {Figure::LowCornerHz, circuit::Output::Low}};
    // The op-amp model must be the one used for the figures above, otherwise the corners would
    // belong to a different circuit.
    const circuit::CrossoverAnalysis nodal(values, circuit::OpAmpModel::SinglePole);
    for (const auto& [figure, output] : corners) {
        const double f = figures[static_cast<std::size_t>(figure)];
        const auto r = nodal.At(f);
        EXPECT_NEAR(20 * std::log10(std::abs(r[output])), -3.0103, 1e-4);
    }
}

// The figure whose spread is checked, with both tolerances as fractions, 0.05 being 5 percent.
struct SensitivityCase {
    std::string_view name;
    Figure figure;
    double resistorTolerance, capacitorTolerance;
};

const SensitivityCase SensitivityCases[] = {
    {"high_corner_default_tolerances", Figure::HighCornerHz, 0.01, 0.05},
    {"low_corner_default_tolerances", Figure::LowCornerHz, 0.01, 0.05},
    {"mid_upper_corner_resistors_only", Figure::MidUpperCornerHz, 0.02, 0},
};

class Sensitivity : public testing::TestWithParam<SensitivityCase> {};

// For small uniform tolerances t_i, f varies as sum S_i t_i u_i with S_i = df / d ln x_i and
// var(u) = 1/3, so its standard deviation is sqrt(sum (S_i t_i)^2 / 3).
TEST_P(Sensitivity, SpreadMatchesTheFirstOrderEstimate) {
    const SensitivityCase& c = GetParam();
    const auto values = circuit::NominalValues(Design);
    const auto model = circuit::OpAmpModel::SinglePole;
    const auto k = static_cast<std::size_t>(c.figure);
    double variance = 0;
    for (std::size_t i = 0; i < circuit::PartCount; ++i) {
        // Op-amps take no share in the estimate, which knows only the tolerances of resistors and
        // capacitors.
        if (Netlist[i].kind == PartKind::OpAmp) {
            continue;
        }
        // The step is taken in ln x, so each part moves by about 0.01 percent whatever its size,
        // ohms or farads alike. Going up and down by the same factor cancels the second-order term
        // of the slope.
        constexpr double h = 1e-4;
        auto up = values;
        auto down = values;
        up[i] *= std::exp(h);
        down[i] *= std::exp(-h);
        // The slope s is in the figure's own unit per unit of ln x. A corner at 3000 Hz that
        // varies as 1/x has s close to -3000 Hz.
        const double s = (MeasureCrossover(circuit::CrossoverRational(up, model), Design)[k] -
                          MeasureCrossover(circuit::CrossoverRational(down, model), Design)[k]) /
                         (2 * h);
        const double t =
            Netlist[i].kind == PartKind::Resistor ? c.resistorTolerance : c.capacitorTolerance;
        // Independent parts add by variance, and 1/3 is the variance of a uniform draw from -1 to
        // 1. With s = -3000 Hz and t = 0.01 a part adds 30 * 30 / 3 = 300, a deviation of about
        // 17.3 Hz on its own.
        variance += s * s * t * t / 3;
    }
    // The model is the one used for the slopes, so both sides describe the same circuit. The
    // designated fields must stay in the order in which the struct declares them.
    const MonteCarloSettings options{.resistorTolerance = c.resistorTolerance,
                                     .capacitorTolerance = c.capacitorTolerance,
                                     .runs = 10000,
                                     .seed = 3,
                                     .model = model};
    const auto result = AnalyseTolerances(values, Design, options);
    ASSERT_TRUE(result.ok());
    const double estimate = std::sqrt(variance);
    // The margin below is a share of the estimate; at zero, a simulation with no spread at all
    // would pass.
    ASSERT_GT(estimate, 0);
    // With 10000 runs the sampling error of a near-normal deviation is only about 0.7 percent. The
    // rest of the 20 percent leaves room for what the first-order estimate neglects.
    EXPECT_NEAR(result->figures[k].standardDeviation, estimate, 0.2 * estimate);
}

INSTANTIATE_TEST_SUITE_P(Tolerance, Sensitivity, testing::ValuesIn(SensitivityCases),
                         CaseName<SensitivityCase>);

// Settings or frequencies to be refused, with a word that the error must contain so that the
// refusal is for the right cause.
struct BadOptionCase {
    std::string_view name;
    MonteCarloSettings options;
    circuit::SectionFrequencies frequencies;
    std::string_view reason;
};

// A capacitor tolerance of 1.0 would let a value fall to zero, as 1 - 1.0 = 0. NAN needs its own
// case because ordered comparisons with it are false, so a plain test for negative values would
// let it through.
const BadOptionCase BadOptionCases[] = {
    {"negative_resistor_tolerance", {.resistorTolerance = -0.01}, Design, "tolerance"},
    {"negative_capacitor_tolerance", {.capacitorTolerance = -0.05}, Design, "tolerance"},
    {"capacitors_off_by_all", {.capacitorTolerance = 1.0}, Design, "tolerance"},
    {"not_a_number_tolerance", {.resistorTolerance = NAN}, Design, "tolerance"},
    {"no_runs", {.runs = 0}, Design, "runs"},
    {"zero_frequency", {}, {3000, 300, 0, 300}, "frequency"},
};

class BadOption : public testing::TestWithParam<BadOptionCase> {};

TEST_P(BadOption, IsRefusedWithAOneLineReason) {
    const BadOptionCase& c = GetParam();
    // The part values come from the valid Design even in the frequency case, so the zero reaches
    // only the function under test.
    const auto result = AnalyseTolerances(circuit::NominalValues(Design), c.frequencies, c.options);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find(c.reason), std::string::npos) << result.error();
    EXPECT_EQ(result.error().find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Tolerance, BadOption, testing::ValuesIn(BadOptionCases),
                         CaseName<BadOptionCase>);

} // namespace
} // namespace crossover::parts
