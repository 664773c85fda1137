// The evaluation's warnings are what the commands say: each command prints its result's
// warnings, and nothing else, on standard error, so that the designer, which shows the same
// results, tells its user what the command line tells.

#include "evaluation/Headroom.h"
#include "evaluation/Noise.h"
#include "evaluation/PartsList.h"
#include "evaluation/Response.h"
#include "tests/support/CaseName.h"
#include "tests/support/InProcessRun.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace crossover {
namespace {

namespace ts = test_support;

struct WarningCase {
    const char* name;
    circuit::SectionFrequencies corners; // high, mid-high, mid-low, low
    bool standard;
    bool warns; // the design is one to warn of
};

const WarningCase WarningCases[] = {
    {"ordinary", {3000, 300, 3000, 300}, false, false},
    // Fitted, R5 lies above the default --r-range: the fit warns.
    {"ordinary_fitted", {3000, 300, 3000, 300}, true, true},
    {"crossed_mid_range", {3100, 3100, 350, 350}, false, true},
    {"high_below_low", {300, 300, 3000, 3000}, false, true},
    {"beyond_the_op_amps_fitted", {60e3, 300, 3000, 300}, true, true},
};

std::vector<std::string> CornerWords(const WarningCase& c, const std::string& command) {
    std::vector<std::string> words{command};
    const char* options[] = {"--high", "--mid-high", "--mid-low", "--low"};
    for (std::size_t s = 0; s < 4; ++s) {
        words.push_back(options[s]);
        words.push_back(std::to_string(c.corners[s]));
    }
    if (c.standard && command != "parts") {
        words.push_back("--standard");
    }
    return words;
}

std::string AsPrinted(const std::vector<std::vector<std::string>>& lists) {
    std::string err;
    for (const auto& list : lists) {
        for (const std::string& warning : list) {
            err += "virir-design: warning: " + warning + '\n';
        }
    }
    return err;
}

class WarningsAsData : public testing::TestWithParam<WarningCase> {};

TEST_P(WarningsAsData, AreWhatEachCommandSays) {
    const WarningCase& c = GetParam();
    evaluation::DesignInputs design;
    design.corners = c.corners;
    design.standard = c.standard;

    const auto response = evaluation::EvaluateResponse(design);
    ASSERT_TRUE(response) << response.error();
    const auto parts = evaluation::FitParts(design);
    ASSERT_TRUE(parts) << parts.error();
    const auto noise = evaluation::AnalyseNoise(design, {});
    ASSERT_TRUE(noise) << noise.error();
    const auto headroom = evaluation::AnalyseHeadroom(design, {});
    ASSERT_TRUE(headroom) << headroom.error();

    const std::pair<std::string, std::string> faces[] = {
        {"response", AsPrinted({response->warnings.parts, response->warnings.design})},
        {"parts", AsPrinted({parts->warnings.parts, parts->warnings.design})},
        {"noise", AsPrinted({noise->warnings.parts, noise->warnings.design})},
        {"headroom", AsPrinted({headroom->warnings.parts, headroom->warnings.design})},
    };
    for (const auto& [command, said] : faces) {
        const ts::Outcome outcome = ts::RunWith(CornerWords(c, command));
        ASSERT_EQ(outcome.status, 0) << command << ": " << outcome.err;
        EXPECT_EQ(outcome.err, said) << command;
    }
    // A design to warn of is warned of: the comparison above is not of two empty lists.
    EXPECT_EQ(!response->warnings.design.empty() || !response->warnings.parts.empty(), c.warns);
}

INSTANTIATE_TEST_SUITE_P(Evaluation, WarningsAsData, testing::ValuesIn(WarningCases),
                         ts::CaseName<WarningCase>);

// A design that no circuit can be is refused by every analysis with the reason the commands
// give, and never half-evaluated.
TEST(Evaluation, RefusesCornersThatMakeNoCircuitAsTheCommandsDo) {
    evaluation::DesignInputs design;
    design.corners = {1e15, 300, 3000, 300};
    const auto response = evaluation::EvaluateResponse(design);
    ASSERT_FALSE(response);
    const auto noise = evaluation::AnalyseNoise(design, {});
    ASSERT_FALSE(noise);
    const auto headroom = evaluation::AnalyseHeadroom(design, {});
    ASSERT_FALSE(headroom);
    const ts::Outcome outcome = ts::RunWith(
        {"response", "--high", "1e15", "--mid-high", "300", "--mid-low", "3k", "--low", "300"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "virir-design: " + response.error() + '\n');
    EXPECT_EQ(noise.error(), response.error());
    EXPECT_EQ(headroom.error(), response.error());
}

} // namespace
} // namespace crossover
