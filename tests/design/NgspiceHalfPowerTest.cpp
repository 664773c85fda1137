// The -3 dB points that response reports, against ngspice's own crossing of half the input's
// power on the deck of the same design. ngspice writes its results as an ASCII raw file, which
// carries every complex voltage to sixteen digits; the deck itself is not touched.

#include "circuit/CrossoverAnalysis.h"
#include "circuit/DesignFigures.h"
#include "circuit/OutputPaths.h"
#include "parts/SectionFit.h"
#include "tests/support/CaseName.h"
#include "tests/support/RawFile.h"
#include "tests/support/ScratchFolder.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace crossover::circuit {
namespace {

using test_support::CaseName;
using test_support::PrintTo;
using test_support::ScratchFolder;

std::string Quoted(const std::filesystem::path& path) {
    std::string quoted(1, '\'');
    quoted += path.string();
    quoted += '\'';
    return quoted;
}

std::string CornerArguments(const SectionFrequencies& corners) {
    std::ostringstream arguments;
    arguments.precision(17);
    arguments << " --high " << corners[0] << " --mid-high " << corners[1] << " --mid-low "
              << corners[2] << " --low " << corners[3];
    return arguments.str();
}

// Where ngspice's level of the output crosses half the input's power between from and to: a
// sweep 10,000 points a decade (0.023 % apart), the crossing interpolated in log f.
std::optional<double> NgspiceHalfPowerPoint(const ScratchFolder& folder,
                                            const SectionFrequencies& corners, Output output,
                                            double from, double to) {
    const auto deck = folder.Path() / "edge.cir";
    const auto raw = folder.Path() / "edge.raw";
    std::ostringstream design;
    design.precision(17);
    design << Quoted(VIRIR_DESIGN_PROGRAM) << " spice" << CornerArguments(corners) << " --from "
           << from << " --to " << to << " --points-per-decade 10000 -o " << Quoted(deck);
    EXPECT_EQ(std::system(design.str().c_str()), 0) << design.str();
    const std::string ngspice = "SPICE_ASCIIRAWFILE=1 " + std::string(NGSPICE_PROGRAM) + " -b -r " +
                                Quoted(raw) + " " + Quoted(deck) + " > " +
                                Quoted(folder.Path() / "ngspice.log") + " 2>&1";
    EXPECT_EQ(std::system(ngspice.c_str()), 0) << ngspice;
    const test_support::RawPlot results = test_support::ReadRawPlots(raw).at(0);
    const std::string name =
        "v(" + test_support::LowerCase(std::string(NameOf(NodeOf(output)))) + ")";
    const double halfPowerDb = -10 * std::log10(2.0);
    for (std::size_t i = 1; i < results.points.size(); ++i) {
        const auto& a = results.points[i - 1];
        const auto& b = results.points[i];
        const double fa = a[results.column.at("frequency")].real();
        const double fb = b[results.column.at("frequency")].real();
        const double la = LevelDb(a[results.column.at(name)]) - halfPowerDb;
        const double lb = LevelDb(b[results.column.at(name)]) - halfPowerDb;
        if ((la < 0) != (lb < 0)) {
            const double t = la / (la - lb);
            return std::exp(std::log(fa) + t * (std::log(fb) - std::log(fa)));
        }
    }
    return std::nullopt;
}

struct EdgeCase {
    const char* name;
    SectionFrequencies corners;
};

class HalfPowerPoints : public testing::TestWithParam<EdgeCase> {};

// Each -3 dB point that response reports lies where ngspice, on the deck of the same design,
// finds the output at half the input's power: to 1e-5 of the frequency, the 5e-5 dB to which the
// two agree on the level, over the slope of 60 dB a decade.
TEST_P(HalfPowerPoints, AreWhereNgspiceCrossesHalfTheInputsPower) {
    const EdgeCase& c = GetParam();
    ScratchFolder folder;
    const auto figures = folder.Path() / "figures.json";
    const std::string response = Quoted(VIRIR_DESIGN_PROGRAM) + " response --format json" +
                                 CornerArguments(c.corners) + " > " + Quoted(figures);
    ASSERT_EQ(std::system(response.c_str()), 0) << response;
    std::ifstream in(figures);
    const auto outputs = nlohmann::json::parse(in).at("outputs");
    const std::pair<Output, const char*> edges[] = {{Output::High, "lower_3db_hz"},
                                                    {Output::Mid, "lower_3db_hz"},
                                                    {Output::Mid, "upper_3db_hz"},
                                                    {Output::Low, "upper_3db_hz"}};
    for (const auto& [output, edge] : edges) {
        SCOPED_TRACE(std::string(NameOf(output)) + " " + edge);
        const auto& ours = outputs.at(static_cast<std::size_t>(output)).at(edge);
        ASSERT_TRUE(ours.is_number());
        const double f = ours.get<double>();
        const auto spice = NgspiceHalfPowerPoint(folder, c.corners, output, f / 1.02, f * 1.02);
        ASSERT_TRUE(spice);
        EXPECT_NEAR(*spice / f, 1.0, 1e-5) << "ngspice " << *spice << " Hz, ours " << f;
    }
}

const EdgeCase EdgeCases[] = {
    {"Ordinary300And3k", {3000, 300, 3000, 300}},
    {"Design350And3100", {3100, 350, 3100, 350}},
    {"Extremes20And20k", {20000, 20, 20000, 20}},
};

INSTANTIATE_TEST_SUITE_P(Designs, HalfPowerPoints, testing::ValuesIn(EdgeCases),
                         CaseName<EdgeCase>);

} // namespace
} // namespace crossover::circuit
