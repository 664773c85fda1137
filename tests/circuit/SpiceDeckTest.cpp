// The deck is plain SPICE3 that ngspice and gnucap both run as it is: no control block, no
// simulator's own extensions, one element per part of the diagram under the part's printed
// designator (the copies of a series part numbered along the signal path), and the one print
// line ahead of the analysis, since gnucap carries out each line as it reads it.

#include "circuit/SpiceDeck.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace crossover::circuit {
namespace {

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

SpiceDeckContents Ordinary(Polarities polarities = Polarities::AsWired()) {
    return {{3000, 300, 3000, 300},
            NominalValues({3000, 300, 3000, 300}, ValuePrecision::Displayed),
            NominalValuesNote(ValuePrecision::Displayed),
            OpAmpModel::SinglePole,
            {20, 10, 1e5},
            polarities};
}

TEST(SpiceDeck, HoldsNoExtensionOfOneSimulator) {
    const std::string deck = Upper(SpiceDeck(Ordinary()));
    for (const char* foreign : {".CONTROL", ".ENDC", "POLY", "IF(", ".PROBE", ".MEAS", "{"}) {
        EXPECT_EQ(deck.find(foreign), std::string::npos) << foreign;
    }
    EXPECT_NE(deck.find("\nVIN IN 0 DC 0 AC 1\n"), std::string::npos);
    EXPECT_TRUE(deck.ends_with("\n.AC DEC 20 10 100000\n.END\n"));
}

// One print line of every output's and the sum's level and phase, just before the analysis.
TEST(SpiceDeck, PrintsEveryOutputAndTheSumBeforeTheAnalysis) {
    const std::vector<std::string> lines = Lines(SpiceDeck(Ordinary()));
    std::vector<std::size_t> prints;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (Upper(lines[i]).starts_with(".PRINT")) {
            prints.push_back(i);
        }
    }
    ASSERT_EQ(prints.size(), 1U);
    EXPECT_EQ(lines[prints[0]], ".print ac vdb(HIGH_OUT) vp(HIGH_OUT) vdb(MID_OUT) vp(MID_OUT) "
                                "vdb(LOW_OUT) vp(LOW_OUT) vdb(SUM) vp(SUM)");
    EXPECT_TRUE(Upper(lines.at(prints[0] + 1)).starts_with(".AC "));
}

// The sum stacks one unit-gain source an output from ground to SUM; a reversed output's source
// reads its output the other way round.
TEST(SpiceDeck, StacksTheSumFromOneSourceAnOutput) {
    struct Case {
        const char* name;
        Polarities polarities;
        std::vector<std::string> sources;
    };
    const Case cases[] = {
        {"AsWired",
         Polarities::AsWired(),
         {"ESUM_HIGH_OUT SUM_1 0 HIGH_OUT 0 1", "ESUM_MID_OUT SUM_2 SUM_1 MID_OUT 0 1",
          "ESUM_LOW_OUT SUM SUM_2 LOW_OUT 0 1"}},
        {"MidReversed",
         Polarities::Reversing(Output::Mid),
         {"ESUM_HIGH_OUT SUM_1 0 HIGH_OUT 0 1", "ESUM_MID_OUT SUM_2 SUM_1 0 MID_OUT 1",
          "ESUM_LOW_OUT SUM SUM_2 LOW_OUT 0 1"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> sources;
        for (const std::string& line : Lines(SpiceDeck(Ordinary(c.polarities)))) {
            if (line.starts_with("ESUM")) {
                sources.push_back(line);
            }
        }
        EXPECT_EQ(sources, c.sources) << c.name;
    }
}

// The comments say what a builder needs to read the printout: the phase's unit in each
// simulator, and that the mid-range comes out inverted, at its own phase between its corners
// (a decade inside both of them the high-pass's +11.48 degrees and the low-pass's -11.48
// cancel, leaving the inversion, less a few tenths for the input stage).
TEST(SpiceDeck, CommentsSayTheUnitsAndTheMidRangeInversion) {
    const std::string deck = SpiceDeck(Ordinary());
    EXPECT_NE(deck.find("ngspice prints in radians and gnucap in degrees"), std::string::npos);
    const std::string said = "* MID_OUT is inverted in its pass band, against the other outputs: "
                             "at 948.683 Hz, midway between its corners, its phase is ";
    const auto at = deck.find(said);
    ASSERT_NE(at, std::string::npos);
    EXPECT_NEAR(std::abs(std::stod(deck.substr(at + said.size()))), 180, 0.5);
}

// The header lists each section under the name its command-line option has (--mid-high), with
// its op-amp and its corner, and says the values' units as the parts list's unit column spells
// them.
TEST(SpiceDeck, HeaderNamesTheSectionsAndUnitsAsTheOtherOutputs) {
    const std::vector<std::string> lines = Lines(SpiceDeck(Ordinary()));
    ASSERT_GE(lines.size(), 6U);
    EXPECT_EQ(lines[1], "* Values as the calculator displays them, resistors in ohm, capacitors "
                        "in F:");
    const char* const sections[] = {"*   high (U2) at 3000 Hz: ", "*   mid-high (U4) at 300 Hz: ",
                                    "*   mid-low (U5) at 3000 Hz: ", "*   low (U3) at 300 Hz: "};
    for (std::size_t s = 0; s < 4; ++s) {
        EXPECT_TRUE(lines[2 + s].starts_with(sections[s])) << lines[2 + s];
    }
    // The high-pass's feedback resistor, 172553.3 ohms in the calculator's table at 3 kHz.
    EXPECT_TRUE(lines[2].ends_with(" R1=172553.3")) << lines[2];
}

TEST(SpiceDeck, NamesEveryPartOfTheDiagramOnce) {
    // The diagram's designators, the source, the sum's three sources and the subcircuit's own
    // four elements.
    const std::set<std::string> expected{"VIN",
                                         "RIN",
                                         "RFB",
                                         "CFB",
                                         "RFEED",
                                         "XU1",
                                         "XU2",
                                         "XU3",
                                         "XU4",
                                         "XU5",
                                         "CA",
                                         "CB",
                                         "CC",
                                         "C1",
                                         "R1",
                                         "R2",
                                         "R3",
                                         "CMA",
                                         "CMB",
                                         "CMC",
                                         "C5",
                                         "R5",
                                         "R6",
                                         "R7",
                                         "RMA",
                                         "RMB",
                                         "RMC",
                                         "C6",
                                         "C7",
                                         "C8",
                                         "R8",
                                         "RA",
                                         "RB",
                                         "RC",
                                         "C2",
                                         "C3",
                                         "C4",
                                         "R4",
                                         "GIN",
                                         "RPOLE",
                                         "CPOLE",
                                         "EOUT",
                                         "ESUM_HIGH_OUT",
                                         "ESUM_MID_OUT",
                                         "ESUM_LOW_OUT"};
    std::multiset<std::string> elements;
    for (const std::string& line : Lines(Upper(SpiceDeck(Ordinary())))) {
        if (!line.empty() && std::isalpha(static_cast<unsigned char>(line.front()))) {
            elements.insert(line.substr(0, line.find(' ')));
        }
    }
    EXPECT_EQ(std::set<std::string>(elements.begin(), elements.end()), expected);
    EXPECT_EQ(elements.size(), expected.size());
}

// The sweep line's end: the last point exactly when it is a short decimal, else that point
// rounded up to nine digits, never below it.
TEST(SpiceDeck, EndsTheSweepAtItsLastPointRoundedUp) {
    struct Case {
        const char* name;
        AcSweep sweep;
        double lastPointHz; // from * 10^(steps / points a decade)
        const char* written;
    };
    const Case cases[] = {
        {"WholeDecades", {20, 10, 1e5}, 1e5, "100000"},
        {"OffTheGrid", {7, 33.3, 20e3}, 33.3 * std::pow(10.0, 20.0 / 7), "23965.533"},
        {"HalfADecade", {2, 100, 2500}, 100 * std::sqrt(1000.0), "3162.27767"},
    };
    for (const Case& c : cases) {
        const double end = SpiceSweepEndHz(c.sweep);
        EXPECT_GE(end, c.lastPointHz) << c.name;
        EXPECT_LT(end - c.lastPointHz, 1e-8 * c.lastPointHz) << c.name;
        SpiceDeckContents contents = Ordinary();
        contents.sweep = c.sweep;
        EXPECT_NE(SpiceDeck(contents).find(' ' + std::string(c.written) + "\n.end\n"),
                  std::string::npos)
            << c.name;
    }
}

} // namespace
} // namespace crossover::circuit
