// The 5-95 % bands of level and phase over the parts' tolerances, checked against the nodal
// analysis of the whole netlist, an evaluator independent of the rational one the bands use.

#include "parts/ResponseBands.h"

#include "circuit/CrossoverAnalysis.h"
#include "circuit/CrossoverTransfer.h"
#include "circuit/DesignFigures.h"
#include "tests/support/CaseName.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>
#include <string_view>
#include <thread>

namespace crossover::parts {
namespace {

using circuit::Output;
using circuit::Polarities;
using test_support::CaseName;
using test_support::PrintTo;

const circuit::SectionFrequencies Design{3000, 300, 3000, 300};
const std::vector<double> Frequencies{20, 150, 300, 950, 3000, 7000, 20000};

double LevelDb(circuit::Complex value) {
    return 20 * std::log10(std::abs(value));
}

double PhaseDeg(circuit::Complex value) {
    return std::arg(value) * 180 / std::numbers::pi;
}

// The trace of a band (an output, or the sum) from the nodal analysis.
circuit::Complex TraceOf(const circuit::OutputResponse& r, std::size_t trace,
                         const Polarities& polarities) {
    return trace == SumTrace ? circuit::SumOf(r, polarities) : r.outputs[trace];
}

// The percentile as statistics tables define it (Hyndman and Fan's type 7): linear between the
// order statistics around position p (n - 1).
double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const double position = p * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (position - std::floor(position)) * (values[above] - values[below]);
}

struct BandCase {
    std::string_view name;
    std::size_t trace;
    double frequencyHz;
    Polarities polarities;
    circuit::OpAmpModel model;
};

const BandCase BandCases[] = {
    {"high_at_its_corner", 0, 3000, {}, circuit::OpAmpModel::SinglePole},
    {"high_deep_in_its_stop_band", 0, 300, {}, circuit::OpAmpModel::Ideal},
    {"mid_at_its_lower_corner", 1, 300, {}, circuit::OpAmpModel::SinglePole},
    {"low_past_its_corner", 2, 700, {}, circuit::OpAmpModel::SinglePole},
    {"sum_as_wired_at_the_crossover", SumTrace, 300, {}, circuit::OpAmpModel::SinglePole},
    {"sum_mid_reversed", SumTrace, 3000, Polarities::Reversing(Output::Mid),
     circuit::OpAmpModel::Ideal},
};

class Band : public testing::TestWithParam<BandCase> {};

// The same varied parts, run k's, solved by the nodal analysis; the percentiles of their levels
// and of their phases' differences from the nominal one, wrapped by the argument of the quotient.
TEST_P(Band, HoldsThePercentilesOfTheNodalAnalysis) {
    const BandCase& c = GetParam();
    const auto values = circuit::NominalValues(Design);
    const MonteCarloSettings options{.runs = 41, .seed = 5, .model = c.model};
    const double frequencies[] = {c.frequencyHz};
    const auto bands = AnalyseResponseBands(values, frequencies, c.polarities, options);
    ASSERT_TRUE(bands.ok()) << bands.error();

    const circuit::Complex nominal = TraceOf(
        circuit::CrossoverAnalysis(values, c.model).At(c.frequencyHz), c.trace, c.polarities);
    std::vector<double> levels, differences;
    for (std::size_t run = 0; run < options.runs; ++run) {
        const auto varied = circuit::CrossoverAnalysis(VariedValues(values, options, run), c.model);
        const circuit::Complex value = TraceOf(varied.At(c.frequencyHz), c.trace, c.polarities);
        levels.push_back(LevelDb(value));
        differences.push_back(PhaseDeg(value / nominal));
    }
    const BandPoint& band = bands->traces[c.trace].front();
    EXPECT_NEAR(band.lowDb, Percentile(levels, 0.05), 1e-6);
    EXPECT_NEAR(band.highDb, Percentile(levels, 0.95), 1e-6);
    EXPECT_NEAR(band.lowDeg, PhaseDeg(nominal) + Percentile(differences, 0.05), 1e-5);
    EXPECT_NEAR(band.highDeg, PhaseDeg(nominal) + Percentile(differences, 0.95), 1e-5);
    EXPECT_GT(band.highDb - band.lowDb, 1e-3) << "the parts did not vary";
}

INSTANTIATE_TEST_SUITE_P(ResponseBands, Band, testing::ValuesIn(BandCases), CaseName<BandCase>);

// Without tolerances every run is the nominal crossover: each band is the nominal curve itself.
TEST(ResponseBands, CollapseOntoTheNominalCurveWithoutTolerances) {
    const auto values = circuit::NominalValues(Design);
    const MonteCarloSettings none{.resistorTolerance = 0, .capacitorTolerance = 0, .runs = 20};
    const Polarities polarities = Polarities::Reversing(Output::Mid);
    const auto bands = AnalyseResponseBands(values, Frequencies, polarities, none);
    ASSERT_TRUE(bands.ok()) << bands.error();
    const circuit::CrossoverAnalysis analysis(values, none.model);
    for (std::size_t i = 0; i < Frequencies.size(); ++i) {
        const auto response = analysis.At(Frequencies[i]);
        for (std::size_t t = 0; t < BandTraceCount; ++t) {
            const circuit::Complex nominal = TraceOf(response, t, polarities);
            const BandPoint& band = bands->traces[t][i];
            SCOPED_TRACE("trace " + std::to_string(t) + " at " + std::to_string(Frequencies[i]));
            EXPECT_NEAR(band.lowDb, LevelDb(nominal), 1e-7);
            EXPECT_NEAR(band.highDb, LevelDb(nominal), 1e-7);
            EXPECT_NEAR(band.lowDeg, PhaseDeg(nominal), 1e-6);
            EXPECT_NEAR(band.highDeg, PhaseDeg(nominal), 1e-6);
        }
    }
}

// The parts vary symmetrically about their values, so the nominal crossover lies well inside
// the middle 90 % of the runs everywhere, stop bands included.
TEST(ResponseBands, ContainTheNominalCurve) {
    const auto values = circuit::NominalValues(Design);
    const MonteCarloSettings options{.runs = 1000, .seed = 2};
    const auto bands = AnalyseResponseBands(values, Frequencies, {}, options);
    ASSERT_TRUE(bands.ok()) << bands.error();
    const circuit::CrossoverAnalysis analysis(values, options.model);
    for (std::size_t i = 0; i < Frequencies.size(); ++i) {
        const auto response = analysis.At(Frequencies[i]);
        for (std::size_t t = 0; t < BandTraceCount; ++t) {
            const circuit::Complex nominal = TraceOf(response, t, {});
            const BandPoint& band = bands->traces[t][i];
            SCOPED_TRACE("trace " + std::to_string(t) + " at " + std::to_string(Frequencies[i]));
            EXPECT_LT(band.lowDb, LevelDb(nominal));
            EXPECT_GT(band.highDb, LevelDb(nominal));
            EXPECT_LT(band.lowDeg, PhaseDeg(nominal));
            EXPECT_GT(band.highDeg, PhaseDeg(nominal));
        }
    }
}

// Stages after the outputs: the high way's gain, the mid way's shelf and all-pass, the low way's
// notch and inverter.
circuit::StageNetlist StagesOf(const circuit::StageRequests& requests) {
    const auto arranged = circuit::ArrangeStages(requests);
    EXPECT_TRUE(arranged.ok()) << arranged.error();
    const auto built = circuit::BuildStages(*arranged, Design);
    EXPECT_TRUE(built.ok()) << built.error();
    return *built;
}

circuit::StageNetlist EveryKindOfStage() {
    using circuit::StageKind;
    circuit::StageRequests requests;
    requests.ways[0] = {{.kind = StageKind::Gain, .gainDb = -3}};
    requests.ways[1] = {{.kind = StageKind::Shelf, .frequencyHz = 500, .gainDb = -2},
                        {.kind = StageKind::Allpass, .delaySeconds = 100e-6}};
    requests.ways[2] = {{.kind = StageKind::Notch, .frequencyHz = 60, .gainDb = -4, .q = 2},
                        {.kind = StageKind::Gain, .inverted = true}};
    return StagesOf(requests);
}

// Without tolerances, every run is the nominal circuit with its stages: each band is the
// sections' nodal analysis times each stage's closed form, with ideal op-amps.
TEST(ResponseBands, CollapseOntoTheCurvesWithStagesWithoutTolerances) {
    const auto values = circuit::NominalValues(Design);
    const circuit::StageNetlist stages = EveryKindOfStage();
    const MonteCarloSettings none{.resistorTolerance = 0,
                                  .capacitorTolerance = 0,
                                  .runs = 20,
                                  .model = circuit::OpAmpModel::Ideal};
    const Polarities polarities = Polarities::Reversing(Output::Mid);
    const auto bands = AnalyseResponseBands(values, stages, Frequencies, polarities, none);
    ASSERT_TRUE(bands.ok()) << bands.error();
    const circuit::CrossoverAnalysis analysis(values, none.model);
    for (std::size_t i = 0; i < Frequencies.size(); ++i) {
        circuit::OutputResponse response = analysis.At(Frequencies[i]);
        for (const circuit::BuiltStage& stage : stages.stages) {
            response.outputs[static_cast<std::size_t>(stage.way)] *=
                circuit::IntendedTransfer(stage, Frequencies[i]);
        }
        for (std::size_t t = 0; t < BandTraceCount; ++t) {
            const circuit::Complex expected = TraceOf(response, t, polarities);
            const BandPoint& band = bands->traces[t][i];
            SCOPED_TRACE("trace " + std::to_string(t) + " at " + std::to_string(Frequencies[i]));
            EXPECT_NEAR(band.lowDb, LevelDb(expected), 1e-6);
            EXPECT_NEAR(band.highDb, LevelDb(expected), 1e-6);
            EXPECT_NEAR(band.lowDeg, PhaseDeg(expected), 1e-5);
            EXPECT_NEAR(band.highDeg, PhaseDeg(expected), 1e-5);
        }
    }
}

// Only a -6 dB shelf's parts vary (the sections' are held by a tolerance of their own of 0):
// the band of the low way is nearly a line far below the shelf, where its capacitor blocks and
// the gain is 1 whatever the parts, and well above it as wide as its divider's gain g = RB / (RA +
// RB) spreads, ln g varying by (1 - g)(eB - eA) for the resistors' errors eA, eB uniform within
// +-1 %, a triangular spread whose 5th and 95th percentiles lie at +-(1 - sqrt(0.1)) 2 %. The
// other ways have no stage: their bands are their curves.
TEST(ResponseBands, WidenOnlyWhereAVaryingStageActs) {
    const auto values = circuit::NominalValues(Design);
    circuit::StageRequests requests;
    requests.ways[2] = {{.kind = circuit::StageKind::Shelf, .frequencyHz = 200, .gainDb = -6}};
    const circuit::StageNetlist stages = StagesOf(requests);
    MonteCarloSettings options{.runs = 10000, .seed = 3, .model = circuit::OpAmpModel::Ideal};
    options.ownTolerance.fill(0.0);
    const std::vector<double> frequencies{10, 200, 5000};
    const auto bands = AnalyseResponseBands(values, stages, frequencies, {}, options);
    ASSERT_TRUE(bands.ok()) << bands.error();
    const auto width = [&](Output way, std::size_t i) {
        const BandPoint& p = bands->traces[static_cast<std::size_t>(way)][i];
        return p.highDb - p.lowDb;
    };
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        EXPECT_EQ(width(Output::High, i), 0.0);
        EXPECT_EQ(width(Output::Mid, i), 0.0);
    }
    const double g = std::pow(10, -6 / 20.0);
    const double spread = 20 / std::log(10) * (1 - g) * (1 - std::sqrt(0.1)) * 0.02;
    EXPECT_LT(width(Output::Low, 0), 0.1 * spread);
    EXPECT_GT(width(Output::Low, 1), 0.1 * spread) << "the shelf's capacitor did not vary";
    EXPECT_NEAR(width(Output::Low, 2), 2 * spread, 0.05 * 2 * spread);
}

// The bands and the tolerance figures of the same options come from the same crossovers, stages
// included: each run's worst deviation of the sum over the figures' grid is at least its
// |level| at each point of it, so that the figure's 95th percentile is at least the highest of
// the sum's band, and at least the deepest of its 5th percentile turned over. With the high way
// 6 dB down after a gain stage, the worst deviation lies at the grid's top, where the high way
// sounds alone, in nearly every run: there the two meet.
TEST(ResponseBands, BoundTheToleranceFiguresOfTheSameRunsWithStages) {
    const auto values = circuit::NominalValues(Design);
    circuit::StageRequests requests;
    requests.ways[0] = {{.kind = circuit::StageKind::Gain, .gainDb = -6}};
    requests.ways[2] = {{.kind = circuit::StageKind::Shelf, .frequencyHz = 100, .gainDb = 3}};
    const circuit::StageNetlist stages = StagesOf(requests);
    const MonteCarloSettings options{.runs = 2000, .seed = 4};
    std::vector<double> grid; // the figures' own
    for (int i = 0; i < 200; ++i) {
        grid.push_back(circuit::SumLowestHz *
                       std::pow(circuit::SumHighestHz / circuit::SumLowestHz, i / 199.0));
    }
    const auto bands = AnalyseResponseBands(values, stages, grid, {}, options);
    const auto figures = AnalyseTolerances(values, Design, options, stages);
    ASSERT_TRUE(bands.ok() && figures.ok());
    double worst = 0;
    for (const BandPoint& p : bands->traces[SumTrace]) {
        worst = std::max({worst, p.highDb, -p.lowDb});
    }
    const double p95 =
        figures->figures[static_cast<std::size_t>(Figure::SumDeviationDb)].percentiles.p95;
    EXPECT_GE(p95, worst);
    EXPECT_NEAR(worst, p95, 0.01);
    EXPECT_NEAR(-bands->traces[SumTrace].back().lowDb, p95, 0.01);
}

TEST(ResponseBands, AreTheSameOnAnyNumberOfThreads) {
    const auto values = circuit::NominalValues(Design);
    MonteCarloSettings one{.runs = 300, .seed = 9, .threads = 1};
    MonteCarloSettings many = one;
    many.threads = 4;
    for (const circuit::StageNetlist& stages : {circuit::StageNetlist{}, EveryKindOfStage()}) {
        SCOPED_TRACE(stages.Empty() ? "without stages" : "with stages");
        const auto a = AnalyseResponseBands(values, stages, Frequencies, {}, one);
        const auto b = AnalyseResponseBands(values, stages, Frequencies, {}, many);
        ASSERT_TRUE(a.ok() && b.ok());
        for (std::size_t t = 0; t < BandTraceCount; ++t) {
            for (std::size_t i = 0; i < Frequencies.size(); ++i) {
                EXPECT_EQ(a->traces[t][i].lowDb, b->traces[t][i].lowDb);
                EXPECT_EQ(a->traces[t][i].highDeg, b->traces[t][i].highDeg);
            }
        }
    }
}

// However the percentiles are searched for (all runs kept, a guess from the first runs checked,
// windows narrowed bin by bin over many passes, one that the guess misses), they are those of
// every run's values sorted: the same crossovers, evaluated one frequency at a time.
struct LimitsCase {
    std::string_view name;
    std::size_t runs;
    SelectionLimits limits;
};

const LimitsCase LimitsCases[] = {
    {"every_run_kept", 300, {.pilotRuns = 1000}},
    {"pilot_then_kept", 3000, {.pilotRuns = 200, .collectAtMost = 100000}},
    {"pilot_then_bins", 3000, {.pilotRuns = 200, .bins = 8, .collectAtMost = 20}},
    {"two_bins_a_pass", 1500, {.pilotRuns = 50, .bins = 2, .collectAtMost = 3}},
    {"pilot_of_one_run", 700, {.pilotRuns = 1, .bins = 5, .collectAtMost = 40}},
};

class SelectedBand : public testing::TestWithParam<LimitsCase> {};

TEST_P(SelectedBand, IsThePercentileOfEveryRunSorted) {
    const LimitsCase& c = GetParam();
    const auto values = circuit::NominalValues(Design);
    const MonteCarloSettings options{.runs = c.runs, .seed = 3, .threads = 3};
    const Polarities polarities = Polarities::Reversing(Output::Mid);
    const std::vector<double> frequencies{150, 3000, 11000};
    const auto bands = AnalyseResponseBands(values, frequencies, polarities, options, c.limits);
    ASSERT_TRUE(bands.ok()) << bands.error();

    const circuit::CrossoverRational nominal(values, options.model);
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const auto reference = nominal.At(frequencies[i]);
        for (std::size_t t = 0; t < BandTraceCount; ++t) {
            const circuit::Complex centre = TraceOf(reference, t, polarities);
            std::vector<double> levels, differences;
            for (std::size_t run = 0; run < c.runs; ++run) {
                const circuit::CrossoverRational varied(VariedValues(values, options, run),
                                                        options.model);
                const circuit::Complex v = TraceOf(varied.At(frequencies[i]), t, polarities);
                levels.push_back(LevelDb(v));
                differences.push_back(PhaseDeg(v / centre));
            }
            const BandPoint& band = bands->traces[t][i];
            SCOPED_TRACE("trace " + std::to_string(t) + " at " + std::to_string(frequencies[i]));
            EXPECT_NEAR(band.lowDb, Percentile(levels, 0.05), 1e-9);
            EXPECT_NEAR(band.highDb, Percentile(levels, 0.95), 1e-9);
            EXPECT_NEAR(band.lowDeg, PhaseDeg(centre) + Percentile(differences, 0.05), 1e-9);
            EXPECT_NEAR(band.highDeg, PhaseDeg(centre) + Percentile(differences, 0.95), 1e-9);
        }
    }
}

// A caller's hold changes nothing of the band, bit for bit, and its progress counts every run of
// every pass: the pilot and whole passes over the runs, or the runs alone when the pilot is all.
TEST_P(SelectedBand, IsTheSameUnderAHoldWhoseProgressEndsAtItsTotal) {
    const LimitsCase& c = GetParam();
    const auto values = circuit::NominalValues(Design);
    const MonteCarloSettings options{.runs = c.runs, .seed = 3, .threads = 3};
    const std::vector<double> frequencies{150, 3000, 11000};
    const auto free = AnalyseResponseBands(values, frequencies, {}, options, c.limits);
    std::stop_source never;
    RunProgress progress;
    const auto held = AnalyseResponseBands(values, frequencies, {}, options, c.limits,
                                           {never.get_token(), &progress});
    ASSERT_TRUE(free.ok() && held.ok()) << free.error() << held.error();
    for (std::size_t t = 0; t < BandTraceCount; ++t) {
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            const BandPoint& a = free->traces[t][i];
            const BandPoint& b = held->traces[t][i];
            EXPECT_EQ(a.lowDb, b.lowDb);
            EXPECT_EQ(a.highDb, b.highDb);
            EXPECT_EQ(a.lowDeg, b.lowDeg);
            EXPECT_EQ(a.highDeg, b.highDeg);
        }
    }
    const auto [done, total] = progress.Now();
    EXPECT_EQ(done, total);
    const std::size_t pilot = std::min(c.runs, c.limits.pilotRuns);
    if (pilot == c.runs) {
        EXPECT_EQ(total, c.runs);
    } else {
        EXPECT_GE(total, pilot + c.runs);
        EXPECT_EQ((total - pilot) % c.runs, 0u) << total;
    }
}

INSTANTIATE_TEST_SUITE_P(ResponseBands, SelectedBand, testing::ValuesIn(LimitsCases),
                         CaseName<LimitsCase>);

// A stop asked for by another thread during a pass over the runs ends every worker within a block
// of runs, not at the pass's end: the analysis says it was cancelled, its progress stopped far
// short of its total. Asked for before it starts, it runs nothing.
TEST(ResponseBands, StopSoonAfterAnotherThreadAsksThem) {
    const auto values = circuit::NominalValues(Design);
    const MonteCarloSettings options{.runs = 200000, .seed = 4, .threads = 4};
    const SelectionLimits limits{.pilotRuns = 64};
    std::stop_source stop;
    RunProgress progress;
    std::optional<base::Checked<ResponseBands>> bands;
    std::jthread analysis([&] {
        bands = AnalyseResponseBands(values, Frequencies, {}, options, limits,
                                     {stop.get_token(), &progress});
    });
    // Into the pass; a guard only: a block of runs takes milliseconds.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (progress.Now().done <= limits.pilotRuns && std::chrono::steady_clock::now() < guard) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Counted once the stop is asked for, so that what follows is only the workers' last blocks,
    // however long this thread took to see the pass begin on a loaded machine.
    stop.request_stop();
    const std::size_t seen = progress.Now().done;
    analysis.join();
    ASSERT_TRUE(bands.has_value());
    ASSERT_FALSE(bands->ok());
    EXPECT_EQ(bands->error(), CancelledReason);
    const auto [done, total] = progress.Now();
    EXPECT_GT(seen, limits.pilotRuns);
    EXPECT_GE(total, options.runs);
    EXPECT_LT(done - seen, total / 100)
        << done << " of " << total << " runs when stopped after " << seen;

    RunProgress none;
    const auto early =
        AnalyseResponseBands(values, Frequencies, {}, options, limits, {stop.get_token(), &none});
    ASSERT_FALSE(early.ok());
    EXPECT_EQ(early.error(), CancelledReason);
    EXPECT_EQ(none.Now().done, 0u);
}

struct RefusedCase {
    std::string_view name;
    MonteCarloSettings options;
    std::vector<double> frequencies;
    std::string_view reason;
};

const RefusedCase RefusedCases[] = {
    {"no_runs", {.runs = 0}, {1000}, "runs"},
    {"tolerance_of_all", {.resistorTolerance = 1}, {1000}, "tolerance"},
    {"zero_frequency", {.runs = 3}, {1000, 0}, "frequency"},
    {"unbounded_frequency", {.runs = 3}, {INFINITY}, "frequency"},
};

class RefusedBand : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedBand, GivesAOneLineReason) {
    const RefusedCase& c = GetParam();
    const auto bands =
        AnalyseResponseBands(circuit::NominalValues(Design), c.frequencies, {}, c.options);
    ASSERT_FALSE(bands.ok());
    EXPECT_NE(bands.error().find(c.reason), std::string::npos) << bands.error();
    EXPECT_EQ(bands.error().find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(ResponseBands, RefusedBand, testing::ValuesIn(RefusedCases),
                         CaseName<RefusedCase>);

} // namespace
} // namespace crossover::parts
