#include "design/CommandLineFrequency.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace crossover::design {
namespace {

using test_support::CaseName;
using test_support::PrintTo;

struct ReadingCase {
    const char* name;
    std::string_view text;
    double hertz; // 0 for a text that must be refused
};

class CommandLineFrequencyTest : public testing::TestWithParam<ReadingCase> {};

TEST_P(CommandLineFrequencyTest, ReadsWhatPeopleWrite) {
    const ReadingCase& c = GetParam();
    const base::Checked<double> reading = ReadCommandLineFrequency(c.text);
    if (c.hertz == 0) {
        EXPECT_FALSE(reading.ok());
        EXPECT_FALSE(reading.error().empty());
    } else {
        ASSERT_TRUE(reading.ok()) << reading.error();
        EXPECT_EQ(*reading, c.hertz);
    }
}

const ReadingCase ReadingCases[] = {
    {"Integer", "2500", 2500},
    {"Fraction", "2.5k", 2500},
    {"PrefixAndUnit", "2.5kHz", 2500},
    {"Exponent", "1e3", 1000},
    {"UpperExponent", "1E3", 1000},
    {"SignedExponent", "25e-1k", 2500},
    {"Mega", "2.5MHz", 2.5e6},
    {"LeadingPoint", ".5", 0.5},
    {"TrailingPoint", "5.", 5},
    {"UnitOnly", "440Hz", 440},
    {"Tiny", "1e-300", 1e-300},
    {"UpperKilo", "3.1K", 3100},
    {"LowerUnit", "3100hz", 3100},
    {"UpperUnit", "3.1KHZ", 3100},
    {"Plus", "+3000", 3000},
    {"LeadingBlank", " 3000", 3000},
    {"TrailingBlanks", "3000 \t", 3000},
    {"BlankBeforeUnit", "3 kHz", 3000},
    {"BlankBeforeHz", "440 Hz", 440},
    {"PlusAndBlanks", " +2.5 k ", 2500},
    {"Empty", "", 0},
    {"Letters", "abc", 0},
    {"Negative", "-5", 0},
    {"Zero", "0", 0},
    {"PointAlone", ".", 0},
    {"Beyond", "1e999", 0},
    {"BelowDouble", "1e-999", 0},
    {"Comma", "2,5", 0},
    {"ExponentWithoutDigits", "1e", 0},
    {"TwoPrefixes", "1kk", 0},
    {"OnlyBlanks", "  ", 0},
    {"PlusAlone", "+", 0},
    {"TwoSigns", "+-5", 0},
    {"NegativeAfterBlank", " -5", 0},
    {"BlankInsideTheNumber", "3 000", 0},
    {"BlankInsideTheUnit", "3 k Hz", 0},
    {"BlankInsideTheExponent", "3 e3", 0},
    {"LowerCaseMega", "1m", 0},
    {"UnitFirst", "Hz440", 0},
    {"Infinity", "inf", 0},
    {"Hexadecimal", "0x10", 0},
};

INSTANTIATE_TEST_SUITE_P(Texts, CommandLineFrequencyTest, testing::ValuesIn(ReadingCases),
                         CaseName<ReadingCase>);

} // namespace
} // namespace crossover::design
