// The bill of materials against the netlist table and the parts list: its quantities add up to
// the board's parts, every group holds exactly the parts of its value, and the op-amp packages,
// their decoupling and the spare half follow the packaging asked for.

#include "circuit/PartValues.h"
#include "tests/support/CaseName.h"
#include "tests/support/InProcessRun.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace crossover::design {
namespace {

using test_support::CaseName;
using test_support::PrintTo;
using test_support::RunWith;
using test_support::WithOrdinaryCorners;

struct BomCase {
    const char* name;
    std::vector<std::string> arguments;
    std::size_t packages; // op-amp packages for the five op-amps
    bool spare;           // whether a half is left over
};

const BomCase BomCases[] = {
    {"SingleThroughHole", {}, 5, false},
    {"DualSurfaceMount", {"--opamp-type", "TL072", "--footprints", "smd"}, 3, true},
    {"DualE6E24",
     {"--opamp-type", "OPA134", "--packages", "dual", "--caps", "E6", "--resistors", "E24"},
     3,
     true},
};

class Bom : public testing::TestWithParam<BomCase> {};

TEST_P(Bom, CountsEveryPartOfTheBoardOnceGroupedByValue) {
    const BomCase& c = GetParam();
    const auto bom = RunWith(WithOrdinaryCorners({"bom", "--format", "json"}, c.arguments));
    ASSERT_EQ(bom.status, 0) << bom.err;
    // The parts list of the same fit, each part's value by designator.
    std::vector<std::string> seriesOnly;
    for (std::size_t i = 0; i + 1 < c.arguments.size(); i += 2) {
        if (c.arguments[i] == "--caps" || c.arguments[i] == "--resistors") {
            seriesOnly.insert(seriesOnly.end(), {c.arguments[i], c.arguments[i + 1]});
        }
    }
    const auto list = nlohmann::json::parse(
        RunWith(WithOrdinaryCorners({"parts", "--format", "json", "--ascii"}, seriesOnly)).out);
    std::map<std::string, std::string> valueOf; // designator -> text, of resistors and capacitors
    const auto note = [&](const nlohmann::json& part) {
        if (part.at("kind") != "op-amp") {
            valueOf[part.at("designator")] = part.at("text");
        }
    };
    for (const auto& section : list.at("sections")) {
        for (const auto& part : section.at("parts")) {
            note(part);
        }
    }
    for (const auto& part : list.at("fixed_parts")) {
        note(part);
    }

    std::size_t passives = 0, opAmps = 0;
    for (circuit::PartIndex i = 0; i < circuit::PartCount; ++i) {
        (circuit::Netlist[i].kind == circuit::PartKind::OpAmp ? opAmps : passives) += 1;
    }
    const std::size_t connectors = 5; // input, three outputs, power
    std::size_t total = 0;
    std::set<std::string> listed;
    std::size_t decoupling = 0, packages = 0;
    const auto bill = nlohmann::json::parse(bom.out);
    for (const auto& line : bill.at("lines")) {
        const std::size_t quantity = line.at("quantity");
        total += quantity;
        const auto designators = line.at("designators").get<std::vector<std::string>>();
        for (const std::string& d : designators) {
            EXPECT_TRUE(listed.insert(d).second) << d << " listed twice";
        }
        const std::string kind = line.at("kind");
        if (line.at("note").get<std::string>().starts_with("decoupling")) {
            decoupling = quantity;
            EXPECT_EQ(designators.size(), quantity);
            continue;
        }
        if (kind == "op-amp") {
            packages = quantity;
            EXPECT_EQ(designators.size(), opAmps);
            EXPECT_EQ(line.at("note").get<std::string>().find("spare") != std::string::npos,
                      c.spare);
            continue;
        }
        if (kind == "connector") {
            continue;
        }
        EXPECT_EQ(designators.size(), quantity);
        // Exactly the parts of this value: each of its own, and none of the others elsewhere.
        for (const std::string& d : designators) {
            ASSERT_TRUE(valueOf.count(d)) << d;
            EXPECT_EQ(valueOf[d], line.at("value").get<std::string>()) << d;
        }
        std::size_t ofValue = 0;
        for (const auto& [d, v] : valueOf) {
            const bool sameKind = (d[0] == 'C') == (kind == "capacitor");
            ofValue += sameKind && v == line.at("value").get<std::string>();
        }
        EXPECT_EQ(ofValue, quantity) << line.at("value");
        if (kind == "capacitor") {
            EXPECT_NE(line.at("dielectric").get<std::string>().find_first_of("CFf"),
                      std::string::npos);
            EXPECT_EQ(line.at("dielectric").get<std::string>().find("electrolytic"),
                      std::string::npos);
        }
    }
    EXPECT_EQ(packages, c.packages);
    EXPECT_EQ(decoupling, 2 * c.packages) << "one a rail a package";
    EXPECT_EQ(total, passives + c.packages + 2 * c.packages + connectors);
}

INSTANTIATE_TEST_SUITE_P(Packaging, Bom, testing::ValuesIn(BomCases), CaseName<BomCase>);

// The CSV layout a builder's tools read: the columns, and one row a group.
TEST(BomCsv, HasItsColumnsAndNoStrayFields) {
    const auto run = RunWith(WithOrdinaryCorners({"bom", "--format", "csv"}));
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string header;
    std::getline(lines, header);
    EXPECT_EQ(header, "quantity,kind,value,designators,series,tolerance,dielectric,rating,package");
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 8) << line;
    }
}

} // namespace
} // namespace crossover::design
