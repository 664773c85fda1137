// Every line of the parts list and the bill can be ordered as written: a part's series holds
// its value and its tolerance is that series' grade (IEC 60063), fixed parts too; every
// resistor's rating covers what it can dissipate at full output and its package carries it;
// capacitors are C0G/NP0 only as far as their footprint is made in it, film never in a chip
// size; every footprint is one of KiCad's standard libraries, as Debian's kicad-footprints
// installs them.

#include "board/BillOfMaterials.h"
#include "circuit/OpAmpTypes.h"
#include "design/PartValueText.h"
#include "parts/SectionFit.h"
#include "parts/StandardSeries.h"
#include "tests/support/InProcessRun.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace crossover::design {
namespace {

using test_support::RunWith;

const circuit::SectionFrequencies Designs[] = {
    {3000, 300, 3000, 300}, {2500, 80, 2500, 80},   {1800, 60, 1200, 120}, {20000, 20, 20000, 20},
    {4200, 520, 3900, 480}, {2870, 265, 2430, 310}, {6000, 150, 5500, 140}};

// The grades that IEC 60063 pairs with its series, in percent.
const std::map<std::string, double> Grades{{"E6", 20}, {"E12", 10}, {"E24", 5},
                                           {"E48", 2}, {"E96", 1},  {"E192", 0.5}};

std::vector<std::string> CornerWords(const circuit::SectionFrequencies& corners) {
    std::vector<std::string> words;
    const char* options[] = {"--high", "--mid-high", "--mid-low", "--low"};
    for (std::size_t s = 0; s < 4; ++s) {
        words.insert(words.end(), {options[s], std::to_string(corners[s])});
    }
    return words;
}

TEST(PartsList, EveryPartsSeriesHoldsItsValueAndItsToleranceIsThatSeriesGrade) {
    const std::pair<const char*, const char*> series[] = {
        {"E12", "E96"}, {"E24", "E96"}, {"E6", "E24"}, {"E12", "E48"}};
    for (const auto& corners : Designs) {
        for (const auto& [capacitors, resistors] : series) {
            std::vector<std::string> words{"parts",    "--format",    "json",   "--caps",
                                           capacitors, "--resistors", resistors};
            const auto more = CornerWords(corners);
            words.insert(words.end(), more.begin(), more.end());
            const auto run = RunWith(words);
            ASSERT_EQ(run.status, 0) << run.err;
            const auto json = nlohmann::json::parse(run.out);
            std::vector<nlohmann::json> all(json.at("fixed_parts").begin(),
                                            json.at("fixed_parts").end());
            for (const auto& section : json.at("sections")) {
                all.insert(all.end(), section.at("parts").begin(), section.at("parts").end());
            }
            for (const auto& part : all) {
                if (part.at("kind") == "op-amp") {
                    continue;
                }
                const std::string name = part.at("series");
                SCOPED_TRACE(part.at("designator").get<std::string>() + " " + name);
                const auto parsed = parts::ParseSeries(name);
                ASSERT_TRUE(parsed);
                EXPECT_TRUE(parts::IsMember(*parsed, part.at("value").get<double>()));
                EXPECT_EQ(part.at("tolerance_percent").get<double>(), Grades.at(name));
            }
        }
    }
}

// What each package carries at 70 degrees C, as makers' tables print it.
const std::map<std::string, double> PackageWatts{
    {"Resistor_SMD:R_0805_2012Metric", 0.125},
    {"Resistor_SMD:R_1206_3216Metric", 0.25},
    {"Resistor_SMD:R_2512_6332Metric", 1.0},
    {"Resistor_THT:R_Axial_DIN0207_L6.3mm_D2.5mm_P10.16mm_Horizontal", 0.25},
    {"Resistor_THT:R_Axial_DIN0414_L11.9mm_D4.5mm_P15.24mm_Horizontal", 0.5},
    {"Resistor_THT:R_Axial_DIN0617_L17.0mm_D6.0mm_P20.32mm_Horizontal", 1.0}};

// The largest C0G/NP0 capacitance made at 50 V in each ceramic footprint.
const std::map<std::string, double> LargestCeramic{
    {"Capacitor_SMD:C_0805_2012Metric", 10e-9},
    {"Capacitor_SMD:C_1206_3216Metric", 100e-9},
    {"Capacitor_THT:C_Disc_D5.0mm_W2.5mm_P5.00mm", 10e-9}};

bool FootprintInstalled(const std::string& footprint) {
    const auto colon = footprint.find(':');
    return colon != std::string::npos &&
           std::filesystem::exists(std::filesystem::path(KICAD_FOOTPRINT_DIR) /
                                   (footprint.substr(0, colon) + ".pretty") /
                                   (footprint.substr(colon + 1) + ".kicad_mod"));
}

// The two nodes a part joins, by its designator, from the netlist table.
std::pair<circuit::Node, circuit::Node> EndsOf(const std::string& designator) {
    for (circuit::PartIndex i = 0; i < circuit::PartCount; ++i) {
        if (circuit::DesignatorOf(i) == designator) {
            return {circuit::Netlist[i].nodes[0], circuit::Netlist[i].nodes[1]};
        }
    }
    ADD_FAILURE() << designator << " is no part of the netlist";
    return {circuit::Node::Gnd, circuit::Node::Gnd};
}

// Ground and the inverting inputs (named ..._INV) stay at 0 V; every other node can reach a
// 15 V rail.
double SwingOf(circuit::Node node) {
    const std::string_view name = circuit::NameOf(node);
    return name == "GND" || name.ends_with("_INV") ? 0 : 15;
}

double Leading(const std::string& text) {
    return std::stod(text);
}

TEST(Bill, EveryLineCanBeOrderedAsWritten) {
    const std::pair<board::OpAmpPackaging, board::Mounting> boards[] = {
        {board::OpAmpPackaging::Single, board::Mounting::ThroughHole},
        {board::OpAmpPackaging::Dual, board::Mounting::SurfaceMount}};
    const std::pair<const char*, double> types[] = {{"LF356", 0.025}, {"OPA2134", 0.035}};
    for (const auto& corners : Designs) {
        const auto fit = parts::FitCrossover(corners, {});
        ASSERT_TRUE(fit);
        for (const auto& [packaging, mounting] : boards) {
            const auto& [part, outputAmps] = types[packaging == board::OpAmpPackaging::Dual];
            for (const board::BomLine& line :
                 board::BillOf(fit->values, {}, packaging, mounting, part)) {
                SCOPED_TRACE(line.kind + " " + line.value + " " + line.footprint);
                EXPECT_TRUE(FootprintInstalled(line.footprint));
                if (line.kind == "op-amp") {
                    const auto row = circuit::FindOpAmpType(line.value);
                    ASSERT_TRUE(row);
                    EXPECT_EQ(line.value, packaging == board::OpAmpPackaging::Dual
                                              ? row->dualPart
                                              : row->singlePart);
                } else if (line.kind == "resistor") {
                    const double ohms = *ReadPartValue(line.value);
                    // A sine whose peak is the most its ends swing apart (15 V from each end
                    // that an op-amp's output or a passive node carries, none from ground or a
                    // virtual ground), or the op-amp's whole output current through it,
                    // whichever is less.
                    double watts = 0;
                    for (const std::string& designator : line.designators) {
                        const double volts =
                            SwingOf(EndsOf(designator).first) + SwingOf(EndsOf(designator).second);
                        watts = std::max(watts, std::min(volts * volts / 2 / ohms,
                                                         outputAmps * outputAmps * ohms / 2));
                    }
                    const double rating = Leading(line.rating);
                    EXPECT_GE(rating, 1.5 * watts) << "a margin over the dissipation";
                    ASSERT_TRUE(PackageWatts.count(line.footprint));
                    EXPECT_LE(rating, PackageWatts.at(line.footprint));
                    EXPECT_EQ(line.dielectric, mounting == board::Mounting::SurfaceMount
                                                   ? "thin film"
                                                   : "metal film");
                } else if (line.kind == "capacitor" && line.dielectric != "X7R") {
                    const double farads = *ReadPartValue(line.value);
                    if (line.dielectric == "C0G/NP0") {
                        ASSERT_TRUE(LargestCeramic.count(line.footprint));
                        EXPECT_LE(farads, LargestCeramic.at(line.footprint) * (1 + 1e-9));
                    } else {
                        EXPECT_TRUE(line.dielectric.ends_with("film"));
                        EXPECT_TRUE(line.footprint.starts_with("Capacitor_THT:C_Rect"))
                            << "film comes in boxes, not in a chip size";
                        // A film part only where no ceramic of the board's sizes holds it.
                        EXPECT_GT(farads,
                                  mounting == board::Mounting::SurfaceMount ? 100e-9 : 10e-9);
                    }
                    EXPECT_GE(Leading(line.rating), 30) << "the span of the rails";
                }
            }
        }
    }
}

} // namespace
} // namespace crossover::design
