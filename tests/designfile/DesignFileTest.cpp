// --design: a design file's options stand for the command line's, which win; a file that cannot
// be read is refused in one line. Each case compares with the same command typed out in full.

#include "designfile/DesignFile.h"

#include "base/WholeFile.h"
#include "circuit/InputFile.h"
#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/support/InProcessRun.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>

namespace crossover {
namespace {

using test_support::RunWith;

// A design with a driver on two ways, a reversed mid, a trim, a delay and a band; the drivers
// in a folder beside the design file, named relative to it.
designfile::Design TwoDriverDesign() {
    designfile::Design design;
    design.corners = {"3k", "300Hz", "3000", "0.3k"};
    design.capacitors = "E24";
    design.resistors = "E48";
    design.opAmp = "ideal";
    design.opAmpType = "NE5534";
    design.ways[0] = {"drivers/tweeter.frd", "minimum", "0.1ms", "", "-2", false, {}};
    design.ways[1] = {"drivers/midrange.frd", "", "", "", "", true, {}};
    design.band = "200-10k";
    return design;
}

class DesignFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(folder.Path() / "drivers");
        tweeter = test_support::WriteFrd(folder.Path() / "drivers", test_support::Tweeter(), true);
        midrange =
            test_support::WriteFrd(folder.Path() / "drivers", test_support::MidRange(), true);
        designPath = (folder.Path() / "design.json").string();
        ASSERT_TRUE(base::WriteWholeFile(designPath, designfile::DesignText(TwoDriverDesign())));
    }

    // The options of TwoDriverDesign typed out after the words given, those of them the command
    // takes (all when takes is empty).
    std::vector<std::string> TypedOut(std::vector<std::string> head,
                                      const std::vector<std::string>& takes = {}) const {
        std::vector<std::string> all;
        for (const std::string& word :
             std::vector<std::string>{"--high",       "3k",
                                      "--mid-high",   "300Hz",
                                      "--mid-low",    "3000",
                                      "--low",        "0.3k",
                                      "--caps",       "E24",
                                      "--resistors",  "E48",
                                      "--opamp",      "ideal",
                                      "--opamp-type", "NE5534",
                                      "--driver",     "high=" + tweeter.string(),
                                      "--phase",      "high=minimum",
                                      "--delay",      "high=0.1ms",
                                      "--level",      "high=-2",
                                      "--driver",     "mid=" + midrange.string(),
                                      "--reverse",    "mid",
                                      "--band",       "200-10k"}) {
            all.push_back(word);
        }
        for (std::size_t i = 0; i + 1 < all.size(); i += 2) {
            if (takes.empty() || std::find(takes.begin(), takes.end(), all[i]) != takes.end()) {
                head.insert(head.end(), {all[i], all[i + 1]});
            }
        }
        return head;
    }

    test_support::ScratchFolder folder;
    std::filesystem::path tweeter, midrange;
    std::string designPath;
};

TEST_F(DesignFileTest, TextReadsBackAsTheSameDesign) {
    const auto read = designfile::ParseDesign(designfile::DesignText(TwoDriverDesign()), "f");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, TwoDriverDesign());
}

TEST_F(DesignFileTest, EveryCommandReadsTheFileAsItsOptionsTypedOut) {
    const std::vector<std::string> corners{"--high", "--mid-high", "--mid-low", "--low"};
    const std::vector<std::string> circuit{"--high", "--mid-high",  "--mid-low", "--low",
                                           "--caps", "--resistors", "--opamp",   "--opamp-type"};
    // A command that fits only with --standard takes the file's series only then.
    const std::vector<std::string> ideal{"--high",  "--mid-high",   "--mid-low", "--low",
                                         "--opamp", "--opamp-type", "--driver",  "--phase",
                                         "--delay", "--level",      "--reverse", "--band"};
    struct Case {
        std::vector<std::string> command;
        std::vector<std::string> takes; // of the design's options; empty for all
    };
    const std::vector<Case> cases{
        {{"response", "--format", "json"}, ideal},
        {{"response", "--standard", "--sweep", "--format", "csv"}, {}},
        {{"parts", "--format", "json"}, circuit},
        {{"spice", "-o", "-"},
         [&] {
             std::vector<std::string> takes = corners;
             takes.insert(takes.end(), {"--opamp", "--opamp-type", "--reverse"});
             return takes;
         }()},
        {{"values"}, corners},
        // The type's noise figures count even with the ideal model's gain.
        {{"noise", "--format", "json"},
         {"--high", "--mid-high", "--mid-low", "--low", "--opamp", "--opamp-type"}},
        {{"tolerance", "--runs", "50", "--format", "json"}, {}},
    };
    for (const auto& [command, takes] : cases) {
        SCOPED_TRACE(command.front());
        auto withFile = command;
        withFile.insert(withFile.end(), {"--design", designPath});
        const auto fromFile = RunWith(withFile);
        const auto typed = RunWith(TypedOut(command, takes));
        EXPECT_EQ(fromFile.status, 0) << fromFile.err;
        EXPECT_EQ(fromFile.out, typed.out);
        EXPECT_FALSE(fromFile.out.empty());
    }
}

TEST_F(DesignFileTest, TheCommandLineWinsOverTheFile) {
    struct Case {
        const char* name;
        std::vector<std::string> given; // on the command line beside --design
    };
    const std::vector<Case> cases{
        {"a corner", {"--high", "2.5k"}},
        {"one way's level, the other ways' from the file", {"--level", "mid=3"}},
        {"the tweeter's file", {"--driver", "high=" + midrange.string()}},
        {"--reverse replaces the file's", {"--reverse", "low"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> withFile{"response", "--format", "json", "--design", designPath};
        withFile.insert(withFile.end(), c.given.begin(), c.given.end());
        // Typed out: the file's options with the given one in place of the file's.
        std::vector<std::string> typed =
            TypedOut({"response", "--format", "json"},
                     {"--high", "--mid-high", "--mid-low", "--low", "--opamp", "--opamp-type",
                      "--driver", "--phase", "--delay", "--level", "--reverse", "--band"});
        for (std::size_t i = 3; i + 1 < typed.size(); i += 2) {
            const std::string& value = typed[i + 1];
            const std::string way = value.substr(0, value.find('='));
            const std::string givenWay = c.given[1].substr(0, c.given[1].find('='));
            const bool byWay = c.given[1].find('=') != std::string::npos;
            if (typed[i] == c.given[0] && (!byWay || way == givenWay)) {
                typed.erase(typed.begin() + static_cast<long>(i),
                            typed.begin() + static_cast<long>(i) + 2);
                i -= 2;
            }
        }
        typed.insert(typed.end(), c.given.begin(), c.given.end());
        const auto fromFile = RunWith(withFile);
        EXPECT_EQ(fromFile.status, 0) << fromFile.err;
        EXPECT_EQ(fromFile.out, RunWith(typed).out);
        EXPECT_NE(fromFile.out,
                  RunWith({"response", "--format", "json", "--design", designPath}).out);
    }
}

// A design whose tweeter and woofer are polar sets in folders beside the file, named relative to
// it, with positions, the listener's distance and the sets' naming and filling: the text reads
// back as the same design, and response --cta2034 and tolerance take it as the same options
// typed out; a --driver or --polar of a way on the command line replaces that way's set.
TEST_F(DesignFileTest, PolarSetsAndPositionsStandForTheirOptions) {
    test_support::WritePistonPolarSet(folder.Path() / "polar" / "tweeter", test_support::Tweeter(),
                                      0.013);
    test_support::WritePistonPolarSet(folder.Path() / "polar" / "woofer", test_support::Woofer(),
                                      0.11);
    designfile::Design design;
    design.corners = {"3k", "300", "3k", "300"};
    design.ways[0].polar = "polar/tweeter";
    design.ways[0].position = "0,120,0";
    design.ways[0].level = "-5";
    design.ways[2].polar = "polar/woofer";
    design.ways[2].position = "0,-180,0";
    design.distance = "2.5";
    design.polarFill = "interpolate";
    design.polarNames = "(?<plane>h|v)[a-z]* (?<angle>-?[0-9]+)";
    const auto read = designfile::ParseDesign(designfile::DesignText(design), "f");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, design);
    design.polarNames.clear(); // the sets' default naming reads them: the rule's own tests
    const std::string path = (folder.Path() / "polar.json").string();
    ASSERT_TRUE(base::WriteWholeFile(path, designfile::DesignText(design)));

    const std::string tweeterSet = (folder.Path() / "polar" / "tweeter").string();
    const std::string wooferSet = (folder.Path() / "polar" / "woofer").string();
    const std::vector<std::string> typed{"--high",       "3k",
                                         "--mid-high",   "300",
                                         "--mid-low",    "3k",
                                         "--low",        "300",
                                         "--polar",      "high=" + tweeterSet,
                                         "--position",   "high=0,120,0",
                                         "--level",      "high=-5",
                                         "--polar",      "low=" + wooferSet,
                                         "--position",   "low=0,-180,0",
                                         "--distance",   "2.5",
                                         "--polar-fill", "interpolate"};
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"response", "--cta2034", "--format", "csv", "--from", "100",
                                   "--to", "10k", "--points-per-decade", "10"},
          std::vector<std::string>{"tolerance", "--runs", "20", "--format", "json"}}) {
        SCOPED_TRACE(command.front());
        std::vector<std::string> withFile = command;
        withFile.insert(withFile.end(), {"--design", path});
        std::vector<std::string> typedOut = command;
        typedOut.insert(typedOut.end(), typed.begin(), typed.end());
        const auto fromFile = RunWith(withFile);
        EXPECT_EQ(fromFile.status, 0) << fromFile.err;
        EXPECT_FALSE(fromFile.out.empty());
        EXPECT_EQ(fromFile.out, RunWith(typedOut).out);
    }
    // The woofer's set replaced by its on-axis file, or the tweeter's by the woofer's set.
    const std::vector<std::string> curves{"response", "--cta2034", "--format",
                                          "csv",      "--design",  path};
    const auto both = RunWith(curves);
    for (const std::vector<std::string>& given :
         {std::vector<std::string>{"--driver", "low=" + wooferSet + "/woofer hor 0.frd"},
          std::vector<std::string>{"--polar", "high=" + wooferSet}}) {
        SCOPED_TRACE(given.front());
        std::vector<std::string> withFile = curves;
        withFile.insert(withFile.end(), given.begin(), given.end());
        const auto replaced = RunWith(withFile);
        EXPECT_EQ(replaced.status, 0) << replaced.err;
        EXPECT_NE(replaced.out, both.out);
    }
    const auto misspelt =
        designfile::ParseDesign("{\"virir_design\":1,\"ways\":{\"low\":{\"polr\":\"w\"}}}", "f");
    ASSERT_FALSE(misspelt);
    EXPECT_NE(misspelt.error().find("the nearest is \"polar\""), std::string::npos)
        << misspelt.error();
}

TEST_F(DesignFileTest, AFileThatCannotBeReadIsRefusedInOneLine) {
    struct Case {
        const char* name;
        std::string text; // empty: no file at all
        std::string message;
    };
    const std::vector<Case> cases{
        {"missing", "", "cannot be opened"},
        {"not JSON", "{ \"virir_design\": 1,", "not a design file"},
        {"no version", "{ \"corners\": {} }", "no \"virir_design\" version"},
        {"a later version", "{ \"virir_design\": 99 }", "version 99"},
        {"corners not an object", "{ \"virir_design\": 1, \"corners\": 3 }",
         "corners must be an object"},
        {"reversed not a truth", "{ \"virir_design\": 1, \"ways\": {\"mid\": {\"reversed\": 1}} }",
         "ways.mid.reversed must be true or false"},
        {"a corner neither number nor text",
         "{ \"virir_design\": 1, \"corners\": {\"mid-low\": true} }",
         "corners.mid-low must be a number or a text"},
        {"a way's delay neither number nor text",
         "{ \"virir_design\": 1, \"ways\": {\"low\": {\"delay\": [1]}} }",
         "ways.low.delay must be a number or a text"},
        {"a way not an object", "{ \"virir_design\": 1, \"ways\": {\"high\": \"tweeter\"} }",
         "ways.high must be an object"},
        // A number beyond a double stops the JSON reader with an exception of its own.
        {"a number beyond a double under an unknown key", "{\"virir_design\":1,\"x\":1e309}",
         "not a design file: number overflow parsing '1e309'"},
        {"a number beyond a double as a corner",
         "{\"virir_design\":1,\"corners\":{\"high\":-1e400}}", "number overflow"},
        // A version of 2^32 + 1 is not version 1 cut to an int.
        {"a version beyond int", "{ \"virir_design\": 4294967297 }", "version 4294967297"},
        {"a version beyond any integer", "{ \"virir_design\": 18446744073709551617 }",
         "is not one this program reads"},
        {"a negative version", "{ \"virir_design\": -1 }", "version -1"},
        {"a key given twice", "{ \"virir_design\": 1, \"band\": \"1-2\", \"band\": \"3-4\" }",
         "the key \"band\" stands twice"},
        {"a way's key given twice",
         "{\"virir_design\":1,\"ways\":{\"low\":{\"level\":1,\"level\":2}}}",
         "the key \"level\" stands twice"},
        {"a misspelt driver", "{\"virir_design\":1,\"ways\":{\"high\":{\"drivr\":\"t.frd\"}}}",
         "the key \"drivr\" in ways.high is not one a design file has; the nearest is "
         "\"driver\""},
        {"a misspelt corner", "{\"virir_design\":1,\"corners\":{\"mid_high\":300}}",
         "the nearest is \"mid-high\""},
        {"a misspelt way", "{\"virir_design\":1,\"ways\":{\"midrange\":{}}}",
         "the nearest is \"mid\""},
        {"a misspelt key at the top", "{\"virir_design\":1,\"opamp_type\":\"NE5534\"}",
         "the nearest is \"opamp-type\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder.Path() / "broken.json").string();
        std::filesystem::remove(path);
        if (!c.text.empty()) {
            ASSERT_TRUE(base::WriteWholeFile(path, c.text));
        }
        const auto outcome = RunWith({"response", "--design", path});
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err.find("virir-design: " + path + ": "), 0u) << outcome.err;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1);
    }
}

// A quoted field is cut short: a refusal of a field of megabytes is still a short line.
TEST_F(DesignFileTest, ARefusalQuotesAHugeFieldShortened) {
    const std::string path = (folder.Path() / "huge.json").string();
    const std::string digits(500000, '9');
    for (const std::string& text :
         {"{\"virir_design\":1,\"x\":" + digits + "e999}",
          "{\"virir_design\":1,\"" + digits + "\":1}", "{\"virir_design\":\"" + digits + "\"}",
          "{\"virir_design\":1,\"corners\":{\"high\":" + digits + "x}}",
          "{\"virir_design\":1,\"corners\":{\"high\":\"" + digits + "x\"}}",
          "{\"virir_design\":1,\"corners\":{\"high\":\"3k\",\"mid-high\":300,\"mid-low\":3000,"
          "\"low\":300},\"opamp-type\":\"" +
              digits + "\"}"}) {
        ASSERT_TRUE(base::WriteWholeFile(path, text));
        const auto outcome = RunWith({"noise", "--design", path});
        EXPECT_EQ(outcome.status, 2);
        EXPECT_LT(outcome.err.size(), path.size() + 300) << outcome.err.substr(0, 300);
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1);
    }
    // As long a field as a command line takes.
    const auto typed = RunWith({"values", "--high", std::string(100000, '7') + "x"});
    EXPECT_EQ(typed.status, 2);
    EXPECT_LT(typed.err.size(), 300u) << typed.err.substr(0, 300);
}

// A key or a number quoted in a refusal is quoted printable by the reader itself, so that the
// refusal is one line for the designer as for the commands: a key holding a newline or an escape
// sequence cannot break it.
TEST(DesignFileQuoting, ARefusalQuotesControlCharactersEscaped) {
    for (const auto& [text, quoted] :
         {std::pair{"{\"virir_design\":1,\"b\\nd\":\"1-2\"}", "\"b\\nd\""},
          std::pair{"{\"virir_design\":1,\"\\u001b[31m\":1}", "\"\\x1b[31m\""},
          std::pair{"{\"virir_design\":1,\"band\":1,\"band\\r\":2,\"band\\r\":3}",
                    "\"band\\r\""}}) {
        SCOPED_TRACE(text);
        const auto read = designfile::ParseDesign(text, "f");
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().find_first_of("\n\r\x1b"), std::string::npos) << read.error();
        EXPECT_NE(read.error().find(quoted), std::string::npos) << read.error();
    }
}

// A folder, a device or a FIFO is refused before it is read: a device never ends and a FIFO
// without a writer never opens. So is a file beyond the bound, before it is read whole.
TEST_F(DesignFileTest, OnlyARegularFileOfBoundedSizeIsRead) {
    const std::filesystem::path fifo = folder.Path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path large = folder.Path() / "large.json";
    {
        std::ofstream out(large);
        out << "{\"virir_design\":1,\"band\":\"" << std::string(circuit::MostDesignFileBytes, ' ')
            << "\"}";
    }
    struct Case {
        std::string path;
        std::string message;
    };
    const std::vector<Case> cases{
        {folder.Path().string(), "is a folder, not a design file"},
        {fifo.string(), "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {"/dev/urandom", "is not a regular file"},
        {large.string(), "is larger than 1 MiB, the most a design file may hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        for (const auto& command : {std::vector<std::string>{"values", "--design", c.path},
                                    {"response", "--high", "3k", "--mid-high", "300", "--mid-low",
                                     "3k", "--low", "300", "--driver", "high=" + c.path}}) {
            const auto outcome = RunWith(command);
            EXPECT_EQ(outcome.status, 2);
            EXPECT_NE(outcome.err.find(c.path + ":"), std::string::npos) << outcome.err;
            const std::string expected =
                command[1] == "--design"
                    ? c.message
                    : std::regex_replace(c.message, std::regex("design"), "driver");
            const bool ownBound = command[1] != "--design" && c.path == large.string();
            if (!ownBound) { // the driver file's bound is its own, far larger
                EXPECT_NE(outcome.err.find(expected), std::string::npos) << outcome.err;
            }
        }
    }
}

TEST_F(DesignFileTest, DriverPathsAreRelativeToTheDesignFile) {
    const std::filesystem::path elsewhere = folder.Path() / "sub" / "design.json";
    EXPECT_EQ(designfile::RelativeToDesign(tweeter, elsewhere), "../drivers/tweeter.frd");
    EXPECT_EQ(
        designfile::ResolvedFromDesign("../drivers/tweeter.frd", elsewhere).lexically_normal(),
        tweeter.lexically_normal());
}

} // namespace
} // namespace crossover
