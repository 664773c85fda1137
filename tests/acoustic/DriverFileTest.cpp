// Driver files as measurement programs and builders write them: every variant of the same three
// points reads to the same numbers, and every broken file is refused at its line.

#include "acoustic/DriverFile.h"

#include "tests/support/CaseName.h"
#include "tests/support/ScratchFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace crossover::acoustic {
namespace {

using test_support::CaseName;
using test_support::PrintTo;

// Rows hold no expected numbers. The test body fixes them once, so a new row has to spell the same
// three points in another way.
struct VariantCase {
    const char* name;
    std::string text;
    // Rows that leave this out have a third column; only the two-column rows set it to false.
    bool withPhase = true;
};

class DriverFileVariantTest : public testing::TestWithParam<VariantCase> {};

TEST_P(DriverFileVariantTest, ReadsTheSamePoints) {
    const VariantCase& c = GetParam();
    const base::Checked<DriverData> data = ReadDriverText(c.text);
    ASSERT_TRUE(data) << data.error();
    EXPECT_EQ(data->frequencies, (std::vector<double>{20, 1000, 20000}));
    EXPECT_EQ(data->levelsDb, (std::vector<double>{85.5, 90, 88.125}));
    if (c.withPhase) {
        EXPECT_EQ(data->phasesDeg, (std::vector<double>{-10.25, 45, -170}));
    } else {
        EXPECT_FALSE(data->HasPhase());
    }
}

// The byte order mark stands in a literal of its own because a hex escape takes in as many hex
// digits as follow: joined to the text, \xBF would run on into the 20 of the first frequency. In
// the semicolon rows the comma is the decimal sign, so 85,5 is 85.5, while in the Commas row it
// separates fields.
const VariantCase VariantCases[] = {
    {"Blanks", "20 85.5 -10.25\n1000 90 45\n20000 88.125 -170\n"},
    {"TabsAndRuns", "20\t85.5\t-10.25\n  1000 \t 90   45\n20000\t\t88.125\t-170"},
    {"Commas", "20,85.5,-10.25\n1000, 90, 45\n20000,88.125,-170\n"},
    {"SemicolonsWithCommaDecimals", "20;85,5;-10,25\n1000;90;45\n20000; 88,125; -170\n"},
    {"HeaderAndCommentLines",
     "* Measurement data\n* Source: a microphone\n\"Freq(Hz)\" \"SPL(dB)\" \"Phase\"\n"
     "Freq(Hz), SPL(dB), Phase(degrees)\n# a note\n; another\n\n"
     "20 85.5 -10.25\n* between the points\n1000 90 45\n20000 88.125 -170\n"},
    {"ByteOrderMark", "\xEF\xBB\xBF"
                      "20 85.5 -10.25\n1000 90 45\n20000 88.125 -170\n"},
    {"CrLfLineEnds", "* header\r\n20 85.5 -10.25\r\n1000 90 45\r\n20000 88.125 -170\r\n"},
    {"ExponentsAndSigns", "2e1 +8.55e1 -1.025E1\n1.0e3 90.0 45\n2E4 88.125 -1.7e2\n"},
    {"TwoColumns", "20 85.5\n1000 90\n20000 88.125\n", false},
    {"TwoColumnsSemicolons", "20;85,5\n1000;90\n20000;88,125\n", false},
    {"NoteAfterTheNumbers", "20 85.5 -10.25 a note\n1000 90 45\n20000 88.125 -170 x\n"},
};

// CaseName supplies the last part of the test's name. gtest wants these parts unique within the
// suite and made of letters, digits and underscores, which limits what a row may be called.
INSTANTIATE_TEST_SUITE_P(Files, DriverFileVariantTest, testing::ValuesIn(VariantCases),
                         CaseName<VariantCase>);

struct BrokenCase {
    const char* name;
    std::string text;
    // Counted from 1 over the lines of the text, with header lines included.
    int line;
    const char* why; // a part of the reason
};

class DriverFileBrokenTest : public testing::TestWithParam<BrokenCase> {};

TEST_P(DriverFileBrokenTest, IsRefusedAtItsLine) {
    const BrokenCase& c = GetParam();
    const base::Checked<DriverData> data = ReadDriverText(c.text);
    ASSERT_FALSE(data);
    EXPECT_TRUE(data.error().starts_with("line " + std::to_string(c.line) + ": ")) << data.error();
    EXPECT_NE(data.error().find(c.why), std::string::npos) << data.error();
    EXPECT_EQ(data.error().find('\n'), std::string::npos);
}

const BrokenCase BrokenCases[] = {
    {"Empty", "", 1, "no data line"},
    {"OnlyHeaders", "* header\nFreq SPL\n", 2, "no data line"},
    {"OneColumn", "20 85\n1000\n", 2, "a frequency and a level"},
    {"SecondFieldText", "20 85\n1000 loud\n", 2, "a frequency and a level"},
    {"Infinity", "20 85\n1000 inf\n", 2, "not finite"},
    {"NotANumberPhase", "20 85 nan\n", 1, "not finite"},
    {"Overflow", "20 85\n30 1e999\n", 2, "not finite"},
    {"Falling", "20 85\n1000 90\n500 88\n", 3, "does not rise"},
    {"Repeated", "20 85\n20 86\n", 2, "does not rise"},
    {"ZeroFrequency", "0 85\n", 1, "not above 0"},
    {"NegativeFrequency", "-5 85\n", 1, "not above 0"},
    {"PhaseOnlyOnSomeLines", "20 85 10\n1000 90\n", 2, "no phase"},
    {"CountsLinesAfterMarkAndCrLf", "\xEF\xBB\xBF* h\r\n20 85\r\n10 80\r\n", 3, "does not rise"},
    // Beyond these bounds a level, a slope or a tail's octave overflows or underflows.
    {"LevelBeyondAnySound", "20 85\n1000 1e308\n", 2, "the level 1e+308 dB lies beyond"},
    {"LevelBeyondAnySilence", "20 -1e308\n", 1, "the level -1e+308 dB lies beyond"},
    {"PhaseOfHugeTurns", "20 85 0\n1000 90 1e308\n", 2, "the phase 1e+308° lies beyond"},
    {"LowestDoubleFrequency", "5e-324 85\n1000 90\n", 1, "lies beyond 1e-300 to 1e+300 Hz"},
    {"HighestDoubleFrequency", "1000 90\n1.7e308 85\n", 2, "lies beyond 1e-300 to 1e+300 Hz"},
    {"PointsTooCloseToTellApart", "1000 90\n1000.0000000000001 91\n2000 85\n", 2,
     "too close to the line before's 1000 to tell apart"},
};

// A number of a megabyte is quoted in a short line.
TEST(DriverFile, QuotesAHugeNumberShortened) {
    const std::string number = "1" + std::string(1 << 20, '0') + "e999";
    const base::Checked<DriverData> data = ReadDriverText("20 85\n1000 " + number + "\n");
    ASSERT_FALSE(data);
    EXPECT_NE(data.error().find("the number 100000"), std::string::npos) << data.error();
    EXPECT_LT(data.error().size(), 120u);
}

INSTANTIATE_TEST_SUITE_P(Files, DriverFileBrokenTest, testing::ValuesIn(BrokenCases),
                         CaseName<BrokenCase>);

TEST(DriverFile, NamesTheFileAndTheLine) {
    test_support::ScratchFolder folder;
    const auto path = folder.Path() / "tweeter.frd";
    std::ofstream(path) << "* tweeter\n1000 90 0\n2000 91 -10\n1500 91 -5\n";
    const base::Checked<DriverData> broken = ReadDriverFile(path);
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().starts_with(path.string() + ":4: ")) << broken.error();

    const base::Checked<DriverData> missing = ReadDriverFile(folder.Path() / "none.frd");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().starts_with((folder.Path() / "none.frd").string() + ": "));
}

} // namespace
} // namespace crossover::acoustic
