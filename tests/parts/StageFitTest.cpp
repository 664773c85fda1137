// The stages' parts fitted from the standard series: every value a member of its series, and the
// whole circuit with them (solved by the nodal analysis of every part) within 0.1 dB of each
// stage's closed form, a gain stage within 0.05 dB of its gain.

#include "parts/StageFit.h"

#include "circuit/StagedAnalysis.h"
#include "parts/ToleranceAnalysis.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

namespace crossover::parts {
namespace {

using circuit::Output;
using circuit::StageKind;
using circuit::StageRequest;

constexpr circuit::SectionFrequencies Corners{3000, 300, 3000, 300};

circuit::StageNetlist EveryKind() {
    circuit::StageRequests requests;
    requests.ways[0] = {{StageKind::Shelf, 2000, 6},
                        {StageKind::Notch, 9000, -3, 1.5},
                        {StageKind::Allpass, 0, 0, 0, 40e-6},
                        {StageKind::Gain, 0, 1.03}};
    requests.ways[1] = {{StageKind::Notch, 1800, -10, 2},
                        {StageKind::Notch, 900, 6, 0.7},
                        {StageKind::Gain, 0, -6.5, 0, 0, true}};
    requests.ways[2] = {{StageKind::Shelf, 115, -6},
                        {StageKind::Notch, 60, -12, 4},
                        {StageKind::Allpass, 0, 0, 0, 1.3e-3},
                        {StageKind::Gain, 0, -17.3}};
    const auto arranged = circuit::ArrangeStages(requests);
    EXPECT_TRUE(arranged) << arranged.error();
    return *circuit::BuildStages(*arranged, Corners);
}

TEST(StageFit, FittedStagesKeepTheirClosedFormsWithinATenthOfADecibel) {
    const circuit::StageNetlist ideal = EveryKind();
    for (const FitOptions& options : {FitOptions{}, FitOptions{Series::E6, Series::E96},
                                      FitOptions{Series::E24, Series::E192}}) {
        const StagesFit fit = FitStages(ideal, options);
        for (const circuit::StagePart& part : fit.stages.parts) {
            if (part.kind != circuit::PartKind::OpAmp) {
                const Series series = part.kind == circuit::PartKind::Capacitor ? options.capacitors
                                                                                : options.resistors;
                EXPECT_TRUE(IsMember(series, part.value)) << part.designator << " " << part.value;
            }
        }
        const circuit::StagedAnalysis whole(circuit::NominalValues(Corners),
                                            circuit::OpAmpModel::Ideal, fit.stages);
        for (double f = 10; f <= 40e3; f *= 1.06) {
            const std::vector<circuit::Complex> v = whole.NodeVoltagesAt(f);
            for (const circuit::BuiltStage& stage : fit.stages.stages) {
                const double db = 20 * std::log10(std::abs(v[stage.output] / v[stage.input] /
                                                           IntendedTransfer(stage, f)));
                const double limit = stage.request.kind == StageKind::Gain ? 0.05 : 0.1;
                EXPECT_LT(std::abs(db), limit)
                    << DescribeStage(stage) << " at " << f << " Hz, " << NameOf(options.resistors);
            }
        }
    }
}

} // namespace
} // namespace crossover::parts

namespace crossover::parts {
namespace {

// The stages' parts vary in the tolerance analysis: each within its tolerance, the crossover's
// own draws as they are without stages, and each run's sum that of the whole circuit with both
// sets of varied parts, solved here by the nodal analysis of every part. The analysis keeps no
// run, so each draw is the single run of its own seed, whose percentiles are its figures.
TEST(StageTolerance, TheStagesPartsVaryAndTheSumIsTheWholeCircuits) {
    const circuit::StageNetlist stages = EveryKind();
    const circuit::PartValues values = circuit::NominalValues(Corners);
    constexpr std::size_t Sum = static_cast<std::size_t>(Figure::SumDeviationDb);
    for (const std::uint64_t seed : {1, 2, 3, 4}) {
        MonteCarloSettings settings;
        settings.runs = 1;
        settings.seed = seed;
        settings.threads = 1;
        const auto with = AnalyseTolerances(values, Corners, settings, stages);
        const auto without = AnalyseTolerances(values, Corners, settings);
        ASSERT_TRUE(with && without);
        const auto ofRun = [](const ToleranceResult& r, std::size_t k) {
            return r.figures[k].percentiles.p50;
        };
        for (std::size_t k = 0; k < Sum; ++k) {
            EXPECT_EQ(ofRun(*with, k), ofRun(*without, k)) << seed << " " << k;
        }
        const circuit::StageNetlist varied = VariedStages(stages, settings, 0);
        bool moved = false;
        for (std::size_t p = 0; p < stages.parts.size(); ++p) {
            if (stages.parts[p].kind == circuit::PartKind::OpAmp) {
                continue;
            }
            const double t = stages.parts[p].kind == circuit::PartKind::Capacitor
                                 ? settings.capacitorTolerance
                                 : settings.resistorTolerance;
            EXPECT_LE(std::abs(varied.parts[p].value / stages.parts[p].value - 1), t + 1e-15);
            moved = moved || varied.parts[p].value != stages.parts[p].value;
        }
        EXPECT_TRUE(moved);
        const circuit::StagedAnalysis whole(VariedValues(values, settings, 0), settings.model,
                                            varied);
        double worst = 0;
        for (int i = 0; i < 200; ++i) {
            const double f = 20 * std::pow(1000.0, i / 199.0);
            const double db =
                20 * std::log10(std::abs(circuit::SumOf(whole.At(f), circuit::Polarities())));
            worst = std::max(worst, std::abs(db));
        }
        EXPECT_NEAR(ofRun(*with, Sum), worst, 1e-6) << seed;
    }
}

} // namespace
} // namespace crossover::parts
