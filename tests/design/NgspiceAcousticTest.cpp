// With drivers the circuit is still the one ngspice simulates: the acoustic layer multiplies on
// top of the deck's outputs and does not change the circuit. ngspice writes its results as an
// ASCII raw file, which carries every complex voltage to sixteen digits.

#include "circuit/CrossoverAnalysis.h"
#include "circuit/DesignFigures.h"
#include "circuit/OutputPaths.h"
#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/support/RawFile.h"
#include "tests/support/ScratchFolder.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace crossover::circuit {
namespace {

using test_support::ScratchFolder;

std::string Quoted(const std::filesystem::path& path) {
    std::string quoted(1, '\'');
    quoted += path.string();
    quoted += '\'';
    return quoted;
}

// With drivers the circuit is the one ngspice simulates: the acoustic sweep of the real program,
// each way divided by its analytic driver, is ngspice's output at every point from 20 Hz to
// 20 kHz, within the electrical agreement plus the acoustic layer's own 0.05 dB and 0.5 degree.
TEST(NgspiceAcousticAgreement, DriversMultiplyOnTopOfTheSimulatedCircuit) {
    ScratchFolder folder;
    const auto deck = folder.Path() / "crossover.cir";
    const auto raw = folder.Path() / "crossover.raw";
    const auto sweep = folder.Path() / "sweep.csv";
    const std::string corners = " --high 3000 --mid-high 300 --mid-low 3000 --low 300";
    const std::string spice = Quoted(VIRIR_DESIGN_PROGRAM) + " spice" + corners +
                              " --from 10 --to 100k --points-per-decade 20 -o " + Quoted(deck);
    ASSERT_EQ(std::system(spice.c_str()), 0) << spice;
    const std::string ngspice = "SPICE_ASCIIRAWFILE=1 " + std::string(NGSPICE_PROGRAM) + " -b -r " +
                                Quoted(raw) + " " + Quoted(deck) + " > " +
                                Quoted(folder.Path() / "ngspice.log") + " 2>&1";
    ASSERT_EQ(std::system(ngspice.c_str()), 0) << ngspice;
    const std::array<const test_support::SyntheticDriver*, 3> drivers{
        &test_support::Tweeter(), &test_support::MidRange(), &test_support::Woofer()};
    std::string response = Quoted(VIRIR_DESIGN_PROGRAM) + " response" + corners +
                           " --sweep --from 10 --to 100k --points-per-decade 20 --format csv";
    for (const Output output : Outputs) {
        response += " --driver " + std::string(NameOf(output)) + "=" +
                    Quoted(test_support::WriteFrd(
                        folder.Path(), *drivers[static_cast<std::size_t>(output)], true));
    }
    response += " > " + Quoted(sweep);
    ASSERT_EQ(std::system(response.c_str()), 0) << response;

    const test_support::RawPlot results = test_support::ReadRawPlots(raw).at(0);
    std::ifstream csv(sweep);
    std::string line;
    std::getline(csv, line); // the header
    std::size_t point = 0;
    int compared = 0;
    double worstDb = 0, worstDegrees = 0;
    for (; std::getline(csv, line); ++point) {
        ASSERT_LT(point, results.points.size());
        std::vector<double> row;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) {
            row.push_back(test_support::ReadNumber(cell, sweep.string() + ", line " +
                                                             std::to_string(point + 2) + ", cell " +
                                                             std::to_string(row.size() + 1)));
        }
        ASSERT_EQ(row.size(), 3 + 2 * Outputs.size()) << sweep << ": \"" << line << '"';
        const double f = row[0];
        ASSERT_NEAR(results.points[point][results.column.at("frequency")].real(), f, 1e-9 * f);
        if (f < 20 || f > 20e3) {
            continue;
        }
        for (const Output output : Outputs) {
            const std::size_t w = static_cast<std::size_t>(output);
            const std::string name =
                "v(" + test_support::LowerCase(std::string(NameOf(NodeOf(output)))) + ")";
            const Complex simulated = results.points[point][results.column.at(name)];
            const Complex driver = drivers[w]->At(f);
            worstDb =
                std::max(worstDb, std::abs(row[1 + 2 * w] - LevelDb(driver) - LevelDb(simulated)));
            const double degrees =
                row[2 + 2 * w] - std::arg(driver * simulated) * 180 / std::numbers::pi;
            worstDegrees = std::max(worstDegrees, std::abs(std::remainder(degrees, 360.0)));
        }
        ++compared;
    }
    EXPECT_EQ(point, results.points.size());
    EXPECT_EQ(compared, 60); // 10 Hz times 10^(k/20) for k from 7 (22.4 Hz) to 66 (17.8 kHz)
    EXPECT_LT(worstDb, 0.06);
    EXPECT_LT(worstDegrees, 0.6);
}

} // namespace
} // namespace crossover::circuit
