// The optimiser's score of a fixed design against the same design's sum at the listener as the
// acoustic response forms it: each way through AcousticWay with its trim, delay and offset, the
// circuit's outputs signed by their polarities and combined as the response combines them.

#include "acoustic/AcousticSum.h"
#include "acoustic/AcousticWay.h"
#include "circuit/CrossoverTransfer.h"
#include "circuit/DesignFigures.h"
#include "optimise/FlatnessObjective.h"
#include "tests/acoustic/SyntheticDrivers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>
#include <vector>

namespace crossover::optimise {
namespace {

// A way read from the synthetic driver's own file text, at a place of its own.
acoustic::AcousticWay WayOf(const test_support::SyntheticDriver& driver,
                            std::array<double, 3> positionMetres) {
    acoustic::AcousticWay way;
    way.driver.emplace(*acoustic::ReadDriverText(test_support::FrdText(driver, true)),
                       acoustic::PhaseSource::Measured);
    way.placement.positionMetres = positionMetres;
    return way;
}

TEST(ObjectiveAgainstAcousticWayTest, TheScoreOfTrimmedInvertedDelayedWaysIsTheResponsesSum) {
    // The tweeter stands 3 cm forward of the others, the mid-range 2 cm back: paths of their own
    // beside the trims' delays.
    acoustic::AcousticWays ways{{WayOf(test_support::Tweeter(), {0, 0.1, 0.03}),
                                 WayOf(test_support::MidRange(), {0, 0, -0.02}),
                                 WayOf(test_support::Woofer(), {0, -0.2, 0})}};
    const WayTrims trims{
        {-3.5, -1.25, 0}, {0.12e-3, 0, 0.05e-3}, circuit::Polarities::Reversing(Output::Mid)};
    // The search's drivers as it takes them: each way toward the listener, untrimmed.
    Drivers drivers;
    for (std::size_t w = 0; w < OutputCount; ++w) {
        auto untrimmed = std::make_shared<const acoustic::AcousticWay>(ways.of[w]);
        drivers[w] = [untrimmed](double f) { return untrimmed->FactorAt(f); };
        ways.of[w].levelDb = trims.levelsDb[w];
        ways.of[w].delaySeconds = trims.delaysS[w];
    }
    const circuit::PartValues values = circuit::NominalValues({2400, 280, 2600, 350});
    const circuit::OpAmpModel model = circuit::OpAmpModel::SinglePole;
    const FlatnessGrid grid({100, 10e3}, FlatnessPointsPerOctave, -0.5);

    // The response's sum at each point of the grid.
    const std::size_t n = grid.frequencies.size();
    std::vector<circuit::OutputResponse> electrical(n);
    circuit::CrossoverRational(values, model).AtEach(grid.frequencies, electrical);
    std::array<std::vector<Complex>, OutputCount> factors;
    for (std::size_t w = 0; w < OutputCount; ++w) {
        factors[w].resize(n);
        ways.of[w].FactorsAt(grid.frequencies, factors[w]);
    }
    std::vector<double> levelsDb;
    for (std::size_t i = 0; i < n; ++i) {
        const acoustic::AcousticPoint p = acoustic::Combine(
            electrical[i], {factors[0][i], factors[1][i], factors[2][i]}, trims.polarities);
        levelsDb.push_back(circuit::LevelDb(p.sum));
    }

    for (const DeviationMeasure measure : {DeviationMeasure::Max, DeviationMeasure::Rms}) {
        SCOPED_TRACE(NameOf(measure));
        const FlatnessObjective objective(grid, drivers, model, {}, measure);
        const double expected = DeviationDb(measure, levelsDb, grid.targetDb);
        EXPECT_NEAR(objective.DeviationOf(values, trims), expected, 1e-9);
        // Each of the trim, the inversion and the delay moves the score: none is left out.
        for (const auto& [name, changed] : {
                 std::pair{"level", WayTrims{{0, -1.25, 0}, trims.delaysS, trims.polarities}},
                 std::pair{"polarity", WayTrims{trims.levelsDb, trims.delaysS, {}}},
                 std::pair{"delay", WayTrims{trims.levelsDb, {0, 0, 0.05e-3}, trims.polarities}},
             }) {
            SCOPED_TRACE(name);
            EXPECT_GT(std::abs(objective.DeviationOf(values, changed) - expected), 1e-3);
        }
    }
}

} // namespace
} // namespace crossover::optimise
