// The KiCad netlist read back as a graph: the same parts on the same nets as the circuit's
// netlist table, by the deck's node names; op-amp pins as the standard 8-pin single and dual
// packages place them; the rails with their decoupling at every package; the connectors; board
// references unique and never another part's diagram designator; as many parts as the bill.

#include "circuit/PartValues.h"
#include "tests/support/CaseName.h"
#include "tests/support/InProcessRun.h"
#include "tests/support/ScratchFolder.h"

#include <cctype>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace crossover::design {
namespace {

using circuit::Netlist;
using circuit::PartKind;
using test_support::CaseName;
using test_support::PrintTo;
using test_support::RunWith;
using test_support::WithOrdinaryCorners;

// An S-expression: an atom (a quoted string unquoted) or a list.
struct Expression {
    std::string atom;
    std::vector<Expression> list;
    bool isList = false;

    const Expression* Find(const std::string& head) const {
        for (const Expression& e : list) {
            if (e.isList && !e.list.empty() && e.list[0].atom == head) {
                return &e;
            }
        }
        return nullptr;
    }
    std::vector<const Expression*> All(const std::string& head) const {
        std::vector<const Expression*> found;
        for (const Expression& e : list) {
            if (e.isList && !e.list.empty() && e.list[0].atom == head) {
                found.push_back(&e);
            }
        }
        return found;
    }
    // The atom after the head of the list (ref "R101") -> R101.
    std::string Value(const std::string& head) const {
        const Expression* e = Find(head);
        return e && e->list.size() > 1 ? e->list[1].atom : "";
    }
};

Expression Parse(const std::string& text, std::size_t& at) {
    while (std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    Expression e;
    if (text[at] == '(') {
        e.isList = true;
        ++at;
        for (;;) {
            while (std::isspace(static_cast<unsigned char>(text[at]))) {
                ++at;
            }
            if (text[at] == ')') {
                ++at;
                return e;
            }
            e.list.push_back(Parse(text, at));
        }
    }
    if (text[at] == '"') {
        for (++at; text[at] != '"'; ++at) {
            if (text[at] == '\\') {
                ++at;
            }
            e.atom += text[at];
        }
        ++at;
        return e;
    }
    while (!std::isspace(static_cast<unsigned char>(text[at])) && text[at] != '(' &&
           text[at] != ')') {
        e.atom += text[at++];
    }
    return e;
}

struct KicadCase {
    const char* name;
    std::vector<std::string> arguments;
    bool dual;
};

const KicadCase KicadCases[] = {
    {"SingleThroughHole", {}, false},
    {"DualSurfaceMount", {"--opamp-type", "NE5532", "--footprints", "smd"}, true},
};

class Kicad : public testing::TestWithParam<KicadCase> {};

TEST_P(Kicad, NetlistIsTheCircuitsGraphOnTheBoard) {
    const KicadCase& c = GetParam();
    test_support::ScratchFolder folder;
    auto arguments = WithOrdinaryCorners({"kicad", "-o", "@/crossover.net"}, c.arguments);
    const auto run = RunWith(arguments, folder.Path().string());
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream in(folder.Path() / "crossover.net");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::size_t at = 0;
    const Expression root = Parse(text, at);
    ASSERT_EQ(root.list.at(0).atom, "export");
    EXPECT_EQ(root.Value("version"), "E");

    std::set<std::string> designators;
    for (circuit::PartIndex i = 0; i < circuit::PartCount; ++i) {
        designators.insert(circuit::DesignatorOf(i));
    }
    // Board reference -> the diagram designators it stands for.
    std::map<std::string, std::vector<std::string>> diagramOf;
    std::set<std::string> references;
    for (const Expression* comp : root.Find("components")->All("comp")) {
        const std::string reference = comp->Value("ref");
        EXPECT_TRUE(references.insert(reference).second) << reference << " twice";
        EXPECT_FALSE(comp->Value("footprint").empty()) << reference;
        EXPECT_NE(comp->Value("footprint").find(':'), std::string::npos) << "library:footprint";
        std::vector<std::string> stands;
        if (const Expression* fields = comp->Find("fields")) {
            const std::string field = fields->Find("field")->list.at(2).atom;
            for (std::size_t from = 0; from < field.size();) {
                const std::size_t blank = std::min(field.find(' ', from), field.size());
                stands.push_back(field.substr(from, blank - from));
                from = blank + 1;
            }
        }
        for (const std::string& d : stands) {
            EXPECT_TRUE(designators.count(d)) << d;
        }
        // A board reference is never the diagram designator of another part.
        if (designators.count(reference)) {
            EXPECT_EQ(stands, std::vector<std::string>{reference});
        }
        diagramOf[reference] = stands;
    }

    // The standard 8-pin pinouts: the pin of each role of a single, or of dual halves A and B.
    const std::map<int, std::pair<std::size_t, int>> singleRoles{
        {2, {0, 0}}, {3, {0, 1}}, {6, {0, 2}}};
    const std::map<int, std::pair<std::size_t, int>> dualRoles{
        {2, {0, 0}}, {3, {0, 1}}, {1, {0, 2}}, {6, {1, 0}}, {5, {1, 1}}, {7, {1, 2}}};
    const auto& roles = c.dual ? dualRoles : singleRoles;
    const int positive = c.dual ? 8 : 7;

    // What the board puts on each net: (diagram designator, terminal) for the diagram's parts.
    std::map<std::string, std::multiset<std::pair<std::string, int>>> board;
    std::map<std::string, std::set<std::string>> railPins; // rail -> "ref.pin"
    for (const Expression* net : root.Find("nets")->All("net")) {
        const std::string name = net->Value("name");
        for (const Expression* node : net->All("node")) {
            const std::string reference = node->Value("ref");
            const int pin = std::stoi(node->Value("pin"));
            railPins[name].insert(reference + "." + std::to_string(pin));
            const auto& stands = diagramOf[reference];
            if (reference.starts_with("IC")) {
                const auto role = roles.find(pin);
                if (role != roles.end() && role->second.first < stands.size()) {
                    board[name].insert({stands[role->second.first], role->second.second});
                }
            } else if (stands.size() == 1) {
                board[name].insert({stands[0], pin - 1});
            }
        }
    }
    // What the circuit's table puts on each node, by the deck's names.
    std::map<std::string, std::multiset<std::pair<std::string, int>>> circuitNets;
    for (circuit::PartIndex i = 0; i < circuit::PartCount; ++i) {
        const auto& p = Netlist[i];
        const int terminals = p.kind == PartKind::OpAmp ? 3 : 2;
        for (int t = 0; t < terminals; ++t) {
            circuitNets[std::string(circuit::NameOf(p.nodes[t]))].insert(
                {circuit::DesignatorOf(i), t});
        }
    }
    EXPECT_EQ(board, circuitNets);

    // Rails: every package's supply pins and one decoupling capacitor a rail.
    std::size_t packages = 0;
    for (const auto& reference : references) {
        if (!reference.starts_with("IC")) {
            continue;
        }
        ++packages;
        EXPECT_TRUE(railPins["+15V"].count(reference + "." + std::to_string(positive)));
        EXPECT_TRUE(railPins["-15V"].count(reference + ".4"));
    }
    EXPECT_EQ(packages, c.dual ? 3U : 5U);
    for (const std::string rail : {"+15V", "-15V"}) {
        std::size_t decoupling = 0;
        for (const std::string& pin : railPins[rail]) {
            const std::string reference = pin.substr(0, pin.find('.'));
            decoupling += reference.starts_with("CD") &&
                          railPins["GND"].count(reference + (pin.ends_with(".1") ? ".2" : ".1"));
        }
        EXPECT_EQ(decoupling, packages) << rail;
    }
    // Connectors: the input and the three outputs against ground, and the power inlet.
    for (const auto& [reference, net] : std::map<std::string, std::string>{
             {"J1", "IN"}, {"J2", "HIGH_OUT"}, {"J3", "MID_OUT"}, {"J4", "LOW_OUT"}}) {
        EXPECT_TRUE(railPins[net].count(reference + ".1")) << reference;
        EXPECT_TRUE(railPins["GND"].count(reference + ".2")) << reference;
    }
    EXPECT_TRUE(railPins["+15V"].count("J5.1") && railPins["GND"].count("J5.2") &&
                railPins["-15V"].count("J5.3"));
    // A spare half follows ground.
    if (c.dual) {
        EXPECT_EQ(railPins["SPARE_FOLLOWER"].size(), 2U);
    }

    // As many parts as the bill counts.
    const auto bill = nlohmann::json::parse(
        RunWith(WithOrdinaryCorners({"bom", "--format", "json"}, c.arguments)).out);
    std::size_t total = 0;
    for (const auto& line : bill.at("lines")) {
        total += line.at("quantity").get<std::size_t>();
    }
    EXPECT_EQ(references.size(), total);
}

INSTANTIATE_TEST_SUITE_P(Packaging, Kicad, testing::ValuesIn(KicadCases), CaseName<KicadCase>);

} // namespace
} // namespace crossover::design
