// The deck that the real virir-design writes, run by ngspice in batch mode, against the engine:
// at every point of a 10 Hz - 100 kHz sweep, each output's level within 0.01 dB and phase within
// 0.1 degree, for three designs and both op-amp models, and for the ordinary design with its
// parts fitted from two pairs of standard series (the engine fed the fit's own values). ngspice
// writes its results as an ASCII raw file, which carries every complex voltage to sixteen digits;
// the deck itself is not touched.

#include "circuit/CrossoverAnalysis.h"
#include "circuit/DesignFigures.h"
#include "circuit/OutputPaths.h"
#include "parts/SectionFit.h"
#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/design/ScratchFolder.h"
#include "tests/support/CaseName.h"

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

using test_support::CaseName;
using test_support::PrintTo;
using test_support::ScratchFolder;

std::string Quoted(const std::filesystem::path& path) {
    std::string quoted(1, '\'');
    quoted += path.string();
    quoted += '\'';
    return quoted;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// One analysis of an ASCII raw file: its variables by name, and each point's complex values.
struct RawFile {
    std::map<std::string, std::size_t> column;
    std::vector<std::vector<Complex>> points;
};

Complex ReadComplex(const std::string& text) {
    const auto comma = text.find(',');
    return {std::stod(text.substr(0, comma)), std::stod(text.substr(comma + 1))};
}

RawFile ReadRawFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    RawFile raw;
    std::string line;
    std::size_t variables = 0;
    while (std::getline(in, line)) {
        if (line.starts_with("No. Variables:")) {
            variables = std::stoul(line.substr(line.find(':') + 1));
        } else if (line.starts_with("Variables:")) {
            for (std::size_t i = 0; i < variables && std::getline(in, line); ++i) {
                std::istringstream fields(line);
                std::size_t index = 0;
                std::string name;
                fields >> index >> name;
                raw.column[Lower(name)] = index;
            }
        } else if (line.starts_with("Values:")) {
            std::string token;
            while (in >> token) {
                // Each point: its index, then one value per variable.
                std::vector<Complex> values(variables);
                for (std::size_t i = 0; i < variables; ++i) {
                    in >> token;
                    values[i] = ReadComplex(token);
                }
                raw.points.push_back(values);
            }
        }
    }
    return raw;
}

struct AgreementCase {
    const char* name;
    SectionFrequencies corners; // high, mid-high, mid-low, low
    OpAmpModel model;
    std::optional<parts::FitOptions> standard = {}; // the series of the fitted parts, or the ideal
};

class NgspiceAgreementTest : public testing::TestWithParam<AgreementCase> {};

TEST_P(NgspiceAgreementTest, EveryPointOfTheSweepAgrees) {
    const AgreementCase& c = GetParam();
    ScratchFolder folder;
    const auto deck = folder.Path() / "crossover.cir";
    const auto raw = folder.Path() / "crossover.raw";
    std::ostringstream design;
    design.precision(17);
    design << Quoted(VIRIR_DESIGN_PROGRAM) << " spice --high " << c.corners[0] << " --mid-high "
           << c.corners[1] << " --mid-low " << c.corners[2] << " --low " << c.corners[3]
           << " --opamp " << NameOf(c.model) << " --from 10 --to 100k --points-per-decade 20 -o "
           << Quoted(deck);
    if (c.standard) {
        design << " --standard --caps " << parts::NameOf(c.standard->capacitors) << " --resistors "
               << parts::NameOf(c.standard->resistors);
    }
    ASSERT_EQ(std::system(design.str().c_str()), 0) << design.str();
    const std::string ngspice = "SPICE_ASCIIRAWFILE=1 " + std::string(NGSPICE_PROGRAM) + " -b -r " +
                                Quoted(raw) + " " + Quoted(deck) + " > " +
                                Quoted(folder.Path() / "ngspice.log") + " 2>&1";
    ASSERT_EQ(std::system(ngspice.c_str()), 0) << ngspice;

    const RawFile results = ReadRawFile(raw);
    ASSERT_EQ(results.points.size(), 4U * 20 + 1); // four decades, both ends
    PartValues values = NominalValues(c.corners, ValuePrecision::Displayed);
    if (c.standard) {
        const auto fit = parts::FitCrossover(c.corners, *c.standard);
        ASSERT_TRUE(fit) << fit.error();
        values = fit->values;
    }
    const CrossoverAnalysis engine(values, c.model);
    double worstDb = 0, worstDegrees = 0;
    for (const auto& point : results.points) {
        const double f = point[results.column.at("frequency")].real();
        const OutputResponse response = engine.At(f);
        for (const Output output : Outputs) {
            const std::string name = "v(" + Lower(std::string(NameOf(NodeOf(output)))) + ")";
            const Complex spice = point[results.column.at(name)];
            const Complex ours = response[output];
            worstDb = std::max(worstDb, std::abs(LevelDb(spice) - LevelDb(ours)));
            worstDegrees =
                std::max(worstDegrees, std::abs(std::arg(spice / ours)) * 180 / std::numbers::pi);
        }
    }
    EXPECT_LT(worstDb, 0.01);
    EXPECT_LT(worstDegrees, 0.1);
}

const AgreementCase AgreementCases[] = {
    {"Wide80To5kSinglePole", {5000, 80, 500, 5000}, OpAmpModel::SinglePole},
    {"Wide80To5kIdeal", {5000, 80, 500, 5000}, OpAmpModel::Ideal},
    {"Ordinary300And3kSinglePole", {3000, 300, 3000, 300}, OpAmpModel::SinglePole},
    {"Ordinary300And3kIdeal", {3000, 300, 3000, 300}, OpAmpModel::Ideal},
    {"Extremes20And20kSinglePole", {20000, 20, 20000, 20}, OpAmpModel::SinglePole},
    {"Extremes20And20kIdeal", {20000, 20, 20000, 20}, OpAmpModel::Ideal},
    {"StandardE12E96SinglePole",
     {3000, 300, 3000, 300},
     OpAmpModel::SinglePole,
     parts::FitOptions{parts::Series::E12, parts::Series::E96}},
    {"StandardE6E24Ideal",
     {3000, 300, 3000, 300},
     OpAmpModel::Ideal,
     parts::FitOptions{parts::Series::E6, parts::Series::E24}},
    {"StandardE6E24SinglePole",
     {5000, 80, 500, 5000},
     OpAmpModel::SinglePole,
     parts::FitOptions{parts::Series::E6, parts::Series::E24}},
};

INSTANTIATE_TEST_SUITE_P(Designs, NgspiceAgreementTest, testing::ValuesIn(AgreementCases),
                         CaseName<AgreementCase>);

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
                           " --sweep --from 10 --to 100k --points 81 --format csv";
    for (const Output output : Outputs) {
        response += " --driver " + std::string(NameOf(output)) + "=" +
                    Quoted(test_support::WriteFrd(
                        folder.Path(), *drivers[static_cast<std::size_t>(output)], true));
    }
    response += " > " + Quoted(sweep);
    ASSERT_EQ(std::system(response.c_str()), 0) << response;

    const RawFile results = ReadRawFile(raw);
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
            row.push_back(std::stod(cell));
        }
        const double f = row[0];
        ASSERT_NEAR(results.points[point][results.column.at("frequency")].real(), f, 1e-9 * f);
        if (f < 20 || f > 20e3) {
            continue;
        }
        for (const Output output : Outputs) {
            const std::size_t w = static_cast<std::size_t>(output);
            const std::string name = "v(" + Lower(std::string(NameOf(NodeOf(output)))) + ")";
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
