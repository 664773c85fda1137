// The acoustic tolerance on the evaluation layer, with stages after the outputs: with no part
// varied its band collapses onto the acoustic response of the same circuit, stages included, which
// the response evaluates point by point on its own path; and where only a stage's parts vary, the
// spread comes from them alone.

#include "acoustic/DriverFile.h"
#include "evaluation/Response.h"
#include "evaluation/Tolerance.h"
#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/support/CaseName.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace crossover {
namespace {

namespace ts = test_support;
using circuit::StageKind;
using circuit::StageRequest;
using parts::AcousticFigure;
using test_support::PrintTo;

evaluation::DesignInputs DesignWithDrivers(const circuit::StageRequests& stages) {
    evaluation::DesignInputs design;
    design.corners = {3000, 300, 3000, 300};
    design.stages = stages;
    design.hasDrivers = true;
    const ts::SyntheticDriver* drivers[] = {&ts::Tweeter(), &ts::MidRange(), &ts::Woofer()};
    for (std::size_t w = 0; w < circuit::OutputCount; ++w) {
        const auto data = acoustic::ReadDriverText(ts::FrdText(*drivers[w], true));
        EXPECT_TRUE(data) << data.error();
        design.ways.of[w].driver.emplace(*data, acoustic::PhaseSource::Measured);
        design.ways.of[w].driverName = drivers[w]->name;
    }
    return design;
}

circuit::StageRequests On(circuit::Output way, std::vector<StageRequest> stages) {
    circuit::StageRequests requests;
    requests.ways[static_cast<std::size_t>(way)] = std::move(stages);
    return requests;
}

// The figures of the acoustic response in the order of AcousticFigure, NaN for none.
std::array<double, parts::OnAxisFigureCount> ResponseFigures(const acoustic::AcousticFigures& a) {
    const auto way = [&](circuit::Output o) { return a.ways[static_cast<std::size_t>(o)]; };
    return {way(circuit::Output::High).lowerCornerHz.value_or(NAN),
            way(circuit::Output::Mid).lowerCornerHz.value_or(NAN),
            way(circuit::Output::Mid).upperCornerHz.value_or(NAN),
            way(circuit::Output::Low).lowerCornerHz.value_or(NAN),
            way(circuit::Output::Low).upperCornerHz.value_or(NAN),
            a.sum.meanDb,
            a.sum.SpanDb(),
            a.sum.largestDeviationDb};
}

struct StagesCase {
    const char* name;
    circuit::StageRequests stages;
};

const StagesCase StagesCases[] = {
    {"none", {}},
    {"gain_on_high", On(circuit::Output::High, {{.kind = StageKind::Gain, .gainDb = -6}})},
    {"inverted_mid", On(circuit::Output::Mid, {{.kind = StageKind::Gain, .inverted = true}})},
    {"shelf_on_low",
     On(circuit::Output::Low, {{.kind = StageKind::Shelf, .frequencyHz = 150, .gainDb = -6}})},
    {"notch_and_delay_on_mid",
     On(circuit::Output::Mid,
        {{.kind = StageKind::Notch, .frequencyHz = 1800, .gainDb = -4, .q = 2},
         {.kind = StageKind::Allpass, .delaySeconds = 100e-6}})},
};

class AcousticToleranceWithStages : public testing::TestWithParam<StagesCase> {};

TEST_P(AcousticToleranceWithStages, WithNoPartVariedIsTheAcousticResponseOfTheCircuitAsBuilt) {
    evaluation::DesignInputs design = DesignWithDrivers(GetParam().stages);
    parts::MonteCarloSettings settings;
    settings.resistorTolerance = 0;
    settings.capacitorTolerance = 0;
    settings.runs = 40;
    const auto plan = evaluation::PlanTolerance(design, settings);
    ASSERT_TRUE(plan) << plan.error();
    const auto tolerance = evaluation::AnalyseAcousticTolerance(
        design, *plan, settings, acoustic::EarlyReflectionsRule::Pooled);
    ASSERT_TRUE(tolerance) << tolerance.error();
    ASSERT_EQ(tolerance->crossovers.size(), 2u);
    EXPECT_FALSE(tolerance->offAxis);
    for (const bool fitted : {false, true}) {
        design.standard = fitted; // the response of the crossover with the same values
        const auto response = evaluation::EvaluateAcousticResponse(design);
        ASSERT_TRUE(response) << response.error();
        const auto expected = ResponseFigures(response->figures);
        const auto& c = tolerance->crossovers[fitted ? 1 : 0];
        EXPECT_EQ(c.name, fitted ? "fitted" : "ideal");
        ASSERT_EQ(c.result.figures.size(), parts::OnAxisFigureCount);
        for (std::size_t k = 0; k < parts::OnAxisFigureCount; ++k) {
            SCOPED_TRACE(testing::Message() << c.name << " figure " << k);
            const parts::AcousticFigureSpread& s = c.result.figures[k];
            ASSERT_FALSE(std::isnan(expected[k]));
            EXPECT_NEAR(s.nominal, expected[k], 1e-6 * std::max(1.0, std::abs(expected[k])));
            EXPECT_EQ(s.percentiles.p5, s.nominal);
            EXPECT_EQ(s.percentiles.p95, s.nominal);
            EXPECT_EQ(s.missing, 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, AcousticToleranceWithStages, testing::ValuesIn(StagesCases),
                         ts::CaseName<StagesCase>);

// The figures' spread over the runs, ideal values, where only the stages' parts vary.
parts::AcousticToleranceResult OnlyStagesVary(const circuit::StageRequests& stages) {
    const evaluation::DesignInputs design = DesignWithDrivers(stages);
    parts::MonteCarloSettings settings;
    settings.resistorTolerance = 0.05;
    settings.capacitorTolerance = 0.05;
    settings.runs = 400;
    settings.ownTolerance.fill(0.0); // the crossover's own parts at their values
    const auto plan = evaluation::PlanTolerance(design, settings);
    EXPECT_TRUE(plan) << plan.error();
    const auto tolerance = evaluation::AnalyseAcousticTolerance(
        design, *plan, settings, acoustic::EarlyReflectionsRule::Pooled);
    EXPECT_TRUE(tolerance) << tolerance.error();
    return tolerance->crossovers.front().result;
}

double Width(const parts::AcousticFigureSpread& s) {
    return s.percentiles.p95 - s.percentiles.p5;
}

TEST(AcousticToleranceWithStages, VariesTheStagesPartsOnTheirOwn) {
    const auto spreadOf = [](const parts::AcousticToleranceResult& r, AcousticFigure f) {
        return r.figures[static_cast<std::size_t>(f)];
    };
    // Without stages nothing varies.
    const parts::AcousticToleranceResult without = OnlyStagesVary({});
    for (const parts::AcousticFigureSpread& s : without.figures) {
        EXPECT_EQ(Width(s), 0);
    }
    // A shelf on the low way: its two resistors and its capacitor move the shelf, and with it the
    // low way's upper -3 dB point, which lies just above it, and the sum's level; the other ways'
    // points do not move.
    const parts::AcousticToleranceResult shelf = OnlyStagesVary(
        On(circuit::Output::Low, {{.kind = StageKind::Shelf, .frequencyHz = 150, .gainDb = -6}}));
    EXPECT_GT(Width(spreadOf(shelf, AcousticFigure::LowUpperCornerHz)), 1.0); // hertz
    EXPECT_GT(Width(spreadOf(shelf, AcousticFigure::SumSpanDb)), 0.05);
    for (const AcousticFigure f :
         {AcousticFigure::HighLowerCornerHz, AcousticFigure::MidLowerCornerHz,
          AcousticFigure::MidUpperCornerHz}) {
        EXPECT_EQ(Width(spreadOf(shelf, f)), 0) << static_cast<int>(f);
    }
    for (const parts::AcousticFigureSpread& s : shelf.figures) {
        EXPECT_LE(s.percentiles.p5, s.nominal);
        EXPECT_GE(s.percentiles.p95, s.nominal);
    }
}

// Every run's draws depend on the seed and the run alone, the stages' included: the figures are
// the same for any number of threads.
TEST(AcousticToleranceWithStages, IsTheSameForAnyNumberOfThreads) {
    const evaluation::DesignInputs design = DesignWithDrivers(
        On(circuit::Output::Mid, {{.kind = StageKind::Shelf, .frequencyHz = 800, .gainDb = 3},
                                  {.kind = StageKind::Allpass, .delaySeconds = 60e-6}}));
    const auto analyse = [&](unsigned threads) {
        parts::MonteCarloSettings settings;
        settings.runs = 1500; // beyond the spread's pilot, so that its windows are used too
        settings.seed = 11;
        settings.threads = threads;
        const auto plan = evaluation::PlanTolerance(design, settings);
        EXPECT_TRUE(plan) << plan.error();
        const auto tolerance = evaluation::AnalyseAcousticTolerance(
            design, *plan, settings, acoustic::EarlyReflectionsRule::Pooled);
        EXPECT_TRUE(tolerance) << tolerance.error();
        return *tolerance;
    };
    const evaluation::AcousticTolerance one = analyse(1);
    for (const unsigned threads : {3u, 8u}) {
        const evaluation::AcousticTolerance many = analyse(threads);
        for (std::size_t c = 0; c < one.crossovers.size(); ++c) {
            const auto& a = one.crossovers[c].result.figures;
            const auto& b = many.crossovers[c].result.figures;
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t k = 0; k < a.size(); ++k) {
                SCOPED_TRACE(testing::Message() << threads << " threads, figure " << k);
                EXPECT_EQ(a[k].percentiles.p5, b[k].percentiles.p5);
                EXPECT_EQ(a[k].percentiles.p50, b[k].percentiles.p50);
                EXPECT_EQ(a[k].percentiles.p95, b[k].percentiles.p95);
                EXPECT_EQ(a[k].missing, b[k].missing);
            }
        }
    }
    // The draw is no constant: the figures spread.
    EXPECT_GT(
        Width(one.crossovers[0]
                  .result.figures[static_cast<std::size_t>(AcousticFigure::MidUpperCornerHz)]),
        10.0);
}

} // namespace
} // namespace crossover
