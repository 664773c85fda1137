// The deck with noise stays plain SPICE3: what LTspice reads too, no control block, no
// simulator's own element parameters, and every op-amp's noise said in a comment.

#include "circuit/SpiceDeck.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>

namespace crossover::circuit {
namespace {

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

TEST(NoiseDeck, IsPlainSpice3AndSaysHowTheOpAmpsAreNoisy) {
    SpiceDeckContents contents{{3000, 300, 3000, 300},
                               NominalValues({3000, 300, 3000, 300}, ValuePrecision::Displayed),
                               NominalValuesNote(ValuePrecision::Displayed),
                               OpAmpModel::Of(*FindOpAmpType("NE5534")),
                               {20, 20, 2e4}};
    contents.noise =
        SpiceNoise{"NE5534", NoiseOf(*FindOpAmpType("NE5534")), Output::Mid, 600, 20, 20, 2e4};
    contents.printAllNodes = true;
    const std::string deck = Upper(SpiceDeck(contents));
    for (const char* foreign : {".CONTROL", ".ENDC", "POLY", "IF(", ".PROBE", ".MEAS", "{"}) {
        EXPECT_EQ(deck.find(foreign), std::string::npos) << foreign;
    }
    EXPECT_NE(deck.find("\n* NE5534 NOISE"), std::string::npos);
    EXPECT_NE(deck.find("\n.NOISE V(MID_OUT) VIN DEC 20 20 20000\n"), std::string::npos);
    EXPECT_NE(deck.find("\nRSOURCE SRC IN 600\n"), std::string::npos);
    // Every node on the one print line, before the analysis.
    const auto print = deck.find("\n.PRINT AC ");
    ASSERT_NE(print, std::string::npos);
    const std::string printLine = deck.substr(print, deck.find('\n', print + 1) - print);
    EXPECT_NE(printLine.find(" VDB(U4_INV) VP(U4_INV)"), std::string::npos);
    EXPECT_LT(print, deck.find("\n.AC "));
    EXPECT_TRUE(deck.ends_with("\n.END\n"));
}

} // namespace
} // namespace crossover::circuit
