// Monte Carlo over tolerances: runs repeat from their seed, vanish at zero tolerance, and spread
// a corner as far as the first-order estimate from the circuit's own sensitivities says.

#include "parts/ToleranceAnalysis.h"

#include "circuit/CrossoverAnalysis.h"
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

// These frequencies serve twice: NominalValues turns them into part values, and MeasureCrossover
// and AnalyseTolerances get them again as the design those values belong to. The two uses must
// agree, or the figures would be measured against a design the parts were not made for.
const circuit::SectionFrequencies Design{3000, 300, 3000, 300};

// Every run's figures kept and sorted, as a plain loop finds them: what the spread must give.
struct KeptSpread {
    std::array<Percentiles, FigureCount> percentiles;
    std::array<double, FigureCount> mean, standardDeviation;
    // The number of runs whose figure was not finite; those runs enter neither the percentiles nor
    // the sums.
    std::array<std::size_t, FigureCount> missing;
};

// Redraws each run by its index through VariedValues, on the calling thread, and holds all the
// finite figures in memory. Each figure needs at least two finite values: v.size() - 1 is
// unsigned, so it wraps for none, and it is a zero divisor of the variance for one.
KeptSpread KeepEveryRun(const circuit::PartValues& values, const MonteCarloSettings& o) {
    std::array<std::vector<double>, FigureCount> kept;
    for (std::size_t run = 0; run < o.runs; ++run) {
        const CrossoverFigures f = MeasureCrossover(
            circuit::CrossoverRational(VariedValues(values, o, run), o.model), Design);
        for (std::size_t k = 0; k < FigureCount; ++k) {
            // A NaN has no place in an order, so it would break the sort below and turn both sums
            // into NaN. The runs left out here are counted afterwards from the size of the vector.
            if (std::isfinite(f[k])) {
                kept[k].push_back(f[k]);
            }
        }
    }
    KeptSpread spread{};
    for (std::size_t k = 0; k < FigureCount; ++k) {
        std::vector<double>& v = kept[k];
        std::sort(v.begin(), v.end());
        // Interpolates linearly between the two neighbours of a fractional position, so v must be
        // sorted by now. With 3000 values, p = 0.05 gives position 149.95: v[149] plus 0.95 of the
        // step to v[150].
        const auto at = [&v](double p) {
            const double position = p * static_cast<double>(v.size() - 1);
            const auto below = static_cast<std::size_t>(position);
            // Keeps the upper neighbour inside the vector when the position falls on the last
            // value, as it does when there is only one.
            const std::size_t above = std::min(below + 1, v.size() - 1);
            return v[below] + (v[above] - v[below]) * (position - static_cast<double>(below));
        };
        spread.percentiles[k] = {at(0.05), at(0.5), at(0.95)};
        double sum = 0;
        for (const double x : v) {
            sum += x;
        }
        spread.mean[k] = sum / static_cast<double>(v.size());
        // A second pass, since the deviations need the finished mean. The divisor is one less than
        // the number of values, 2999 for 3000, as for the standard deviation of a sample.
        double squares = 0;
        for (const double x : v) {
            squares += (x - spread.mean[k]) * (x - spread.mean[k]);
        }
        spread.standardDeviation[k] = std::sqrt(squares / static_cast<double>(v.size() - 1));
        spread.missing[k] = o.runs - v.size();
    }
    return spread;
}

// A case holds no expected figures: threads and limits may change how the spread is found but not
// what it is, so all cases are held against the same result of KeepEveryRun. Empty limits leave
// the defaults in force.
struct SpreadCase {
    std::string_view name;
    unsigned threads;
    SpreadLimits limits;
};

// The percentiles are those of every run kept and sorted, to the bit, and the mean and
// standard deviation those of the plain two-pass sums within rounding, whatever the number of
// threads, the pilot's size and the windows' width: all runs in the pilot, windows from a small
// pilot, and windows so narrow that every percentile is looked for again over all values.
const SpreadCase SpreadCases[] = {
    {"one_thread", 1, {}},
    {"five_threads", 5, {}},
    {"small_pilot_seven_threads", 7, {.pilotRuns = 64}},
    {"windows_that_miss", 3, {.pilotRuns = 64, .windowDeviations = 0}},
    {"whole_pilot", 2, {.pilotRuns = 4000}},
};

class Spread : public testing::TestWithParam<SpreadCase> {};

TEST_P(Spread, IsThatOfEveryRunKept) {
    const SpreadCase& c = GetParam();
    const auto values = circuit::NominalValues(Design);
    const MonteCarloSettings options{.runs = 3000, .seed = 7, .threads = c.threads};
    // Worked out once, by the first case to run in the process, and shared by those after it. That
    // holds because the cases differ only in threads and limits, which KeepEveryRun does not read
    // itself; a case with its own runs or seed would need its own reference.
    static const KeptSpread expected = KeepEveryRun(values, options);
    const auto result = AnalyseTolerances(values, Design, options, c.limits);
    ASSERT_TRUE(result.ok());
    for (std::size_t k = 0; k < FigureCount; ++k) {
        const FigureSpread& f = result->figures[k];
        EXPECT_EQ(f.percentiles.p5, expected.percentiles[k].p5) << "figure " << k;
        EXPECT_EQ(f.percentiles.p50, expected.percentiles[k].p50) << "figure " << k;
        EXPECT_EQ(f.percentiles.p95, expected.percentiles[k].p95) << "figure " << k;
        // A sum depends on the order of its terms in the last bits, and the reference adds in
        // sorted order, so these two are compared within a relative bound: a mean of 3000 may
        // differ by 3e-9. Percentiles depend only on the sorted values and can be compared
        // exactly.
        EXPECT_NEAR(f.mean, expected.mean[k], 1e-12 * std::abs(expected.mean[k]));
        EXPECT_NEAR(f.standardDeviation, expected.standardDeviation[k],
                    1e-9 * expected.standardDeviation[k]);
        EXPECT_EQ(f.missing, expected.missing[k]);
    }
}

INSTANTIATE_TEST_SUITE_P(Tolerance, Spread, testing::ValuesIn(SpreadCases), CaseName<SpreadCase>);

// The mean and the standard deviation, summed per block of runs, are the same to the bit on any
// number of threads; another seed gives other figures.
TEST(Tolerance, TheSameSeedGivesTheSameFiguresOnAnyNumberOfThreads) {
    const auto values = circuit::NominalValues(Design);
    MonteCarloSettings one{.runs = 1500, .seed = 7, .threads = 1};
    const auto a = AnalyseTolerances(values, Design, one);
    ASSERT_TRUE(a.ok());
    for (const unsigned threads : {2u, 5u, 15u}) {
        MonteCarloSettings many = one;
        many.threads = threads;
        const auto b = AnalyseTolerances(values, Design, many);
        ASSERT_TRUE(b.ok());
        for (std::size_t k = 0; k < FigureCount; ++k) {
            // Exact equality is meant: floating-point addition is not associative, so sums grouped
            // by thread could differ in the last bits from one thread count to another.
            EXPECT_EQ(a->figures[k].mean, b->figures[k].mean) << threads << " threads";
            EXPECT_EQ(a->figures[k].standardDeviation, b->figures[k].standardDeviation)
                << threads << " threads";
            EXPECT_EQ(a->figures[k].percentiles.p50, b->figures[k].percentiles.p50);
        }
    }
    MonteCarloSettings other = one;
    other.seed = 8;
    const auto c = AnalyseTolerances(values, Design, other);
    ASSERT_TRUE(c.ok());
    // One figure that differs is enough to show that the seed reaches the draws.
    EXPECT_NE(a->figures[0].percentiles.p50, c->figures[0].percentiles.p50);
}

TEST(Tolerance, WithoutTolerancesEveryPercentileIsTheNominalFigure) {
    const auto values = circuit::NominalValues(Design);
    const MonteCarloSettings none{.resistorTolerance = 0, .capacitorTolerance = 0, .runs = 50};
    const auto result = AnalyseTolerances(values, Design, none);
    ASSERT_TRUE(result.ok());
    for (std::size_t k = 0; k < FigureCount; ++k) {
        const FigureSpread& f = result->figures[k];
        // Checked first because a NaN is unequal even to itself, which would make the comparisons
        // below fail for a misleading reason.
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
    const auto values = circuit::NominalValues(Design);
    // The corners come from the rational form and are checked below by the nodal analysis. Both
    // must use the same op-amp model, or two different circuits would be compared.
    const auto figures = MeasureCrossover(
        circuit::CrossoverRational(values, circuit::OpAmpModel::SinglePole), Design);
    const std::pair<Figure, circuit::Output> corners[] = {
        {Figure::HighCornerHz, circuit::Output::High},
        {Figure::MidLowerCornerHz, circuit::Output::Mid},
        {Figure::MidUpperCornerHz, circuit::Output::Mid},
        {Figure::LowCornerHz, circuit::Output::Low}};
    const circuit::CrossoverAnalysis nodal(values, circuit::OpAmpModel::SinglePole);
    for (const auto& [figure, output] : corners) {
        const double f = figures[static_cast<std::size_t>(figure)];
        const auto r = nodal.At(f);
        // Half power is 10 log10(1/2) = -3.0103 dB, the same as an amplitude of 1/sqrt(2).
        EXPECT_NEAR(20 * std::log10(std::abs(r[output])), -3.0103, 1e-4);
    }
}

// Tolerances are fractions, so 0.01 is one percent either way. A zero removes that kind of part
// from both the estimate and the draws.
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
    // The parts are taken to vary independently, so their variances add.
    double variance = 0;
    for (std::size_t i = 0; i < circuit::PartCount; ++i) {
        if (Netlist[i].kind == PartKind::OpAmp) {
            continue;
        }
        constexpr double h = 1e-4;
        // Fresh copies for each part, so that only one value at a time is off nominal.
        auto up = values;
        auto down = values;
        up[i] *= std::exp(h);
        down[i] *= std::exp(-h);
        // A central difference in ln x: the factors exp(h) and exp(-h) move ln x by h each way,
        // hence the divisor 2h. A corner of 3000 Hz inversely proportional to the part gives s of
        // about -3000; with t = 0.05 that adds 150 * 150 / 3 = 7500 to the variance, and the sign
        // drops out in the square.
        const double s = (MeasureCrossover(circuit::CrossoverRational(up, model), Design)[k] -
                          MeasureCrossover(circuit::CrossoverRational(down, model), Design)[k]) /
                         (2 * h);
        const double t =
            Netlist[i].kind == PartKind::Resistor ? c.resistorTolerance : c.capacitorTolerance;
        variance += s * s * t * t / 3;
    }
    const MonteCarloSettings options{.resistorTolerance = c.resistorTolerance,
                                     .capacitorTolerance = c.capacitorTolerance,
                                     .runs = 10000,
                                     .seed = 3,
                                     .model = model};
    const auto result = AnalyseTolerances(values, Design, options);
    ASSERT_TRUE(result.ok());
    const double estimate = std::sqrt(variance);
    // A zero estimate would make the bound below zero as well, and would mean that no varied part
    // moves the corner.
    ASSERT_GT(estimate, 0);
    // The wide bound takes in the curvature that a first-order estimate ignores and the scatter of
    // a finite number of runs.
    EXPECT_NEAR(result->figures[k].standardDeviation, estimate, 0.2 * estimate);
}

INSTANTIATE_TEST_SUITE_P(Tolerance, Sensitivity, testing::ValuesIn(SensitivityCases),
                         CaseName<SensitivityCase>);

// The reason is a word the error must contain, not the whole message, so the wording around it can
// change freely.
struct BadOptionCase {
    std::string_view name;
    MonteCarloSettings options;
    circuit::SectionFrequencies frequencies;
    std::string_view reason;
};

// Each case spoils one setting and leaves the rest valid, so the reason can be tied to it. A
// capacitor tolerance of 1.0 is refused because the range would reach down to a value of zero. NAN
// compares false with any bound, so a check that only looks for values out of range would let it
// through.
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
    // The part values come from Design even in the case with a zero frequency, so the bad
    // frequency reaches AnalyseTolerances alone and the refusal must be its own.
    const auto result = AnalyseTolerances(circuit::NominalValues(Design), c.frequencies, c.options);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find(c.reason), std::string::npos) << result.error();
    EXPECT_EQ(result.error().find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Tolerance, BadOption, testing::ValuesIn(BadOptionCases),
                         CaseName<BadOptionCase>);

} // namespace
} // namespace crossover::parts
