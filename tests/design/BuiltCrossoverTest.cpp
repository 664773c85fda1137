// The crossover a builder solders from the parts list that the real virir-design prints
// (parts --format json): every listed value placed on the netlist, analysed by the nodal
// analysis (and, for one design, by ngspice on a deck of those values), against the
// calculator's circuit with the same op-amps. Each output must stay within the fit's goal over
// 20 Hz to 20 kHz wherever the calculator's output is above -20 dB.

#include "circuit/CrossoverAnalysis.h"
#include "circuit/DesignFigures.h"
#include "circuit/SpiceDeck.h"
#include "tests/design/SimulatorAgreement.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScratchFolder.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace crossover::test_support {
namespace {

using circuit::OpAmpModel;
using circuit::Output;

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Quoted(const std::filesystem::path& path) {
    return '\'' + path.string() + '\'';
}

std::string CornerArguments(const circuit::SectionFrequencies& corners) {
    std::ostringstream words;
    words.precision(17);
    words << " --high " << corners[0] << " --mid-high " << corners[1] << " --mid-low " << corners[2]
          << " --low " << corners[3];
    return words.str();
}

// The values of parts --format json placed on the netlist by designator; every resistor and
// capacitor must be listed once.
circuit::PartValues ValuesFromPartsJson(const nlohmann::json& json) {
    std::map<std::string, circuit::PartIndex> byDesignator;
    for (circuit::PartIndex i = 0; i < circuit::PartCount; ++i) {
        byDesignator[circuit::DesignatorOf(i)] = i;
    }
    circuit::PartValues values{};
    std::size_t listed = 0;
    const auto take = [&](const nlohmann::json& part) {
        if (part.at("kind") == "op-amp") {
            return;
        }
        const circuit::PartIndex index = byDesignator.at(part.at("designator"));
        EXPECT_EQ(values[index], 0) << part.at("designator") << " listed twice";
        values[index] = part.at("value");
        ++listed;
    };
    for (const auto& section : json.at("sections")) {
        for (const auto& part : section.at("parts")) {
            take(part);
        }
    }
    for (const auto& part : json.at("fixed_parts")) {
        take(part);
    }
    EXPECT_EQ(listed, circuit::PartCount - 5) << "every part but the five op-amps";
    return values;
}

struct WorstDeviation {
    double db = 0;
    double hz = 0;
    Output output = Output::High;
};

// 100 points a decade from 20 Hz to 20 kHz: finer than the fit's own check, so that a peak
// between its points shows.
std::vector<double> HeardBand() {
    std::vector<double> hz;
    for (int i = 0; i <= 300; ++i) {
        hz.push_back(20 * std::pow(10.0, i / 100.0));
    }
    return hz;
}

// level(output, i) of the built crossover at HeardBand()[i], against the calculator's circuit.
template <class Level>
WorstDeviation WorstAgainstCalculator(const circuit::SectionFrequencies& corners, Level level) {
    const circuit::CrossoverAnalysis calculator(
        circuit::NominalValues(corners, circuit::ValuePrecision::Displayed),
        OpAmpModel::SinglePole);
    const std::vector<double> band = HeardBand();
    WorstDeviation worst;
    for (std::size_t i = 0; i < band.size(); ++i) {
        const circuit::OutputResponse reference = calculator.At(band[i]);
        for (const Output output : circuit::Outputs) {
            const double referenceDb = circuit::LevelDb(reference[output]);
            if (!(referenceDb > -20)) {
                continue;
            }
            const double db = level(output, i) - referenceDb;
            if (!(std::abs(db) <= std::abs(worst.db))) {
                worst = {db, band[i], output};
            }
        }
    }
    return worst;
}

struct BuiltCase {
    std::string name;
    circuit::SectionFrequencies corners;
    std::string capacitors, resistors;
    double goalDb;
};

std::vector<BuiltCase> BuiltCases() {
    const circuit::SectionFrequencies designs[] = {{3000, 300, 3000, 300}, {2500, 80, 2500, 80},
                                                   {1800, 60, 1200, 120},  {20000, 20, 20000, 20},
                                                   {4200, 520, 3900, 480}, {2870, 265, 2430, 310},
                                                   {6000, 150, 5500, 140}};
    const struct {
        const char* capacitors;
        const char* resistors;
        double goalDb;
    } series[] = {{"E12", "E96", 0.1}, {"E24", "E96", 0.1}, {"E6", "E24", 0.3}};
    std::vector<BuiltCase> cases;
    for (const auto& corners : designs) {
        for (const auto& s : series) {
            std::string name;
            for (const double corner : corners) {
                name += (name.empty() ? "" : "_") + std::to_string(static_cast<int>(corner));
            }
            cases.push_back({"Corners" + name + "_" + s.capacitors + s.resistors, corners,
                             s.capacitors, s.resistors, s.goalDb});
        }
    }
    return cases;
}

nlohmann::json PartsJson(const BuiltCase& c, ScratchFolder& folder) {
    const auto out = folder.Path() / "parts.json";
    const std::string command = Quoted(VIRIR_DESIGN_PROGRAM) + " parts" +
                                CornerArguments(c.corners) + " --caps " + c.capacitors +
                                " --resistors " + c.resistors + " --format json > " + Quoted(out) +
                                " 2> " + Quoted(folder.Path() / "err.txt");
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return nlohmann::json::parse(ReadWholeFile(out));
}

class BuiltCrossover : public testing::TestWithParam<BuiltCase> {};

TEST_P(BuiltCrossover, KeepsEveryOutputWithinTheGoalOfTheCalculatorsCircuit) {
    const BuiltCase& c = GetParam();
    ScratchFolder folder;
    const circuit::PartValues values = ValuesFromPartsJson(PartsJson(c, folder));
    const circuit::CrossoverAnalysis built(values, OpAmpModel::SinglePole);
    const std::vector<double> band = HeardBand();
    const WorstDeviation worst =
        WorstAgainstCalculator(c.corners, [&](Output output, std::size_t i) {
            return circuit::LevelDb(built.At(band[i])[output]);
        });
    std::cout << c.name << ": worst deviation " << worst.db << " dB at " << worst.hz << " Hz, "
              << circuit::NameOf(worst.output) << " output (goal " << c.goalDb << " dB)\n";
    testing::Test::RecordProperty("worst_deviation_db", std::to_string(worst.db));
    EXPECT_LE(std::abs(worst.db), c.goalDb)
        << circuit::NameOf(worst.output) << " output at " << worst.hz << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Designs, BuiltCrossover, testing::ValuesIn(BuiltCases()),
                         CaseName<BuiltCase>);

// One design whose mid-range high-pass would load the feed most, its listed parts written as a
// deck and run by ngspice: the simulator's levels keep the same goal.
TEST(BuiltCrossoverInNgspice, KeepsTheGoalAtEveryPrintedPoint) {
    const BuiltCase c{"Corners2500_80_2500_80_E12E96", {2500, 80, 2500, 80}, "E12", "E96", 0.1};
    ScratchFolder folder;
    const circuit::PartValues values = ValuesFromPartsJson(PartsJson(c, folder));
    const circuit::SpiceDeckContents contents{
        c.corners, values, "from the parts list", OpAmpModel::SinglePole, {100, 20, 20e3}};
    const auto deck = folder.Path() / "built.cir";
    std::ofstream(deck) << circuit::SpiceDeck(contents);
    const auto out = folder.Path() / "ngspice.txt";
    const std::string run = std::string(NGSPICE_PROGRAM) + " -b " + Quoted(deck) + " > " +
                            Quoted(out) + " 2> " + Quoted(folder.Path() / "ngspice-err.txt");
    ASSERT_EQ(std::system(run.c_str()), 0) << run;
    const PrintedColumns columns = ReadPrintedTables(ReadWholeFile(out));
    const std::vector<double>& hz = columns.at("frequency");
    ASSERT_EQ(hz.size(), HeardBand().size());
    const std::map<Output, std::string> column{{Output::High, "vdb(high_out)"},
                                               {Output::Mid, "vdb(mid_out)"},
                                               {Output::Low, "vdb(low_out)"}};
    for (std::size_t i = 0; i < hz.size(); ++i) {
        ASSERT_NEAR(hz[i], HeardBand()[i], 1e-6 * hz[i]);
    }
    const WorstDeviation worst = WorstAgainstCalculator(
        c.corners, [&](Output output, std::size_t i) { return columns.at(column.at(output))[i]; });
    std::cout << "ngspice, " << c.name << ": worst deviation " << worst.db << " dB at " << worst.hz
              << " Hz, " << circuit::NameOf(worst.output) << " output\n";
    EXPECT_LE(std::abs(worst.db), c.goalDb)
        << circuit::NameOf(worst.output) << " output at " << worst.hz << " Hz";
}

} // namespace
} // namespace crossover::test_support
