// The sweep as response writes it, row by row as it is computed: its frequencies spaced evenly
// in log f between exact ends, however far apart; its levels and phases those of the nodal
// analysis; every format complete and readable, with "none" (null in JSON) where a level
// cannot be computed.

#include "design/SweepOutput.h"

#include "circuit/CrossoverAnalysis.h"
#include "circuit/DesignFigures.h"
#include "tests/support/CaseName.h"

#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace crossover::design {
namespace {

using test_support::CaseName;
using test_support::PrintTo;

struct RangeCase {
    const char* name;
    double from, to;
    int pointsPerDecade;
};

const RangeCase RangeCases[] = {
    {"AudioDecades", 10, 100e3, 50},
    {"OneADecade", 20, 20e3, 1},
    {"SixHundredDecades", 1e-300, 1e300, 1},
};

class SweepFrequencies : public testing::TestWithParam<RangeCase> {};

TEST_P(SweepFrequencies, AreEvenInLogFBetweenExactEnds) {
    const RangeCase& c = GetParam();
    const Sweep sweep{{c.pointsPerDecade, c.from, c.to}, {}};
    const int points = sweep.Points();
    EXPECT_EQ(points - 1, std::lround((std::log10(c.to) - std::log10(c.from)) * c.pointsPerDecade));
    EXPECT_EQ(sweep.FrequencyOf(0), c.from);
    EXPECT_EQ(sweep.FrequencyOf(points - 1), c.to);
    const double step = std::log(10.0) / c.pointsPerDecade;
    for (int i = 1; i < points; ++i) {
        const double f = sweep.FrequencyOf(i);
        ASSERT_TRUE(std::isfinite(f) && f > 0) << i;
        EXPECT_NEAR(std::log(f) - std::log(sweep.FrequencyOf(i - 1)), step, 1e-9 * step) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sweep, SweepFrequencies, testing::ValuesIn(RangeCases),
                         CaseName<RangeCase>);

const circuit::SectionFrequencies Ordinary{3000, 300, 3000, 300};

TEST(SweepCsv, GivesTheNodalAnalysisLevelsAndPhases) {
    const circuit::PartValues values =
        circuit::NominalValues(Ordinary, circuit::ValuePrecision::Displayed);
    const circuit::CrossoverRational crossover(values, circuit::OpAmpModel::SinglePole);
    const circuit::CrossoverAnalysis nodal(values, circuit::OpAmpModel::SinglePole);
    const Sweep sweep{{10, 10, 100e3}, circuit::Polarities::Reversing(circuit::Output::Mid)};
    std::ostringstream out;
    WriteSweepCsv(crossover, sweep, out);
    std::istringstream lines(out.str());
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "frequency_hz,high_db,high_deg,mid_db,mid_deg,low_db,low_deg,sum_db,sum_deg");
    int rows = 0;
    while (std::getline(lines, line)) {
        std::vector<double> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');) {
            cells.push_back(std::stod(cell));
        }
        ASSERT_EQ(cells.size(), 9U) << line;
        const circuit::OutputResponse r = nodal.At(cells[0]);
        const circuit::Complex values[] = {r[circuit::Output::High], r[circuit::Output::Mid],
                                           r[circuit::Output::Low],
                                           circuit::SumOf(r, sweep.polarities)};
        for (std::size_t k = 0; k < 4; ++k) {
            // Ten digits are written; the rational form agrees with the nodal analysis to about
            // 1e-9 of each value, some 1e-8 dB, even 150 dB down.
            EXPECT_NEAR(cells[1 + 2 * k], circuit::LevelDb(values[k]), 1e-5) << line;
            EXPECT_NEAR(cells[2 + 2 * k], circuit::PhaseDegrees(values[k]), 1e-4) << line;
        }
        ++rows;
    }
    EXPECT_EQ(rows, sweep.Points());
}

// Beyond what double precision holds (levels that underflow near 0 Hz or overflow at 1e300 Hz),
// the JSON stays valid, with null for what cannot be computed, and every point is there.
TEST(SweepJson, IsCompleteAndValidWithNullsForWhatCannotBeComputed) {
    const circuit::CrossoverRational crossover(
        circuit::NominalValues(Ordinary, circuit::ValuePrecision::Displayed),
        circuit::OpAmpModel::SinglePole);
    const Sweep sweep{{1, 1e-300, 1e300}, {}};
    std::ostringstream out;
    out << "{\n  \"sweep\": ";
    WriteSweepJson(crossover, sweep, out);
    out << "\n}";
    const nlohmann::json json = nlohmann::json::parse(out.str());
    ASSERT_EQ(json.at("sweep").size(), 601U);
    int nulls = 0;
    for (const auto& point : json.at("sweep")) {
        EXPECT_TRUE(point.at("frequency_hz").is_number());
        for (const auto& [key, value] : point.items()) {
            nulls += value.is_null() ? 1 : 0;
        }
    }
    EXPECT_GT(nulls, 0);
    EXPECT_TRUE(json.at("sweep").at(30).at("low_db").is_number()); // 1 Hz
}

} // namespace
} // namespace crossover::design
