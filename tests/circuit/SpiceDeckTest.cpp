// The deck is plain SPICE3 that both ngspice and LTspice read: no control block, no simulator's
// own extensions, and one element per part of the diagram under the part's printed designator,
// the copies of a series part numbered along the signal path.

#include "circuit/SpiceDeck.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

namespace crossover::circuit {
namespace {

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

const SpiceDeckContents Ordinary{{3000, 300, 3000, 300},
                                 NominalValues({3000, 300, 3000, 300}, ValuePrecision::Displayed),
                                 NominalValuesNote(ValuePrecision::Displayed),
                                 OpAmpModel::SinglePole,
                                 {20, 10, 1e5}};

TEST(SpiceDeck, HoldsNoExtensionOfOneSimulator) {
    const std::string deck = Upper(SpiceDeck(Ordinary));
    for (const char* foreign : {".CONTROL", ".ENDC", "POLY", "IF(", ".PROBE", ".MEAS", "{"}) {
        EXPECT_EQ(deck.find(foreign), std::string::npos) << foreign;
    }
    EXPECT_NE(deck.find("\nVIN IN 0 AC 1\n"), std::string::npos);
    EXPECT_NE(deck.find("\n.AC DEC 20 10 100000\n"), std::string::npos);
    EXPECT_TRUE(deck.ends_with("\n.END\n"));
}

TEST(SpiceDeck, NamesEveryPartOfTheDiagramOnce) {
    // The diagram's designators, the source and the subcircuit's own four elements.
    const std::set<std::string> expected{
        "VIN", "RIN", "RFB", "CFB", "RFEED", "XU1", "XU2",   "XU3",   "XU4", "XU5", "CA",
        "CB",  "CC",  "C1",  "R1",  "R2",    "R3",  "CMA",   "CMB",   "CMC", "C5",  "R5",
        "R6",  "R7",  "RMA", "RMB", "RMC",   "C6",  "C7",    "C8",    "R8",  "RA",  "RB",
        "RC",  "C2",  "C3",  "C4",  "R4",    "GIN", "RPOLE", "CPOLE", "EOUT"};
    std::istringstream lines(Upper(SpiceDeck(Ordinary)));
    std::multiset<std::string> elements;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && std::isalpha(static_cast<unsigned char>(line.front()))) {
            elements.insert(line.substr(0, line.find(' ')));
        }
    }
    EXPECT_EQ(std::set<std::string>(elements.begin(), elements.end()), expected);
    EXPECT_EQ(elements.size(), expected.size());
}

} // namespace
} // namespace crossover::circuit
