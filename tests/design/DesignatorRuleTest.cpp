// One spelling of every designator in every output: the parts list as a table, CSV and JSON, the
// SPICE deck, the bill of materials and the KiCad netlist's Diagram fields each name every part of
// the netlist exactly as the others do, and no two names anywhere, the board's own references
// with them, differ only by a separator or by case.

#include "circuit/PartValues.h"
#include "tests/support/CaseName.h"
#include "tests/support/InProcessRun.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace crossover::design {
namespace {

using test_support::RunWith;
using test_support::WithOrdinaryCorners;

// What is left of a name when separators and case are not told apart.
std::string Folded(const std::string& name) {
    std::string folded;
    for (const char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return folded;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string FirstWord(const std::string& line, char separator) {
    return line.substr(0, line.find(separator));
}

// The designators each output names, as it writes them.
std::map<std::string, std::vector<std::string>> NamesByOutput() {
    std::map<std::string, std::vector<std::string>> names;
    const auto table = RunWith(WithOrdinaryCorners({"parts"}));
    for (const std::string& line : Lines(table.out)) {
        if (line.empty()) {
            break; // the parts list ends at the first blank line
        }
        std::istringstream words(line);
        std::string section, designator;
        words >> section >> designator;
        if (section != "section") {
            names["parts table"].push_back(designator);
        }
    }
    const auto csv = RunWith(WithOrdinaryCorners({"parts", "--format", "csv"}));
    for (const std::string& line : Lines(csv.out)) {
        const std::string rest = line.substr(line.find(',') + 1);
        if (!line.starts_with("section,")) {
            names["parts csv"].push_back(FirstWord(rest, ','));
        }
    }
    const auto json =
        nlohmann::json::parse(RunWith(WithOrdinaryCorners({"parts", "--format", "json"})).out);
    for (const auto& section : json.at("sections")) {
        for (const auto& part : section.at("parts")) {
            names["parts json"].push_back(part.at("designator"));
        }
    }
    for (const auto& part : json.at("fixed_parts")) {
        names["parts json"].push_back(part.at("designator"));
    }
    // The bill names the netlist's parts and adds its own: decoupling capacitors and connectors.
    const auto bill =
        nlohmann::json::parse(RunWith(WithOrdinaryCorners({"bom", "--format", "json"})).out);
    for (const auto& line : bill.at("lines")) {
        for (const auto& designator : line.at("designators")) {
            names["bom"].push_back(designator);
        }
    }
    // The KiCad netlist: its Diagram fields name the diagram's parts (an op-amp package the
    // op-amps it holds), its board references are names of their own.
    const auto kicad = RunWith(WithOrdinaryCorners({"kicad", "-o", "-"}));
    for (const std::string& line : Lines(kicad.out)) {
        const std::string field = "(field (name \"Diagram\") \"";
        const std::string reference = "(comp (ref \"";
        const auto quoted = [&](const std::string& head) {
            const std::size_t from = line.find(head) + head.size();
            return line.substr(from, line.find('"', from) - from);
        };
        if (line.find(field) != std::string::npos) {
            names["kicad"].push_back(quoted(field));
        } else if (line.find(reference) != std::string::npos) {
            names["kicad board"].push_back(quoted(reference));
        }
    }
    const auto deck = RunWith(WithOrdinaryCorners({"spice", "--standard", "-o", "-"}));
    bool inSubcircuit = false;
    for (const std::string& line : Lines(deck.out)) {
        // SPICE reads dot commands in any case; the op-amp's subcircuit holds its own elements.
        const std::string command = Folded(FirstWord(line, ' '));
        inSubcircuit = (inSubcircuit || command == "subckt") && command != "ends";
        if (inSubcircuit || line.empty() || !std::isalpha(static_cast<unsigned char>(line[0])) ||
            line.starts_with("VIN") || line.starts_with("ESUM_")) {
            continue; // the source, and the sum node's sources, which are no parts
        }
        // An op-amp is a subcircuit call, X and its designator.
        const std::string element = FirstWord(line, ' ');
        names["deck"].push_back(element.starts_with('X') ? element.substr(1) : element);
    }
    return names;
}

TEST(Designators, AreSpelledAlikeInEveryOutputAndNeverDifferOnlyBySeparatorOrCase) {
    std::set<std::string> netlist;
    for (circuit::PartIndex i = 0; i < circuit::PartCount; ++i) {
        netlist.insert(circuit::DesignatorOf(i));
    }
    ASSERT_EQ(netlist.size(), circuit::PartCount);
    const auto names = NamesByOutput();
    ASSERT_EQ(names.size(), 7U);
    std::map<std::string, std::string> spellings; // folded -> the one spelling seen
    std::set<std::string> boardOnly;              // the bill's parts beyond the netlist's
    for (const auto& [output, list] : names) {
        std::set<std::string> named(list.begin(), list.end());
        EXPECT_EQ(named.size(), list.size()) << output << " names a part twice";
        if (output == "kicad board") {
            boardOnly.insert(named.begin(), named.end());
        } else if (output == "bom") {
            for (const std::string& n : netlist) {
                EXPECT_EQ(named.erase(n), 1U) << "bom lacks " << n;
            }
            boardOnly.insert(named.begin(), named.end());
        } else {
            EXPECT_EQ(named, netlist) << output;
        }
        for (const std::string& name : list) {
            const auto [it, fresh] = spellings.emplace(Folded(name), name);
            EXPECT_EQ(it->second, name) << output << ": " << name << " beside " << it->second;
        }
    }
    EXPECT_EQ(spellings.size(), netlist.size() + boardOnly.size());
}

} // namespace
} // namespace crossover::design
