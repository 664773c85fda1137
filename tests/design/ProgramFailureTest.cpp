// The built program, run as a script runs it, where writing fails: a full disk, a closed standard
// output, a limit on the file size or on the address space. Each failure is one line on
// standard error and status 2, never a success and never a signal, and leaves no file or the old
// one as it was; and the largest command lines stay within their memory budget.

#include "base/WholeFile.h"
#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/support/CaseName.h"
#include "tests/support/ChildRun.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace crossover::test_support {
namespace {

namespace fs = std::filesystem;
using test_support::PrintTo;

const std::vector<std::string> Corners{"--high",    "3k", "--mid-high", "300",
                                       "--mid-low", "3k", "--low",      "300"};

std::vector<std::string> Command(std::vector<std::string> head, std::vector<std::string> tail = {},
                                 const std::string& folder = {}) {
    head.insert(head.end(), Corners.begin(), Corners.end());
    for (std::string& word : tail) {
        if (const auto at = word.find('@'); at != std::string::npos) {
            word.replace(at, 1, folder);
        }
        head.push_back(word);
    }
    return head;
}

constexpr rlim_t MB = 1024 * 1024;

struct FailureCase {
    std::string_view name;
    std::vector<std::string> head, tail; // the corners between; "@" is the scratch folder
    Output output;
    ChildLimits limits;
    std::string_view reason; // a part of the one line
    std::string_view file;   // in the scratch folder, "older" before and after, or empty
};

const FailureCase FailureCases[] = {
    {"values_to_a_full_disk", {"values"}, {}, Output::FullDevice, {}, "No space left", ""},
    {"values_as_json_to_a_full_disk",
     {"values"},
     {"--format", "json"},
     Output::FullDevice,
     {},
     "No space left",
     ""},
    {"response_to_a_full_disk", {"response"}, {}, Output::FullDevice, {}, "No space left", ""},
    // Room for the mid-high's level (--r-range), so that the fit warns of no part leaving it and
    // the failure is the one line.
    {"parts_to_a_full_disk",
     {"parts"},
     {"--r-range", "1k-1M"},
     Output::FullDevice,
     {},
     "No space left",
     ""},
    {"tolerance_to_a_full_disk",
     {"tolerance"},
     {"--runs", "50", "--r-range", "1k-1M"},
     Output::FullDevice,
     {},
     "No space left",
     ""},
    {"spice_deck_to_a_full_disk",
     {"spice"},
     {"-o", "-"},
     Output::FullDevice,
     {},
     "No space left",
     ""},
    {"values_to_a_closed_output", {"values"}, {}, Output::Closed, {}, "Bad file descriptor", ""},
    {"spice_deck_to_a_closed_output",
     {"spice"},
     {"-o", "-"},
     Output::Closed,
     {},
     "Bad file descriptor",
     ""},
    {"help_to_a_full_disk", {"--help"}, {}, Output::FullDevice, {}, "No space left", ""},
    {"spice_beyond_the_file_size_limit",
     {"spice"},
     {"-o", "@/deck.cir"},
     Output::File,
     {.fileBytes = 1000, .addressSpaceBytes = std::nullopt},
     "File too large",
     "deck.cir"},
    {"plot_beyond_the_file_size_limit",
     {"plot"},
     {"-o", "@/plot.png"},
     Output::File,
     {.fileBytes = 10000, .addressSpaceBytes = std::nullopt},
     "File too large",
     "plot.png"},
    {"plot_too_large_to_draw",
     {"plot"},
     {"--width", "8000", "--height", "8000", "-o", "@/big.png"},
     Output::File,
     {.fileBytes = std::nullopt, .addressSpaceBytes = 250 * MB},
     "out of memory",
     ""},
    {"plot_band_without_the_memory",
     {"plot"},
     {"--tolerance", "-o", "@/band.svg"},
     Output::File,
     {.fileBytes = std::nullopt, .addressSpaceBytes = 200 * MB},
     "out of memory",
     ""},
    {"tolerance_without_the_memory",
     {"tolerance"},
     {"--runs", "1000000", "--r-range", "1k-1M"},
     Output::File,
     {.fileBytes = std::nullopt, .addressSpaceBytes = 30 * MB},
     "out of memory",
     ""},
};

class FailedRun : public testing::TestWithParam<FailureCase> {};

TEST_P(FailedRun, IsOneLineAndStatusTwoWithTheFileAsItWas) {
    const FailureCase& c = GetParam();
#ifdef VIRIR_SANITIZED
    if (c.limits.addressSpaceBytes) {
        GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
    }
#endif
    const ScratchFolder folder;
    const std::string scratch = folder.Path().string();
    if (!c.file.empty()) {
        std::ofstream(folder.Path() / c.file) << "older";
    }
    const auto run = RunChild(VIRIR_DESIGN_PROGRAM, Command(c.head, c.tail, scratch), scratch,
                              c.output, c.limits);
    ASSERT_TRUE(run.exited) << "killed by signal " << run.status;
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(run.err.starts_with("virir-design: ")) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    std::vector<std::string> left = folder.Entries();
    std::erase_if(left, [](const std::string& n) { return n.starts_with("child."); });
    EXPECT_EQ(left, c.file.empty() ? std::vector<std::string>{}
                                   : std::vector<std::string>{std::string(c.file)});
    if (!c.file.empty()) {
        EXPECT_EQ(ReadWhole((folder.Path() / c.file).string()), "older");
    }
}

INSTANTIATE_TEST_SUITE_P(Program, FailedRun, testing::ValuesIn(FailureCases),
                         CaseName<FailureCase>);

// The largest runs that the options allow, within the memory that a crossover calculator may
// take on any machine: peak resident set of the child.
struct BudgetCase {
    std::string_view name;
    std::vector<std::string> head, tail; // "@" is the scratch folder, which holds the drivers
    long budgetKilobytes;
    Output output = Output::File;
};

// The acoustic sweep over every decade a double holds, a thousand points a decade: 600,001
// points through the drivers, 150 MB of JSON, which took 1 GB when the points were held.
std::vector<std::string> WidestAcousticSweep(const char* format) {
    return {"--driver", "high=@/tweeter.frd",
            "--driver", "mid=@/midrange.frd",
            "--driver", "low=@/woofer.frd",
            "--sweep",  "--from",
            "1e-300",   "--to",
            "1e300",    "--points-per-decade",
            "1000",     "--format",
            format};
}

const BudgetCase BudgetCases[] = {
    // The runs' figures are kept only near the percentiles: 130 MB when every run was kept.
    {"tolerance_of_a_million_runs", {"tolerance"}, {"--runs", "1000000"}, 32 * 1024},
    // Memory stops growing with the runs once the windows are counted in bins: 100,000 runs
    // took 880 MB when each run kept its values.
    {"plot_band_of_100000_runs",
     {"plot"},
     {"--tolerance", "--runs", "100000", "-o", "@/b.svg"},
     300 * 1024},
    {"acoustic_sweep_of_600001_points_as_json",
     {"response"},
     WidestAcousticSweep("json"),
     64 * 1024,
     Output::Discarded},
    {"acoustic_sweep_of_600001_points_as_frd",
     {"response"},
     WidestAcousticSweep("frd"),
     64 * 1024,
     Output::Discarded},
};

class MemoryBudget : public testing::TestWithParam<BudgetCase> {};

TEST_P(MemoryBudget, HoldsForTheLargestRuns) {
    const BudgetCase& c = GetParam();
#ifdef VIRIR_SANITIZED
    GTEST_SKIP() << "a sanitizer's memory and time are not the program's";
#endif
    const ScratchFolder folder;
    const std::string scratch = folder.Path().string();
    for (const auto* driver :
         {&test_support::Tweeter(), &test_support::MidRange(), &test_support::Woofer()}) {
        test_support::WriteFrd(folder.Path(), *driver, true);
    }
    const auto run =
        RunChild(VIRIR_DESIGN_PROGRAM, Command(c.head, c.tail, scratch), scratch, c.output);
    ASSERT_TRUE(run.exited && run.status == 0) << run.status << ' ' << run.err;
    EXPECT_LT(run.peakKilobytes, c.budgetKilobytes);
    EXPECT_GT(run.peakKilobytes, 0);
}

INSTANTIATE_TEST_SUITE_P(Program, MemoryBudget, testing::ValuesIn(BudgetCases),
                         CaseName<BudgetCase>);

// A run killed while writing left its temporary; the manual page names its pattern, which the
// program's next run of the same target clears. Here the temporary of a process that has ended.
TEST(Program, ClearsWhatAKilledRunLeft) {
    const ScratchFolder folder;
    const std::string scratch = folder.Path().string();
    const pid_t ended = ::fork();
    if (ended == 0) {
        ::_exit(0);
    }
    ::waitpid(ended, nullptr, 0);
    const std::string stale =
        std::string(base::TemporaryPrefix) + "deck.cir." + std::to_string(ended) + ".Zq81xP";
    std::ofstream(folder.Path() / stale) << "half a deck";
    const auto run =
        RunChild(VIRIR_DESIGN_PROGRAM, Command({"spice"}, {"-o", "@/deck.cir"}, scratch), scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> left = folder.Entries();
    std::erase_if(left, [](const std::string& n) { return n.starts_with("child."); });
    EXPECT_EQ(left, std::vector<std::string>{"deck.cir"});
}

} // namespace
} // namespace crossover::test_support
