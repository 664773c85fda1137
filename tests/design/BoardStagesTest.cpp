// bom and kicad with stages after the outputs, against the SPICE deck of the same design: every
// resistor and capacitor of the deck once in the bill under its designator, every op-amp in a
// package, and on the board each stage part between the deck's nodes and each output's
// connector on its way's last node.

#include "tests/support/InProcessRun.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

namespace crossover::test_support {
namespace {

const std::vector<std::string> Stages{"--notch",   "mid=1.8k:-6:2", "--gain",  "mid=-3",
                                      "--invert",  "mid",           "--shelf", "low=115:-6",
                                      "--allpass", "high=30us",     "--gain",  "low=2"};

struct Deck {
    std::map<std::string, std::pair<std::string, std::string>> passives; // designator -> nodes
    std::set<std::string> opAmps;
    std::map<std::string, std::string> sumInputs; // the node each way's sum source reads
};

Deck ReadDeck(const std::string& text) {
    Deck deck;
    std::istringstream lines(text);
    bool inSubcircuit = false;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string name, a, b;
        fields >> name >> a >> b;
        if (name == ".subckt" || name == ".ends") {
            inSubcircuit = name == ".subckt";
            continue;
        }
        if (inSubcircuit || name.empty()) {
            continue;
        }
        if (name[0] == 'R' || name[0] == 'C') {
            deck.passives[name] = {a, b};
        } else if (name[0] == 'X') {
            deck.opAmps.insert(name.substr(1));
        } else if (name.starts_with("ESUM_")) {
            std::string plus;
            fields >> plus;
            deck.sumInputs[name.substr(5)] = plus;
        }
    }
    return deck;
}

std::vector<std::string> With(std::vector<std::string> head) {
    head.insert(head.end(), Stages.begin(), Stages.end());
    return WithOrdinaryCorners(head);
}

TEST(BoardStages, BillAndBoardHoldEveryPartOfTheDeck) {
    const Outcome spice = RunWith(With({"spice", "--standard", "-o", "-"}));
    ASSERT_EQ(spice.status, 0) << spice.err;
    const Deck deck = ReadDeck(spice.out);
    ASSERT_GT(deck.opAmps.size(), 5U);
    // A type that comes both ways: the stages' op-amps are bought as the part number of the
    // package.
    for (const auto& [packaging, number] :
         {std::pair{"single", "OPA134"}, std::pair{"dual", "OPA2134"}}) {
        SCOPED_TRACE(packaging);
        const Outcome bom = RunWith(
            With({"bom", "--format", "json", "--opamp-type", "OPA134", "--packages", packaging}));
        ASSERT_EQ(bom.status, 0) << bom.err;
        std::set<std::string> passives, opAmps;
        std::size_t packages = 0;
        const nlohmann::json bill = nlohmann::json::parse(bom.out);
        for (const auto& line : bill.at("lines")) {
            const auto designators = line.at("designators").get<std::vector<std::string>>();
            if (line.at("kind") == "op-amp") {
                opAmps.insert(designators.begin(), designators.end());
                packages = line.at("quantity");
                EXPECT_EQ(line.at("value"), number);
            } else if (line.at("kind") != "connector" &&
                       !line.at("note").get<std::string>().starts_with("decoupling")) {
                for (const std::string& d : designators) {
                    EXPECT_TRUE(passives.insert(d).second) << d;
                }
            }
        }
        std::set<std::string> deckPassives;
        for (const auto& [d, nodes] : deck.passives) {
            deckPassives.insert(d);
        }
        EXPECT_EQ(passives, deckPassives);
        EXPECT_EQ(opAmps, deck.opAmps);
        const std::size_t perPackage = std::string(packaging) == "dual" ? 2 : 1;
        EXPECT_EQ(packages, (deck.opAmps.size() + perPackage - 1) / perPackage);
    }
    // parts lists the stages' parts, each with the value the deck gives it.
    const Outcome parts = RunWith(With({"parts", "--format", "json"}));
    ASSERT_EQ(parts.status, 0) << parts.err;
    std::set<std::string> listed;
    const nlohmann::json list = nlohmann::json::parse(parts.out);
    for (const auto& stage : list.at("stages")) {
        EXPECT_LT(stage.at("worst_deviation_db").get<double>(), 0.1) << stage.at("stage");
        for (const auto& part : stage.at("parts")) {
            listed.insert(part.at("designator").get<std::string>());
        }
    }
    std::set<std::string> deckStageParts;
    for (const auto& [d, nodes] : deck.passives) {
        if (d.size() > 2 && (d[1] == 'H' || d[1] == 'M' || d[1] == 'L') && std::isdigit(d[2])) {
            deckStageParts.insert(d);
        }
    }
    for (const std::string& amp : deck.opAmps) {
        if (amp.size() > 2 && amp[1] != 'U' && !std::isdigit(amp[1])) {
            deckStageParts.insert(amp);
        }
    }
    EXPECT_EQ(listed, deckStageParts);
    const Outcome kicad = RunWith(With({"kicad", "-o", "-"}));
    ASSERT_EQ(kicad.status, 0) << kicad.err;
    // Each net's name and the (reference, pin) pairs on it.
    std::map<std::pair<std::string, std::string>, std::string> nets;
    const auto netOf = [&nets](const std::string& reference, const std::string& pin) {
        return nets[{reference, pin}];
    };
    const std::regex net(R"re(\(net \(code "\d+"\) \(name "([^"]+)"\))re");
    const std::regex node(R"re(\(node \(ref "([^"]+)"\) \(pin "(\d+)"\)\))re");
    // Each part's footprint.
    std::map<std::string, std::string> footprints;
    const std::regex comp(R"re(\(comp \(ref "([^"]+)"\))re");
    const std::regex footprint(R"re(\(footprint "([^"]*)"\))re");
    std::string current, part;
    std::istringstream lines(kicad.out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, comp)) {
            part = m[1];
        } else if (std::regex_search(line, m, footprint)) {
            footprints[part] = m[1];
        } else if (std::regex_search(line, m, net)) {
            current = m[1];
        } else if (std::regex_search(line, m, node)) {
            nets[{m[1], m[2]}] = current;
        }
    }
    for (const auto& [designator, nodes] : deck.passives) {
        if (designator.size() > 2 &&
            (designator[1] == 'H' || designator[1] == 'M' || designator[1] == 'L') &&
            std::isdigit(designator[2])) {
            const auto ground = [](const std::string& n) { return n == "0" ? "GND" : n; };
            // On a footprint by the bill's rules, as the netlist's own parts are.
            EXPECT_TRUE(footprints[designator].starts_with(designator[0] == 'R' ? "Resistor_"
                                                                                : "Capacitor_"))
                << designator << ": " << footprints[designator];
            EXPECT_EQ(netOf(designator, "1"), ground(nodes.first)) << designator;
            EXPECT_EQ(netOf(designator, "2"), ground(nodes.second)) << designator;
        }
    }
    // J2, J3 and J4 carry the high, mid and low ways after their stages: the nodes the deck's sum
    // reads.
    std::vector<std::string> wayEnds;
    for (const auto& [source, plus] : deck.sumInputs) {
        wayEnds.push_back(plus);
    }
    std::set<std::string> connected{netOf("J2", "1"), netOf("J3", "1"), netOf("J4", "1")};
    EXPECT_EQ(connected, std::set<std::string>(wayEnds.begin(), wayEnds.end()));
    // Every way has stages here: no connector stays on a block's own output.
    for (const char* blockOutput : {"HIGH_OUT", "MID_OUT", "LOW_OUT"}) {
        EXPECT_EQ(connected.count(blockOutput), 0U) << blockOutput;
    }
}

} // namespace
} // namespace crossover::test_support
