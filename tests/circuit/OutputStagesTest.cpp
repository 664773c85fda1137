// The stages after the outputs, built into the whole circuit: each stage's ratio of output to
// drive, solved with the whole netlist by a nodal analysis, against the closed form it is built
// for; the rational form against that analysis; the all-pass's group delay against the delay
// asked; the order and the limits of the requests.

#include "circuit/OutputStages.h"

#include "circuit/CrossoverAnalysis.h"
#include "circuit/CrossoverTransfer.h"
#include "circuit/StagedAnalysis.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace crossover::circuit {
namespace {

constexpr SectionFrequencies Corners{3000, 300, 3000, 300};

StageRequest Gain(double db, bool inverted = false) {
    return {StageKind::Gain, 0, db, 0, 0, inverted};
}
StageRequest Shelf(double hz, double db) {
    return {StageKind::Shelf, hz, db};
}
StageRequest Notch(double hz, double db, double q) {
    return {StageKind::Notch, hz, db, q};
}
StageRequest Allpass(double seconds) {
    return {StageKind::Allpass, 0, 0, 0, seconds};
}

StageNetlist Built(const StageRequests& requests) {
    const auto arranged = ArrangeStages(requests);
    EXPECT_TRUE(arranged) << arranged.error();
    const auto built = BuildStages(*arranged, Corners);
    EXPECT_TRUE(built) << built.error();
    return *built;
}

std::vector<double> LogGrid(double from, double to, int perDecade) {
    std::vector<double> grid;
    const int steps = static_cast<int>(std::ceil(std::log10(to / from) * perDecade));
    for (int k = 0; k <= steps; ++k) {
        grid.push_back(from * std::pow(10.0, static_cast<double>(k) / perDecade));
    }
    return grid;
}

double Degrees(Complex z) {
    return std::arg(z) * 180 / std::numbers::pi;
}

// Every kind of stage and circuit: gains above, at and below unity, inverted or not; shelves up
// and down; notches that cut and boost, broad and narrow (a band-pass Q of 0.16 and of 14).
TEST(OutputStages, EachStageInTheWholeCircuitIsItsClosedForm) {
    StageRequests requests;
    requests.ways[0] = {Shelf(2000, 6), Notch(5000, -20, 10), Gain(6)};
    requests.ways[1] = {Notch(1800, -10, 2), Notch(900, 6, 0.7), Shelf(800, -3), Gain(-10, true)};
    requests.ways[2] = {Shelf(115, -6), Notch(60, -20, 0.5), Allpass(200e-6), Gain(-14)};
    const StageNetlist stages = Built(requests);
    const StagedAnalysis whole(NominalValues(Corners), OpAmpModel::Ideal, stages);
    double worstDb = 0, worstDegrees = 0;
    for (const double f : LogGrid(10, 1e5, 40)) {
        const std::vector<Complex> v = whole.NodeVoltagesAt(f);
        for (const BuiltStage& stage : stages.stages) {
            const Complex measured = v[stage.output] / v[stage.input];
            const Complex intended = IntendedTransfer(stage, f);
            worstDb = std::max(worstDb, std::abs(20 * std::log10(std::abs(measured / intended))));
            worstDegrees = std::max(worstDegrees, std::abs(Degrees(measured / intended)));
        }
    }
    EXPECT_LT(worstDb, 0.01);
    EXPECT_LT(worstDegrees, 0.1);
}

TEST(OutputStages, InvertAloneIsAnInvertingStageOfUnityGain) {
    StageRequests requests;
    requests.ways[1] = {Gain(0, true)};
    requests.ways[2] = {Gain(0)};
    const StageNetlist stages = Built(requests);
    const StagedAnalysis whole(NominalValues(Corners), OpAmpModel::Ideal, stages);
    const CrossoverAnalysis bare(NominalValues(Corners), OpAmpModel::Ideal);
    for (const double f : {50.0, 1000.0, 12000.0}) {
        const OutputResponse with = whole.At(f), without = bare.At(f);
        EXPECT_NEAR(std::abs(with[Output::Mid] + without[Output::Mid]), 0,
                    1e-9 * std::abs(without[Output::Mid]));
        EXPECT_NEAR(std::abs(with[Output::Low] - without[Output::Low]), 0,
                    1e-9 * std::abs(without[Output::Low]));
        EXPECT_NEAR(std::abs(with[Output::High] - without[Output::High]), 0,
                    1e-9 * std::abs(without[Output::High]));
    }
}

// The rational form multiplies each way's stages into its output; the nodal analysis solves
// every part at once. Single-pole op-amps, whose finite gain each stage's closed form must carry.
TEST(OutputStages, RationalFormAgreesWithTheNodalAnalysisOfEveryPart) {
    StageRequests requests;
    // 19 sections: more than one fraction of the rational form holds.
    requests.ways[0] = {Notch(8000, 4, 3), Allpass(100e-6), Gain(3, true)};
    requests.ways[1] = {Shelf(1000, 9), Notch(1800, -12, 4), Allpass(150e-6), Gain(-6)};
    requests.ways[2] = {Shelf(115, -6), Notch(40, -6, 0.5), Allpass(2e-3), Gain(12)};
    const StageNetlist stages = Built(requests);
    for (const OpAmpModel model : {OpAmpModel::Ideal, OpAmpModel::SinglePole}) {
        const StagedAnalysis whole(NominalValues(Corners), model, stages);
        const CrossoverRational rational(NominalValues(Corners), model, stages);
        for (const double f : LogGrid(10, 1e5, 20)) {
            const OutputResponse a = whole.At(f), b = rational.At(f);
            for (const Output o : Outputs) {
                EXPECT_NEAR(std::abs(b[o] / a[o] - 1.0), 0, 1e-7)
                    << NameOf(o) << " at " << f << " Hz, " << NameOf(model);
            }
        }
    }
}

double GroupDelay(const StagedAnalysis& whole, const StageNetlist& stages, Output way,
                  StageNode from, double f) {
    const double h = 1e-4 * f;
    const auto phase = [&](double at) {
        const std::vector<Complex> v = whole.NodeVoltagesAt(at);
        return std::arg(v[stages.outputs[static_cast<std::size_t>(way)]] / v[from]);
    };
    return -std::remainder(phase(f + h) - phase(f - h), 2 * std::numbers::pi) /
           (2 * std::numbers::pi * 2 * h);
}

struct DelayCase {
    Output way;
    double seconds;
};

// The fewest sections that hold the delay within 10 % up to the band edge: the delay holds with
// them all, and one section fewer would not.
TEST(OutputStages, AllpassHoldsItsDelayToTheBandEdgeWithTheFewestSections) {
    for (const DelayCase c : {DelayCase{Output::High, 50e-6}, DelayCase{Output::Mid, 400e-6},
                              DelayCase{Output::Low, 2e-3}, DelayCase{Output::High, 1e-6}}) {
        StageRequests requests;
        requests.ways[static_cast<std::size_t>(c.way)] = {Allpass(c.seconds)};
        const StageNetlist stages = Built(requests);
        const StagedAnalysis whole(NominalValues(Corners), OpAmpModel::Ideal, stages);
        const double edge = BandEdgeHz(c.way, Corners);
        const StageNode first = stages.stages.front().input;
        for (const double f : LogGrid(10, edge, 10)) {
            const double delay = GroupDelay(whole, stages, c.way, first, std::min(f, edge));
            EXPECT_NEAR(delay, c.seconds, 0.1 * c.seconds) << NameOf(c.way) << " at " << f;
        }
        const int n = stages.stages.front().sections;
        EXPECT_EQ(static_cast<int>(stages.stages.size()), n);
        // n - 1 equal sections of the same whole delay, at the edge.
        const double x = 2 * std::numbers::pi * edge * c.seconds / (2 * (n - 1));
        if (n > 1) {
            EXPECT_LT(1 / (1 + x * x), 0.9) << NameOf(c.way);
        }
    }
}

TEST(OutputStages, ADelayBeyondTheSectionsAWayHoldsIsRefused) {
    StageRequests requests;
    requests.ways[0] = {Allpass(2e-3)}; // 377 sections up to 20 kHz
    const auto arranged = ArrangeStages(requests);
    ASSERT_TRUE(arranged);
    const auto built = BuildStages(*arranged, Corners);
    ASSERT_FALSE(built);
    EXPECT_NE(built.error().find("377 sections"), std::string::npos) << built.error();
}

// EQ stages keep the order given; the all-pass follows them and the gain comes last, wherever
// they were asked.
TEST(OutputStages, ArrangedInTheCircuitsOrderWithEqInTheOrderGiven) {
    StageRequests requests;
    requests.ways[1] = {Gain(3), Notch(1800, -6, 2), Allpass(1e-4), Shelf(500, 3),
                        Notch(700, 2, 1)};
    const auto arranged = ArrangeStages(requests);
    ASSERT_TRUE(arranged) << arranged.error();
    const std::vector<StageRequest>& mid = arranged->ways[1];
    ASSERT_EQ(mid.size(), 5U);
    EXPECT_EQ(mid[0].kind, StageKind::Notch);
    EXPECT_EQ(mid[0].frequencyHz, 1800);
    EXPECT_EQ(mid[1].kind, StageKind::Shelf);
    EXPECT_EQ(mid[2].frequencyHz, 700);
    EXPECT_EQ(mid[3].kind, StageKind::Allpass);
    EXPECT_EQ(mid[4].kind, StageKind::Gain);
}

TEST(OutputStages, RefusesWhatOneWayCannotHoldOrIsOutOfRange) {
    struct Case {
        std::vector<StageRequest> stages;
        std::string_view said;
    };
    const std::vector<Case> cases = {
        {{Gain(3), Gain(0, true)}, "one gain stage"},
        {{Allpass(1e-4), Allpass(2e-4)}, "one all-pass"},
        {{Gain(12.5)}, "gain 12.5 dB"},
        {{Gain(-20.1)}, "from -20 to +12"},
        {{Allpass(0.5e-6)}, "from 1 us to 2 ms"},
        {{Allpass(2.1e-3)}, "from 1 us to 2 ms"},
        {{Shelf(115, 13)}, "from -12 to +12"},
        {{Shelf(115, 0)}, "not 0"},
        {{Notch(1000, 7, 2)}, "from -20 to +6"},
        {{Notch(1000, -6, 11)}, "from 0.5 to 10"},
        {{Notch(1000, -6, 0.4)}, "from 0.5 to 10"},
        {{Notch(5, -6, 2)}, "frequency"},
        {{Shelf(std::nan(""), -6)}, "frequency"},
    };
    for (const Case& c : cases) {
        StageRequests requests;
        requests.ways[2] = c.stages;
        const auto arranged = ArrangeStages(requests);
        ASSERT_FALSE(arranged) << c.said;
        EXPECT_NE(arranged.error().find(c.said), std::string::npos) << arranged.error();
        EXPECT_EQ(arranged.error().rfind("low", 0), 0U) << arranged.error();
    }
}

TEST(OutputStages, EveryPartAndNodeHasAName) {
    StageRequests requests;
    requests.ways[0] = {Notch(5000, -6, 2), Gain(3)};
    requests.ways[1] = {Notch(1800, 3, 2), Allpass(1e-4)};
    requests.ways[2] = {Shelf(115, -6), Shelf(115, 6), Gain(0, true)};
    const StageNetlist stages = Built(requests);
    std::vector<std::string> names;
    for (PartIndex i = 0; i < PartCount; ++i) {
        names.push_back(DesignatorOf(i));
    }
    for (const StagePart& p : stages.parts) {
        names.push_back(p.designator);
    }
    for (std::size_t n = 0; n < stages.NodeTotal(); ++n) {
        names.push_back("node " + stages.NameOfNode(static_cast<StageNode>(n)));
    }
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // Two op-amps a notch, one for each other stage and all-pass section.
    const std::size_t allpassSections = stages.StagesOf(Output::Mid).size() - 1;
    EXPECT_GT(allpassSections, 1U);
    EXPECT_EQ(stages.OpAmpTotal(), (2 + 1) + (2 + allpassSections) + 3);
}

} // namespace
} // namespace crossover::circuit
