// Warnings about fitted parts a builder should not fit: each design here raises exactly the
// warnings that its own parts list, read against the limits, calls for; none for the ordinary
// design at its chosen levels; --strict turns them into one error line and status 2.

#include "tests/support/CaseName.h"
#include "tests/support/InProcessRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace crossover::design {
namespace {

using test_support::CaseName;
using test_support::PrintTo;
using test_support::RunWith;

struct WarningCase {
    const char* name;
    std::vector<std::string> arguments; // after parts
    bool warns;                         // whether any warning is expected at all
};

std::vector<std::string> Corners(const std::string& high = "3000") {
    return {"--high", high, "--mid-high", "300", "--mid-low", "3k", "--low", "300"};
}

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const WarningCase WarningCases[] = {
    // With room for the mid-high's level: at the default 1k-100k its R5 leaves the range so as
    // not to load the shared feed, which its own warning says (PartsListTest).
    {"OrdinaryDesign", With(Corners(), {"--r-range", "1k-1M"}), false},
    {"HighResistorsAboveOneMegohm", With(Corners(), {"--impedance", "high=100"}), true},
    {"LowCapacitorsAboveTenMicrofarads", With(Corners(), {"--impedance", "low=0.001"}), true},
    {"ResistorsBelowOneKilohm", With(Corners(), {"--r-range", "100-500"}), true},
    {"CornerBeyondTheBandwidth", Corners("60k"), true},
    {"CalculatorLevel", With(Corners(), {"--impedance", "calculator"}), true},
};

// The warnings the parts list calls for, read from its JSON against the limits: the section
// parts by designator, and the sections whose corner lies beyond 5 MHz / 100.
std::set<std::string> Expected(const nlohmann::json& json) {
    std::set<std::string> expected;
    for (const auto& section : json.at("sections")) {
        for (const auto& part : section.at("parts")) {
            const double value = part.at("value");
            const bool capacitor = part.at("kind") == "capacitor";
            const bool outside =
                capacitor ? (value < 100e-12 || value > 10e-6) : (value < 1e3 || value > 1e6);
            if (outside) {
                expected.insert(section.at("section").get<std::string>() + ": " +
                                part.at("designator").get<std::string>() + " = ");
            }
        }
        if (section.at("frequency_hz").get<double>() > 5e6 / 100) {
            expected.insert(section.at("section").get<std::string>() + ": corner ");
        }
    }
    return expected;
}

class Warnings : public testing::TestWithParam<WarningCase> {};

TEST_P(Warnings, AreThoseThePartsListCallsForOneLineEach) {
    const WarningCase& c = GetParam();
    const auto run = RunWith(With({"parts", "--format", "json"}, c.arguments));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::set<std::string> expected = Expected(nlohmann::json::parse(run.out));
    EXPECT_EQ(!expected.empty(), c.warns);
    std::set<std::string> said;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
        const std::string prefix = "virir-design: warning: ";
        ASSERT_TRUE(line.starts_with(prefix)) << line;
        const std::string text = line.substr(prefix.size());
        // The warnings of the parts, not those of the fitted crossover's figures.
        if (text.find(" = ") == std::string::npos && text.find(": corner ") == std::string::npos) {
            continue;
        }
        // The section and the designator or the word corner, up to the value.
        const std::size_t head = text.find(" = ") != std::string::npos ? text.find(" = ") + 3
                                                                       : text.find(": corner ") + 9;
        EXPECT_TRUE(said.insert(text.substr(0, head)).second) << "said twice: " << line;
    }
    EXPECT_EQ(said, expected);
}

TEST_P(Warnings, UnderStrictAreOneErrorLineAndStatusTwo) {
    const WarningCase& c = GetParam();
    const auto run = RunWith(With({"parts", "--strict"}, c.arguments));
    if (!c.warns) {
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        return;
    }
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("virir-design: ")) << run.err;
    EXPECT_TRUE(run.err.ends_with("; --strict refuses it\n")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
}

INSTANTIATE_TEST_SUITE_P(Parts, Warnings, testing::ValuesIn(WarningCases), CaseName<WarningCase>);

// The same warnings reach every command that fits, --strict refuses them in each, and the
// ideal values raise none.
TEST(Warnings, ComeWithEveryFittedAnalysisAndNotTheIdealOne) {
    for (const char* command : {"response", "noise", "headroom"}) {
        SCOPED_TRACE(command);
        const std::vector<std::string> design = With(Corners(), {"--impedance", "high=100"});
        const auto fitted = RunWith(With({command, "--standard"}, design));
        EXPECT_EQ(fitted.status, 0);
        EXPECT_NE(fitted.err.find("virir-design: warning: high: R1 = "), std::string::npos)
            << fitted.err;
        const auto strict = RunWith(With({command, "--standard", "--strict"}, design));
        EXPECT_EQ(strict.status, 2);
        EXPECT_EQ(strict.out, "");
        EXPECT_TRUE(strict.err.ends_with("; --strict refuses it\n")) << strict.err;
        const auto ideal = RunWith(With({command}, design));
        EXPECT_EQ(ideal.status, 0);
        EXPECT_EQ(ideal.err, "");
    }
}

} // namespace
} // namespace crossover::design
