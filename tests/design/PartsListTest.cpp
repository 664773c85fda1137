// The parts list as a program reads it: its JSON has every section with its parts, each a member
// of the series asked for and exactly the value that the fit gives; and the SPICE deck of the
// fitted crossover carries the same values.

#include "circuit/PartValues.h"
#include "parts/SectionFit.h"
#include "tests/support/CaseName.h"
#include "tests/support/InProcessRun.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace crossover::design {
namespace {

using circuit::PartIndex;
using test_support::CaseName;
using test_support::PrintTo;
using test_support::RunWith;
using test_support::WithOrdinaryCorners;

// The pair reaches the fit by two ways: as option words through SeriesArguments for the program's
// run, and as enumerators for the fit that the tests make themselves. Both must carry the same
// choice, or the exact comparisons mean nothing.
struct SeriesCase {
    const char* name;
    parts::Series capacitors, resistors;
};

// Within a case the two series differ, so that a program that swapped --caps and --resistors would
// be caught.
const SeriesCase SeriesCases[] = {
    {"E12CapacitorsE96Resistors", parts::Series::E12, parts::Series::E96},
    {"E6CapacitorsE24Resistors", parts::Series::E6, parts::Series::E24},
};

std::vector<std::string> SeriesArguments(const SeriesCase& c) {
    return {"--caps", std::string(parts::NameOf(c.capacitors)), "--resistors",
            std::string(parts::NameOf(c.resistors))};
}

// The netlist's parts by designator.
std::map<std::string, PartIndex> PartsByDesignator() {
    // Two parts with one designator would share an entry here, and the count of listed designators
    // could then not reach PartCount.
    std::map<std::string, PartIndex> parts;
    for (PartIndex i = 0; i < circuit::PartCount; ++i) {
        parts[circuit::DesignatorOf(i)] = i;
    }
    return parts;
}

// Indexed by section in the order high, mid-high, mid-low, low. These must equal the corners that
// WithOrdinaryCorners puts on the command line, since the fit made from them is compared with the
// program's output.
const circuit::SectionFrequencies Ordinary{3000, 300, 3000, 300};

class PartsList : public testing::TestWithParam<SeriesCase> {};

// Runs the program, makes the same fit in this process and compares the two number by number. The
// comparisons are exact, so the JSON must write each double with enough digits to read back
// unchanged.
TEST_P(PartsList, JsonHoldsTheFittedMembersOfEachSection) {
    const SeriesCase& c = GetParam();
    const auto run =
        RunWith(WithOrdinaryCorners({"parts", "--format", "json"}, SeriesArguments(c)));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    const auto fit = parts::FitCrossover(Ordinary, {c.capacitors, c.resistors});
    ASSERT_TRUE(fit);
    const auto byDesignator = PartsByDesignator();

    // Gathers designators from the sections and from the fixed parts alike: a failed insert shows
    // a part listed twice, and the final size shows whether one is missing.
    std::set<std::string> listed;
    const auto& sections = json.at("sections");
    // Fatal, because the loop below indexes four sections, and indexing a const JSON array beyond
    // its end is undefined.
    ASSERT_EQ(sections.size(), 4U);
    // One index s serves these names, the frequencies, the fit's sections and the netlist's
    // section number, so the four orders must agree.
    const char* kinds[] = {"High", "MidHigh", "MidLow", "Low"};
    for (std::size_t s = 0; s < 4; ++s) {
        const auto& section = sections[s];
        EXPECT_EQ(section.at("kind"), kinds[s]);
        EXPECT_EQ(section.at("frequency_hz").get<double>(), Ordinary[s]);
        const parts::SectionFigures& figures = fit->sections[s].figures;
        EXPECT_EQ(section.at("f3db_hz").get<double>(), figures.f3dbHz);
        EXPECT_EQ(section.at("f3db_error_percent").get<double>(), figures.f3dbErrorPercent);
        EXPECT_EQ(section.at("worst_deviation_db").get<double>(), figures.worstDeviationDb);
        EXPECT_EQ(section.at("parts").size(), 7U); // three series copies and four more
        for (const auto& part : section.at("parts")) {
            const std::string designator = part.at("designator");
            EXPECT_TRUE(listed.insert(designator).second) << designator << " listed twice";
            // A designator that the netlist lacks makes at() throw, which ends the test as a
            // failure.
            const PartIndex index = byDesignator.at(designator);
            const circuit::NetlistPart& netlistPart = circuit::Netlist[index];
            ASSERT_EQ(netlistPart.source.form, circuit::ValueSource::Form::SectionRow);
            EXPECT_EQ(static_cast<std::size_t>(netlistPart.source.section), s) << designator;
            const bool capacitor = netlistPart.kind == circuit::PartKind::Capacitor;
            const parts::Series series = capacitor ? c.capacitors : c.resistors;
            const double value = part.at("value");
            EXPECT_EQ(part.at("unit"), capacitor ? "F" : "ohm");
            EXPECT_EQ(part.at("series"), parts::NameOf(series));
            // Membership is checked apart from equality with the fit: if the fit itself left the
            // series, the program would agree with it and only this line would fail.
            EXPECT_TRUE(parts::IsMember(series, value)) << designator << " = " << value;
            EXPECT_EQ(value, fit->values[index]) << designator;
        }
    }
    // The input stage and the five op-amps, apart; with the sections, the whole netlist.
    for (const auto& part : json.at("fixed_parts")) {
        const std::string designator = part.at("designator");
        EXPECT_TRUE(listed.insert(designator).second) << designator << " listed twice";
        const circuit::NetlistPart& netlistPart = circuit::Netlist[byDesignator.at(designator)];
        // An op-amp is compared by its type; the other fixed parts have a value that the netlist
        // itself states, whatever series was asked for.
        if (netlistPart.kind == circuit::PartKind::OpAmp) {
            EXPECT_EQ(part.at("type"), circuit::OpAmpType);
        } else {
            EXPECT_EQ(part.at("value").get<double>(), netlistPart.source.fixedValue);
        }
    }
    EXPECT_EQ(listed.size(), circuit::PartCount);
    EXPECT_TRUE(json.at("crossover").contains("outputs"));
    EXPECT_TRUE(json.at("crossover").contains("sum"));
}

// Each part's line of the deck, "designator node node value", holds the fitted value.
TEST_P(PartsList, DeckOfTheStandardPartsHoldsTheFittedValues) {
    const SeriesCase& c = GetParam();
    // The output name "-" sends the deck to standard output, where run.out picks it up.
    const auto run =
        RunWith(WithOrdinaryCorners({"spice", "--standard", "-o", "-"}, SeriesArguments(c)));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto fit = parts::FitCrossover(Ordinary, {c.capacitors, c.resistors});
    ASSERT_TRUE(fit);
    const auto byDesignator = PartsByDesignator();
    std::istringstream lines(run.out);
    std::string line;
    std::set<std::string> found;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string designator, a, b, value;
        words >> designator >> a >> b >> value;
        const auto part = byDesignator.find(designator);
        // Passes over lines that are no part's: a line of fewer than four words leaves value
        // empty, and a first word outside the netlist is not found.
        if (part == byDesignator.end() || value.empty()) {
            continue;
        }
        // The tolerance is relative because the values span many decades: 10 kilohms may differ by
        // 1e-8 ohm, 10 nF by 1e-20 F. The deck must write plain numbers, since stod would read
        // "10k" as 10.
        EXPECT_NEAR(std::stod(value), fit->values[part->second], 1e-12 * fit->values[part->second])
            << line;
        found.insert(designator);
    }
    // Without this count a deck in which no line was recognised would pass.
    EXPECT_EQ(found.size(), circuit::PartCount - 5); // every part but the op-amps
}

INSTANTIATE_TEST_SUITE_P(Series, PartsList, testing::ValuesIn(SeriesCases), CaseName<SeriesCase>);

struct LevelCase {
    const char* name;
    std::vector<std::string> arguments;
    parts::ValueRange resistors, capacitors; // where every section part must then lie
};

// The ranges steer every section's level; a factor given moves its section's values by that
// factor from the calculator's level, whose 300 Hz mid-range high-pass has resistors up to 2.9 MΩ.
const LevelCase LevelCases[] = {
    {"DefaultRanges", {}, {1e3, 100e3}, {100e-12, 1e-6}},
    {"NarrowResistors", {"--r-range", "2k-20k"}, {2e3, 20e3}, {100e-12, 1e-6}},
    {"NarrowCapacitors", {"--c-range", "1n-100n"}, {1e3, 100e3}, {1e-9, 100e-9}},
    {"CalculatorLevel", {"--impedance", "calculator"}, {1e3, 4e6}, {100e-12, 1e-6}},
};

class ImpedanceLevel : public testing::TestWithParam<LevelCase> {};

// A part outside its range is one the whole circuit needed: each is named on standard error
// with its range and what keeping it would have lost.
TEST_P(ImpedanceLevel, PutsEverySectionPartInItsRangeOrNamesIt) {
    const LevelCase& c = GetParam();
    const auto run = RunWith(WithOrdinaryCorners({"parts", "--format", "json"}, c.arguments));
    // Leaving a range is only a warning here, so the status stays 0 and standard output is still
    // whole JSON.
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    double highestResistor = 0;
    for (const auto& section : json.at("sections")) {
        for (const auto& part : section.at("parts")) {
            const double value = part.at("value");
            const bool capacitor = part.at("kind") == "capacitor";
            const parts::ValueRange& range = capacitor ? c.capacitors : c.resistors;
            const std::string designator = part.at("designator");
            // Both ends belong to the range: a resistor of exactly 100 kilohms needs no warning
            // under the default.
            if (value < range.lowest || value > range.highest) {
                // The space after the designator keeps a warning about R10 from passing for one
                // about R1.
                const std::string named = "warning: " + designator + " ";
                const auto at = run.err.find(named);
                ASSERT_NE(at, std::string::npos) << designator << " left its range unnamed";
                // If the last line has no newline, find gives npos and the length runs past the
                // end, so substr takes the rest of the text.
                const std::string line = run.err.substr(at, run.err.find('\n', at) - at);
                EXPECT_NE(line.find(capacitor ? "--c-range" : "--r-range"), std::string::npos)
                    << line;
                EXPECT_NE(line.find("would load the shared feed and lose"), std::string::npos)
                    << line;
            }
            highestResistor = capacitor ? highestResistor : std::max(highestResistor, value);
        }
    }
    // The size is tested first because the default case has no arguments to index.
    if (c.arguments.size() == 2 && c.arguments[1] == "calculator") {
        // One megohm is ten times the default upper limit, so a level steered into that range
        // could not pass.
        EXPECT_GT(highestResistor, 1e6) << "the calculator's level keeps its megohms";
    }
}

// --strict refuses a range left and a given level that loses; a given level is kept.
TEST(ImpedanceLevel, StrictRefusesARangeLeftAndAGivenLevelThatLoses) {
    const std::vector<std::string> corners{"--high",    "2500", "--mid-high", "80",
                                           "--mid-low", "2500", "--low",      "80"};
    // Takes the words by value, so each call builds its own command line: the subcommand, the
    // options under test, then the corners.
    const auto with = [&](std::vector<std::string> words) {
        words.insert(words.begin(), "parts");
        words.insert(words.end(), corners.begin(), corners.end());
        return RunWith(words);
    };
    // No --r-range is given, so the range that the message names is the default one.
    const auto left = with({"--strict"});
    EXPECT_EQ(left.status, 2);
    EXPECT_NE(left.err.find("lies above --r-range 1k-100k: a lower level would load the shared "
                            "feed and lose"),
              std::string::npos)
        << left.err;
    const auto given = with({"--impedance", "mid-high=0.01"});
    EXPECT_EQ(given.status, 0);
    EXPECT_NE(given.err.find("--impedance mid-high=0.01 is kept as given: the high output lies"),
              std::string::npos)
        << given.err;
    // The same factor as in the run above, which ended with status 0: --strict alone turns its
    // warning into a refusal.
    EXPECT_EQ(with({"--impedance", "mid-high=0.01", "--strict"}).status, 2);
}

// The prefix makes these cases the suite Parts/ImpedanceLevel, apart from the plain test above,
// which runs once and takes no LevelCase.
INSTANTIATE_TEST_SUITE_P(Parts, ImpedanceLevel, testing::ValuesIn(LevelCases), CaseName<LevelCase>);

} // namespace
} // namespace crossover::design
