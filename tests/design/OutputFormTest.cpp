// The outputs of the companion agree in form: the sections come in the circuit's order (high,
// mid-high, mid-low, low) and the outputs in theirs (high, mid, low) wherever they are listed;
// numbers for programs are numbers, with the text shown to people in a field of its own; and a
// column of numbers holds only numbers.

#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/support/CaseName.h"
#include "tests/support/InProcessRun.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace crossover::design {
namespace {

using test_support::CaseName;
using test_support::Outcome;
using test_support::PrintTo;
using test_support::RunWith;
using test_support::WithOrdinaryCorners;

const std::vector<std::string> SectionOrder{"high", "mid-high", "mid-low", "low"};
const std::vector<std::string> OutputOrder{"high", "mid", "low"};

// The names of order in the sequence in which the text first mentions them, each as a word of its
// own (bounded by anything but a letter or a dash).
std::vector<std::string> FirstMentions(const std::string& text,
                                       const std::vector<std::string>& names) {
    const auto isNameLetter = [](char c) { return c == '-' || (c >= 'a' && c <= 'z'); };
    std::vector<std::pair<std::size_t, std::string>> found;
    for (const std::string& name : names) {
        for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
            const std::size_t end = at + name.size();
            if ((at == 0 || !isNameLetter(text[at - 1])) &&
                (end == text.size() || !isNameLetter(text[end]))) {
                found.emplace_back(at, name);
                break;
            }
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> order;
    for (const auto& [at, name] : found) {
        order.push_back(name);
    }
    return order;
}

struct OrderCase {
    const char* name;
    std::vector<std::string> arguments;
    const std::vector<std::string>* order;
};

const OrderCase OrderCases[] = {
    {"ValuesTable",
     {"values", "--low", "300", "--high", "3k", "--mid-low", "3k", "--mid-high", "300"},
     &SectionOrder},
    {"ValuesJson",
     {"values", "--low", "300", "--mid-high", "300", "--high", "3k", "--mid-low", "3k", "--format",
      "json"},
     &SectionOrder},
    {"PartsTable", WithOrdinaryCorners({"parts"}), &SectionOrder},
    {"PartsCsv", WithOrdinaryCorners({"parts", "--format", "csv"}), &SectionOrder},
    {"ResponseTable", WithOrdinaryCorners({"response"}), &SectionOrder},
    {"ResponseCsv", WithOrdinaryCorners({"response", "--format", "csv"}), &OutputOrder},
    {"ResponseJson", WithOrdinaryCorners({"response", "--format", "json"}), &OutputOrder},
    {"ToleranceTable", WithOrdinaryCorners({"tolerance", "--runs", "20"}), &SectionOrder},
    {"ToleranceJson", WithOrdinaryCorners({"tolerance", "--runs", "20", "--format", "json"}),
     &SectionOrder},
};

class SectionOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(SectionOrderTest, IsTheCircuitsOrder) {
    const OrderCase& c = GetParam();
    const Outcome run = RunWith(c.arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FirstMentions(run.out, *c.order), *c.order) << run.out.substr(0, 400);
}

INSTANTIATE_TEST_SUITE_P(Outputs, SectionOrderTest, testing::ValuesIn(OrderCases),
                         CaseName<OrderCase>);

// Every object of a JSON output keyed by sections or by outputs, the acoustic ones and the
// optimiser's included, has its keys in the circuit's order: a program that reads the keys in
// turn sees what a person reads in the tables.
void ExpectKeysInOrder(const nlohmann::ordered_json& json, const std::string& where) {
    if (json.is_array()) {
        for (std::size_t i = 0; i < json.size(); ++i) {
            ExpectKeysInOrder(json[i], where + "[" + std::to_string(i) + "]");
        }
        return;
    }
    if (!json.is_object()) {
        return;
    }
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
        ExpectKeysInOrder(value, where + "." + key);
    }
    for (const std::vector<std::string>* order : {&SectionOrder, &OutputOrder}) {
        if (std::is_permutation(keys.begin(), keys.end(), order->begin(), order->end())) {
            EXPECT_EQ(keys, *order) << where;
        }
    }
}

TEST(OutputForm, KeyedObjectsGoByTheCircuitsOrderWithDrivers) {
    const test_support::ScratchFolder folder;
    std::vector<std::string> drivers;
    for (const auto& [way, driver] :
         {std::pair{"high", &test_support::Tweeter()}, std::pair{"mid", &test_support::MidRange()},
          std::pair{"low", &test_support::Woofer()}}) {
        drivers.emplace_back("--driver");
        drivers.push_back(std::string(way) + "=" +
                          test_support::WriteFrd(folder.Path(), *driver, true).string());
    }
    for (const std::vector<std::string>& head : {std::vector<std::string>{"response"},
                                                 {"response", "--standard"},
                                                 {"tolerance", "--runs", "20"},
                                                 {"optimise", "--vary", "levels"}}) {
        std::vector<std::string> arguments = WithOrdinaryCorners(head);
        arguments.insert(arguments.end(), drivers.begin(), drivers.end());
        arguments.insert(arguments.end(), {"--format", "json"});
        const Outcome run = RunWith(arguments);
        ASSERT_EQ(run.status, 0) << head.front() << ": " << run.err;
        ExpectKeysInOrder(nlohmann::ordered_json::parse(run.out), head.front());
    }
}

// The parts list names the sections of its parts in the circuit's order, the input stage first.
TEST(OutputForm, PartsListGoesByTheCircuitsOrder) {
    const Outcome run = RunWith(WithOrdinaryCorners({"parts", "--format", "csv"}));
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    std::vector<std::string> sections;
    while (std::getline(lines, line)) {
        const std::string section = line.substr(0, line.find(','));
        if (sections.empty() || sections.back() != section) {
            sections.push_back(section);
        }
    }
    EXPECT_EQ(sections, (std::vector<std::string>{"input", "high", "mid-high", "mid-low", "low"}));
}

// The parts CSV: the value column holds a number for every resistor and capacitor and nothing
// for an op-amp, whose type stands in a column of its own.
TEST(OutputForm, PartsCsvValueColumnHoldsNumbersOnly) {
    const Outcome run = RunWith(WithOrdinaryCorners({"parts", "--format", "csv"}));
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    ASSERT_EQ(line, "section,designator,kind,value,unit,type,series,tolerance_percent,place");
    int opAmps = 0;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');) {
            cells.push_back(cell);
        }
        cells.resize(8);
        if (cells[2] == "op-amp") {
            ++opAmps;
            EXPECT_EQ(cells[3], "") << line;
            EXPECT_EQ(cells[5], "LF356") << line;
        } else {
            char* end = nullptr;
            const double value = std::strtod(cells[3].c_str(), &end);
            EXPECT_TRUE(!cells[3].empty() && *end == '\0' && value > 0) << line;
            EXPECT_EQ(cells[4], cells[2] == "resistor" ? "ohm" : "F") << line;
            EXPECT_EQ(cells[5], "") << line;
        }
    }
    EXPECT_EQ(opAmps, 5); // the input stage's and one a section
}

// values: a number in the unit given, and the window's text beside it; the number is the text
// read by the C library, and the CSV gives the same texts.
TEST(OutputForm, ValuesJsonGivesNumbersAndTexts) {
    const Outcome json = RunWith({"values", "--high", "1k", "--low", "300", "--format", "json"});
    const Outcome csv = RunWith({"values", "--high", "1k", "--low", "300", "--format", "csv"});
    ASSERT_EQ(json.status, 0) << json.err;
    std::istringstream lines(csv.out);
    std::string line;
    std::getline(lines, line);
    std::size_t parts = 0;
    const nlohmann::json parsed = nlohmann::json::parse(json.out);
    for (const auto& section : parsed.at("sections")) {
        for (const auto& part : section.at("parts")) {
            ASSERT_TRUE(std::getline(lines, line));
            const std::string text = part.at("text");
            EXPECT_TRUE(line.ends_with("," + std::string(part.at("unit")) + "," + text)) << line;
            ASSERT_TRUE(part.at("value").is_number()) << part;
            EXPECT_EQ(part.at("value").get<double>(), std::strtod(text.c_str(), nullptr)) << text;
            ++parts;
        }
    }
    EXPECT_EQ(parts, 10U);
}

} // namespace
} // namespace crossover::design
