// virir-design optimise on the synthetic drivers written as FRD files: the JSON answer, the
// command line it prints repeating its figures through response, corners given held, and
// refused command lines.

#include "base/WholeFile.h"
#include "designfile/DesignFile.h"
#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/support/CaseName.h"
#include "tests/support/InProcessRun.h"
#include "tests/support/ScratchFolder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

namespace crossover::design {
namespace {

using test_support::CaseName;
using test_support::Outcome;
using test_support::PrintTo;
using test_support::RunWith;
using test_support::ScratchFolder;

// Runs the optimise command in-process against three driver files that each test writes afresh.
// SetUp fills the folder, Optimise prepends the driver words and passes the folder's path along,
// and the derived parameterised fixtures reuse both. Tests then read the Outcome: the status
// first, then out as JSON, CSV or a table, or err for a refusal.
class OptimiseCommandTest : public testing::Test {
protected:
    // GoogleTest calls this before each test body, so the files exist by the first Optimise. The
    // names written must match the ones Optimise spells out: tweeter.frd, midrange.frd and
    // woofer.frd.
    void SetUp() override {
        for (const auto* driver :
             {&test_support::Tweeter(), &test_support::MidRange(), &test_support::Woofer()}) {
            test_support::WriteFrd(folder_.Path(), *driver, true);
        }
    }

    // optimise with the three drivers, then the words given.
    Outcome Optimise(std::vector<std::string> words) const {
        // The subcommand and all three drivers are always put in, so a test of a command line
        // without drivers has to call RunWith itself.
        std::vector<std::string> all{"optimise",        "--driver",           "high=@/tweeter.frd",
                                     "--driver",        "mid=@/midrange.frd", "--driver",
                                     "low=@/woofer.frd"};
        all.insert(all.end(), words.begin(), words.end());
        return RunWith(all, folder_.Path().string());
    }

    // GoogleTest builds a new fixture object for each test, so no test sees files that another
    // wrote through this member.
    ScratchFolder folder_;
};

// Splits a printed command line at white space and drops its first word, so "virir-design response
// --low 400" becomes response, --low, 400. Quotes are not interpreted: a path with a space in it
// would come apart. The line must hold at least one word, because erasing begin() of an empty
// vector is undefined.
std::vector<std::string> WordsAfterProgram(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    words.erase(words.begin()); // the program's name
    return words;
}

// The words are appended after the three drivers. The name serves CaseName, which labels the case
// in the test's name.
struct RepeatCase {
    std::string_view name;
    std::vector<std::string> words;
};

// Adding WithParamInterface to the plain fixture gives TEST_P its GetParam while the TEST_F tests
// go on using the base without a parameter.
class RepeatedThroughResponseTest : public OptimiseCommandTest,
                                    public testing::WithParamInterface<RepeatCase> {};

// A round trip: optimise answers in JSON, the response command line printed in that answer is run
// as it stands, and the figures of the two runs are compared.
TEST_P(RepeatedThroughResponseTest, ThePrintedCommandLineGivesTheSameFigures) {
    std::vector<std::string> words = GetParam().words;
    words.insert(words.end(), {"--format", "json"});
    const Outcome run = Optimise(words);
    // Fatal, because parse throws on text that is not JSON, which would hide the error message
    // shown here.
    ASSERT_EQ(run.status, 0) << run.err;
    const auto answer = nlohmann::json::parse(run.out);
    for (const char* key : {"corners_hz", "levels_db", "delays_s"}) {
        EXPECT_TRUE(answer[key].is_object()) << key;
    }
    EXPECT_EQ(answer["corners_hz"].size(), 4u);
    EXPECT_EQ(answer["levels_db"].size(), 3u);
    EXPECT_TRUE(answer["reversed"].is_array());
    const double deviation = answer["deviation_db"].get<double>();
    // No case names an objective, so this pins the default. It also means that objective_db and
    // deviation_db are different measures of the answer.
    EXPECT_EQ(answer["objective"], "rms");
    // The root mean square of a deviation lies below its largest.
    EXPECT_LT(answer["objective_db"].get<double>(), answer["built"]["deviation_db"].get<double>());
    EXPECT_LE(deviation, 1.0);
    EXPECT_LT(deviation, answer["deviation_before_db"].get<double>());

    // The line is run without the folder argument, so the paths printed in it have to work by
    // themselves.
    std::vector<std::string> repeat = WordsAfterProgram(answer["commands"]["response"]);
    repeat.insert(repeat.end(), {"--format", "json"});
    const Outcome response = RunWith(repeat);
    ASSERT_EQ(response.status, 0) << response.err;
    const auto figures = nlohmann::json::parse(response.out);
    // The comparison is exact, with no tolerance: the printed line must carry its values with
    // enough digits for response to arrive at the same figures.
    EXPECT_EQ(figures["ways"], answer["figures"]["ways"]);
    EXPECT_EQ(figures["sum"], answer["figures"]["sum"]);
    EXPECT_EQ(figures["corners_hz"], answer["corners_hz"]);
    // response's deviation from its own mean over log frequency, on its own finer grid, of the
    // answer as built: its stages, the all-pass's real phase and the fitted parts.
    EXPECT_NEAR(std::abs(figures["sum"]["largest_deviation_db"].get<double>()),
                answer["built"]["deviation_db"].get<double>(), 0.02);
}

// The searched levels, polarities and delays become stages, or stay amplifier trims and wiring
// when asked: the repeat command line says which.
TEST_F(OptimiseCommandTest, TheAnswerIsBuiltFromStagesOrLeftToTheAmplifierAndWiring) {
    // Both runs share these words, so they differ only in how the answer is realised. The
    // mid-range starts reversed, which lets the search change its polarity by turning it back.
    const std::vector<std::string> search{"--vary",    "corners,levels,polarity,delays",
                                          "--offset",  "high=20mm",
                                          "--reverse", "mid",
                                          "--format",  "json"};
    std::vector<std::string> staged = search, offBoard = search;
    offBoard.insert(offBoard.end(), {"--levels", "amplifier", "--polarity", "wiring"});
    const Outcome a = Optimise(staged), b = Optimise(offBoard);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    const auto withStages = nlohmann::json::parse(a.out), without = nlohmann::json::parse(b.out);
    const std::string line = withStages["commands"]["response"];
    const std::string plain = without["commands"]["response"];
    // The same search, the same answer.
    EXPECT_EQ(withStages["levels_db"], without["levels_db"]);
    EXPECT_EQ(withStages["reversed"], without["reversed"]);
    for (const char* way : {"high", "mid"}) {
        const double change = withStages["levels_db"][way].get<double>() -
                              withStages["before"]["levels_db"][way].get<double>();
        // The equals sign belongs to the text looked for, so that only a --gain option with a
        // value for this way counts.
        const bool gain = line.find(std::string("--gain ") + way + "=") != std::string::npos;
        // A gain stage is expected exactly when the level moved by 0.005 dB or more from where it
        // began: a move of 0.3 dB must print --gain, one of 0.004 dB must not.
        EXPECT_EQ(gain, std::abs(change) >= 0.005) << line;
        EXPECT_EQ(plain.find(std::string("--gain ") + way), std::string::npos) << plain;
        EXPECT_EQ(line.find(std::string("--level ") + way), std::string::npos) << line;
    }
    // Every command line builds the same board.
    for (const char* command : {"parts", "plot"}) {
        // Only the presence of each option is compared with the response line, not its value.
        const std::string other = withStages["commands"][command];
        for (const std::string option : {"--gain ", "--invert ", "--allpass "}) {
            EXPECT_EQ(other.find(option) != std::string::npos,
                      line.find(option) != std::string::npos)
                << other;
        }
    }
    // A delay is an all-pass on the board, whatever realises the rest; never a --delay trim
    // beyond the offset's own.
    EXPECT_NE(line.find("--allpass "), std::string::npos) << line;
    EXPECT_NE(plain.find("--allpass "), std::string::npos) << plain;
    // A polarity the search changed is an --invert, or the driver's wires swapped.
    const auto reversedAfter = withStages["reversed"].get<std::vector<std::string>>();
    // The mid-range was given as reversed, so its absence from the final list is what shows a
    // change.
    const bool midChanged =
        std::find(reversedAfter.begin(), reversedAfter.end(), "mid") == reversedAfter.end();
    if (midChanged) {
        EXPECT_NE(line.find("--invert mid"), std::string::npos) << line;
        EXPECT_EQ(plain.find("--invert"), std::string::npos) << plain;
    }
    // Holds whether or not the polarity changed: one driver's wires are swapped exactly when the
    // staged run's stages mention an invert, otherwise none. The unsigned literals match the type
    // of size().
    EXPECT_EQ(without["built"]["wires_swapped"].size(),
              withStages["built"]["stages"].dump().find("invert") != std::string::npos ? 1U : 0U)
        << without["built"].dump();
}

// The first case leaves everything to the defaults, the second fits standard parts around a held
// low corner, and the third gives the repeat line polarities and delays to carry.
const RepeatCase RepeatCases[] = {
    {"ideal_values", {}},
    {"standard_parts_and_a_corner_given", {"--standard", "--low", "400"}},
    {"polarity_and_delays_from_an_offset",
     {"--vary", "corners,levels,polarity,delays", "--offset", "high=20mm", "--reverse", "mid"}},
};
// The TEST_P body runs once for each row of the array, so a new case needs only a new row there.
INSTANTIATE_TEST_SUITE_P(Designs, RepeatedThroughResponseTest, testing::ValuesIn(RepeatCases),
                         CaseName<RepeatCase>);

// The corners are compared without tolerance, in the starting design as well as in the answer for
// the high one: a given corner must not pass through a rounding step of the search.
TEST_F(OptimiseCommandTest, CornersGivenStayExactlyAsWritten) {
    const Outcome run = Optimise({"--high", "2.2k", "--mid-high", "250.5", "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto answer = nlohmann::json::parse(run.out);
    EXPECT_EQ(answer["corners_hz"]["high"].get<double>(), 2200);
    EXPECT_EQ(answer["corners_hz"]["mid-high"].get<double>(), 250.5);
    EXPECT_EQ(answer["before"]["corners_hz"]["high"].get<double>(), 2200);
    EXPECT_TRUE(answer["search"]["high"]["given"].get<bool>());
}

TEST_F(OptimiseCommandTest, EveryFormatCarriesTheAnswer) {
    const Outcome table = Optimise({});
    const Outcome csv = Optimise({"--format", "csv"});
    const Outcome json = Optimise({"--format", "json"});
    ASSERT_EQ(table.status, 0) << table.err;
    ASSERT_EQ(csv.status, 0) << csv.err;
    ASSERT_EQ(json.status, 0) << json.err;
    const auto answer = nlohmann::json::parse(json.out);
    // The expected line comes from the separate JSON run, so this also needs two runs of the same
    // search to print the same command.
    EXPECT_NE(table.out.find("  " + answer["commands"]["response"].get<std::string>() + "\n"),
              std::string::npos);
    EXPECT_NE(table.out.find("largest_deviation_db"), std::string::npos);
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), "figure,value");
    EXPECT_NE(csv.out.find("\ndeviation_db,"), std::string::npos);
    EXPECT_NE(csv.out.find("\nsum_largest_deviation_db,"), std::string::npos);
    // Searching from position 1 skips the header at position 0, so any match would be a second
    // one.
    EXPECT_EQ(csv.out.find("figure,value", 1), std::string::npos); // one header only
}

// --search frees a corner of the design file: only it is searched; without it a file that gives
// all four corners leaves nothing for --vary corners, which is refused.
TEST_F(OptimiseCommandTest, SearchFreesACornerOfTheDesignFile) {
    designfile::Design design;
    // All four are filled in, so each counts as given unless --search names it.
    design.corners = {"3k", "300", "3k", "300"};
    const std::string path = (folder_.Path() / "design.json").string();
    ASSERT_TRUE(base::WriteWholeFile(path, designfile::DesignText(design)));
    const Outcome freed = Optimise(
        {"--design", path, "--search", "mid-low", "--vary", "corners", "--format", "json"});
    ASSERT_EQ(freed.status, 0) << freed.err;
    const auto answer = nlohmann::json::parse(freed.out);
    for (const char* corner : {"high", "mid-high", "low"}) {
        EXPECT_TRUE(answer["search"][corner]["given"].get<bool>()) << corner;
    }
    EXPECT_FALSE(answer["search"]["mid-low"]["given"].get<bool>());
    EXPECT_EQ(answer["corners_hz"]["high"].get<double>(), 3000);
    // With every corner held and only corners allowed to vary, no variable is left.
    const Outcome none = Optimise({"--design", path, "--vary", "corners"});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("nothing to search"), std::string::npos) << none.err;
}

// A range that stops the search: the answer names the corner and the edge it lies on.
TEST_F(OptimiseCommandTest, AnAnswerOnTheEdgeOfItsRangeSaysSo) {
    // Driver protection is off so that the range given is what bounds the corner, as the limit
    // named below must confirm. From 100 to 150 Hz is about 0.58 of an octave.
    const Outcome run = Optimise(
        {"--search-range", "mid-high=100-150", "--protect-drivers", "off", "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto answer = nlohmann::json::parse(run.out);
    // A range a fraction of an octave wide, far from where the corner belongs: the answer ends
    // on one of its edges, and says which.
    ASSERT_EQ(answer["edges"].size(), 1U) << answer["edges"].dump();
    const auto& edge = answer["edges"][0];
    EXPECT_EQ(edge["corner"], "mid-high");
    EXPECT_EQ(edge["limit"], "range");
    const double hz = edge["edge_hz"].get<double>();
    // The edge itself must be exactly the bound typed, while the corner may lie within 0.5 % of
    // it: 0.75 Hz at 150 Hz, 0.5 Hz at 100 Hz.
    EXPECT_EQ(hz, edge["edge"] == "upper" ? 150.0 : 100.0);
    EXPECT_NEAR(answer["corners_hz"]["mid-high"].get<double>(), hz, 0.005 * hz);
    const Outcome table =
        Optimise({"--search-range", "mid-high=100-150", "--protect-drivers", "off"});
    EXPECT_NE(table.out.find("note: mid-high at "), std::string::npos) << table.out;
    // Built from the JSON run's answer, for example "upper edge of its search range, 150 Hz", so
    // both formats must name the same edge.
    EXPECT_NE(table.out.find(edge["edge"].get<std::string>() + " edge of its search range, " +
                             (hz == 150.0 ? "150" : "100") + " Hz"),
              std::string::npos)
        << table.out;
}

// The reason is a fragment that the error must contain, not the whole message.
struct RefusedCase {
    std::string_view name;
    std::vector<std::string> words;
    std::string_view reason;
};

class RefusedOptimiseTest : public OptimiseCommandTest,
                            public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedOptimiseTest, FailsWithOneLineAndStatusTwo) {
    const RefusedCase& c = GetParam();
    // The case is picked out by its name, and its words already begin with optimise. Under another
    // name it would go through Optimise, which adds the drivers whose absence is being tested.
    const Outcome run = c.name == "no_driver" ? RunWith(c.words) : Optimise(c.words);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty()) << run.out;
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(run.err.rfind("virir-design: ", 0), 0u) << run.err;
    // The first newline must be the last character, which makes the message a single line. Empty
    // text would pass here, since both sides become npos, but it fails the prefix check above.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
}

// In the case of ranges too narrow, the lowest mid-high allowed, 5 kHz, already lies above the
// highest mid-low, 4 kHz, so no choice within the ranges is in order. The crossed case breaks the
// same order with two fixed corners, 3 kHz over 1 kHz.
const RefusedCase RefusedCases[] = {
    {"empty_range", {"--search-range", "high=8k-2k"}, "holds no frequency"},
    {"crossed_corners_given", {"--mid-high", "3k", "--mid-low", "1k"}, "crossed"},
    {"unknown_vary_word", {"--vary", "corners,colours"}, "--vary"},
    {"ranges_too_narrow_for_the_order",
     {"--search-range", "mid-high=5k-8k", "--search-range", "mid-low=1k-4k"},
     "order of a three-way"},
    {"unknown_corner_in_a_range", {"--search-range", "treble=1k-2k"}, "the corner must be"},
    {"target_slope_not_a_number", {"--target-slope", "steep"}, "--target-slope"},
    {"no_driver", {"optimise"}, "at least one --driver"},
    {"nothing_to_search",
     {"--high", "3k", "--mid-high", "300", "--mid-low", "3k", "--low", "300", "--vary", "corners"},
     "nothing to search"},
};
INSTANTIATE_TEST_SUITE_P(CommandLines, RefusedOptimiseTest, testing::ValuesIn(RefusedCases),
                         CaseName<RefusedCase>);

} // namespace
} // namespace crossover::design
