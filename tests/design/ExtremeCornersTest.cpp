// The real program on corners at the ends of what a double holds, and beyond what any circuit
// can be: every command line ends (a timeout guards the harness, it measures nothing) either
// refused, with one line and status 2, or with status 0 and nothing but finite numbers in what
// it writes (a figure that cannot be computed is "none"), warnings one line each.

#include "tests/support/CaseName.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace crossover::test_support {
namespace {

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

struct Outcome {
    int status;
    std::string out, err, file;
};

// The program under a 60 s guard, its output, its complaints and the file "@" stands for.
Outcome RunProgram(const std::string& arguments) {
    const ScratchFolder folder;
    std::string line = arguments;
    const std::string file = (folder.Path() / "picture.svg").string();
    if (const auto at = line.find('@'); at != std::string::npos) {
        line.replace(at, 1, file);
    }
    const std::string command = "timeout 60 '" + std::string(VIRIR_DESIGN_PROGRAM) + "' " + line +
                                " > '" + (folder.Path() / "out").string() + "' 2> '" +
                                (folder.Path() / "err").string() + "'";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Contents(folder.Path() / "out"),
            Contents(folder.Path() / "err"), Contents(file)};
}

// Whether the text holds a number that is not one: nan or inf in any case, as the standard
// library or a toolkit would write it.
bool HoldsNonFinite(const std::string& text) {
    const std::string lower = Lower(text);
    return lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos;
}

struct ExtremeCase {
    std::string name;
    std::string arguments;
};

std::vector<ExtremeCase> ExtremeCases() {
    std::vector<ExtremeCase> cases;
    const std::pair<const char*, const char*> values[] = {{"Largest", "1.7976931348623157e308"},
                                                          {"E308", "1e308"},
                                                          {"E305Kilo", "1e305k"},
                                                          {"Denormal", "4.9e-324"},
                                                          {"HalfDenormal", "2.5e-324"},
                                                          {"E15", "1e15"},
                                                          {"E30", "1e30"},
                                                          {"Em20", "1e-20"}};
    const std::pair<const char*, const char*> commands[] = {
        {"Response", "response"},
        {"ResponseExact", "response --values exact"},
        {"Plot", "plot -o @"},
    };
    for (const auto& [commandName, command] : commands) {
        for (const bool onHigh : {true, false}) {
            for (const auto& [valueName, value] : values) {
                const std::string high = onHigh ? value : "3k";
                const std::string low = onHigh ? "300" : value;
                cases.push_back({std::string(commandName) + (onHigh ? "High" : "Low") + valueName,
                                 std::string(command) + " --high " + high +
                                     " --mid-high 300 --mid-low 3k --low " + low});
            }
        }
    }
    const std::string ordinary = " --high 3k --mid-high 300 --mid-low 3k --low 300";
    cases.push_back({"SpiceDenormal", "spice -o - --high 4.9e-324 --mid-high 300 --mid-low 3k "
                                      "--low 300"});
    cases.push_back({"SpiceExactDenormal", "spice -o - --values exact --high 4.9e-324 --mid-high "
                                           "300 --mid-low 3k --low 300"});
    cases.push_back({"SpiceExactE15", "spice -o - --values exact --high 1e15 --mid-high 300 "
                                      "--mid-low 3k --low 300"});
    cases.push_back({"PartsE30", "parts --high 1e30 --mid-high 300 --mid-low 3k --low 300"});
    cases.push_back({"ToleranceE15", "tolerance --runs 10 --high 1e15 --mid-high 300 --mid-low "
                                     "3k --low 300"});
    for (const char* format : {"table", "csv", "json"}) {
        cases.push_back(
            {std::string("SweepOver600Decades") + static_cast<char>(std::toupper(*format)) +
                 (format + 1),
             "response --sweep --from 1e-300 --to 1e300 --points-per-decade 1 --format " +
                 std::string(format) + ordinary});
    }
    cases.push_back(
        {"AllCornersAtOneMegahertz", "response --high 1M --mid-high 1M --mid-low 1M --low 1M"});
    return cases;
}

class ExtremeCorners : public testing::TestWithParam<ExtremeCase> {};

TEST_P(ExtremeCorners, AreRefusedInOneLineOrGiveOnlyFiniteNumbers) {
    const Outcome o = RunProgram(GetParam().arguments);
    ASSERT_TRUE(o.status == 0 || o.status == 2) << o.status << ": " << o.err;
    if (o.status == 2) {
        EXPECT_TRUE(o.out.empty());
        EXPECT_TRUE(o.err.starts_with("virir-design: ")) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        return;
    }
    EXPECT_FALSE(HoldsNonFinite(o.out)) << o.out;
    EXPECT_FALSE(HoldsNonFinite(o.file));
    std::istringstream lines(o.err);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(line.starts_with("virir-design: warning: ")) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, ExtremeCorners, testing::ValuesIn(ExtremeCases()),
                         CaseName<ExtremeCase>);

// A corner whose part values no circuit can have is refused by every command alike, by the
// same rule in the same words, naming the part and the corner; the value named is the one that
// would stand on the part (the calculator's displayed value, which reads 0 here, or the fit's
// exact one).
TEST(ExtremeCorners, EveryCommandRefusesTheSameDesignByTheSameRule) {
    const std::string corners = " --high 1e308 --mid-high 300 --mid-low 3k --low 300";
    const std::string rule =
        " at 1e+308 Hz: every frequency must give part values from 1e-30 to 1e30 ohms or farads\n";
    for (const char* command : {"response", "parts", "tolerance", "spice -o -", "plot -o @"}) {
        const Outcome o = RunProgram(command + corners);
        EXPECT_EQ(o.status, 2) << command;
        EXPECT_TRUE(o.err.starts_with("virir-design: R2 would be ")) << o.err;
        EXPECT_TRUE(o.err.ends_with(rule)) << o.err;
    }
}

} // namespace
} // namespace crossover::test_support
