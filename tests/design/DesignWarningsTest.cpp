// The warnings of a design that can be built but makes no sense, in their exact words: one line
// each on standard error, the figures still written and the status 0. The level a warning quotes
// for an output with no pass band is the ideal sections' closed form, 1 / (1 + x^6) in power for
// each, to the op-amps' small error.

#include "tests/support/CaseName.h"
#include "tests/support/InProcessRun.h"

#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace crossover::test_support {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

struct WarningCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> warnings; // each after "virir-design: warning: "
};

const std::string Prefix = "virir-design: warning: ";

const WarningCase WarningCases[] = {
    {"OrdinaryDesignNone",
     {"--high", "3k", "--mid-high", "300", "--mid-low", "3k", "--low", "300"},
     {}},
    {"HighBelowLow",
     {"--high", "300", "--mid-high", "300", "--mid-low", "3k", "--low", "3k"},
     {"--high 300 Hz lies at or below --low 3000 Hz: the high and low outputs overlap"}},
    {"CornerBeyondTheOpAmps",
     {"--high", "60k", "--mid-high", "300", "--mid-low", "3k", "--low", "300"},
     {"--high 60000 Hz lies beyond the op-amps' reach: above 50 kHz their 5 MHz of "
      "gain-bandwidth leave under 40 dB of loop gain"}},
    {"CornerBeyondWithIdealOpAmpsNone",
     {"--high", "60k", "--mid-high", "300", "--mid-low", "3k", "--low", "300", "--opamp", "ideal"},
     {}},
};

class DesignWarnings : public testing::TestWithParam<WarningCase> {};

TEST_P(DesignWarnings, AreOneLineEachInTheirWords) {
    const WarningCase& c = GetParam();
    std::vector<std::string> arguments{"response"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const Outcome outcome = RunWith(arguments);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_FALSE(outcome.out.empty());
    std::vector<std::string> expected;
    for (const std::string& warning : c.warnings) {
        expected.push_back(Prefix + warning);
    }
    EXPECT_EQ(Lines(outcome.err), expected);
}

INSTANTIATE_TEST_SUITE_P(Designs, DesignWarnings, testing::ValuesIn(WarningCases),
                         CaseName<WarningCase>);

// Crossed and coinciding mid-range corners: the corners' warning, then the mid output's, whose
// level at the centre of its band is two ideal sections x = fhp / fc past their corners.
struct MidCase {
    const char* name;
    const char* midHigh;
    const char* midLow;
    double midHighHz, midLowHz;
    const char* how;
};

const MidCase MidCases[] = {
    {"Crossed", "3.1k", "350", 3100, 350, "are crossed"},
    {"Coinciding", "1k", "1k", 1000, 1000, "coincide"},
};

class MidCorners : public testing::TestWithParam<MidCase> {};

TEST_P(MidCorners, WarnOfTheCornersAndOfTheMissingPassBand) {
    const MidCase& c = GetParam();
    const Outcome outcome = RunWith({"response", "--high", "3k", "--mid-high", c.midHigh,
                                     "--mid-low", c.midLow, "--low", "300", "--opamp", "ideal"});
    EXPECT_EQ(outcome.status, 0);
    const std::vector<std::string> lines = Lines(outcome.err);
    ASSERT_EQ(lines.size(), 2U) << outcome.err;
    const auto hz = [](double f) { return std::to_string(static_cast<int>(f)) + " Hz"; };
    EXPECT_EQ(lines[0], Prefix + "the mid-range corners " + c.how + ": --mid-high " +
                            hz(c.midHighHz) + " lies at or above --mid-low " + hz(c.midLowHz) +
                            ", so that the mid output passes no band");
    const std::string start = Prefix + "the mid output has no pass band: its level at ";
    const std::string end = " dB, below -3 dB, so that it has no -3 dB point";
    ASSERT_TRUE(lines[1].starts_with(start) && lines[1].ends_with(end)) << lines[1];
    const std::string level = lines[1].substr(lines[1].rfind(" is ") + 4);
    const double centre = std::sqrt(c.midHighHz * c.midLowHz);
    const double x = c.midHighHz / centre;
    EXPECT_NEAR(std::stod(level), 2 * -10 * std::log10(1 + std::pow(x, 6)), 0.01) << lines[1];
    // The figures say so too: the mid output has no -3 dB point.
    const Outcome json =
        RunWith({"response", "--format", "json", "--high", "3k", "--mid-high", c.midHigh,
                 "--mid-low", c.midLow, "--low", "300", "--opamp", "ideal"});
    const nlohmann::json mid = nlohmann::json::parse(json.out).at("outputs").at(1);
    EXPECT_TRUE(mid.at("lower_3db_hz").is_null() && mid.at("upper_3db_hz").is_null()) << mid;
    EXPECT_FALSE(mid.at("inverted").get<bool>());
}

INSTANTIATE_TEST_SUITE_P(Designs, MidCorners, testing::ValuesIn(MidCases), CaseName<MidCase>);

// The commands that analyse the same circuit warn of the same faults, line for line, where
// response does (checked above), and still give their figures.
TEST(MidCorners, NoiseAndHeadroomWarnAsResponseDoes) {
    const std::vector<std::string> corners{"--high", "3k",    "--mid-high", "3.1k",    "--mid-low",
                                           "350",    "--low", "300",        "--opamp", "ideal"};
    const auto run = [&](std::vector<std::string> words) {
        words.insert(words.end(), corners.begin(), corners.end());
        return RunWith(words);
    };
    const Outcome response = run({"response"});
    ASSERT_EQ(Lines(response.err).size(), 2U) << response.err;
    for (const char* command : {"noise", "headroom"}) {
        SCOPED_TRACE(command);
        const Outcome outcome = run({command, "--points-per-decade", "1"});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_FALSE(outcome.out.empty());
        EXPECT_EQ(Lines(outcome.err), Lines(response.err));
    }
}

} // namespace
} // namespace crossover::test_support
