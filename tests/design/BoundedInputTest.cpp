// Inputs at and beyond the bounds of what the commands take: each is refused in one line with
// status 2, or gives output whose every cell is a number or "none", never nan, inf or bytes of
// memory; names as typed reach no output line raw.

#include "acoustic/DriverFile.h"
#include "design/TextTable.h"
#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/support/InProcessRun.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace crossover::design {
namespace {

using test_support::RunWith;
using test_support::ScratchFolder;
using test_support::WithOrdinaryCorners;

// Only printable text: no control byte but the line end, no byte beyond ASCII but UTF-8's.
bool OnlyPrintable(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == '\n' || (byte >= 0x20 && byte != 0x7f);
    });
}

bool HasNoNonNumber(const std::string& text) {
    for (const char* word : {"nan", "inf", "NaN", "Inf"}) {
        if (text.find(word) != std::string::npos) {
            return false;
        }
    }
    return true;
}

struct BoundCase {
    const char* name;
    std::vector<std::string> words;
    bool refused;
};

// The noise options beyond any part, the band beyond hearing and the figures' grids, and
// impedance factors that scale parts beyond any: refused; at the bounds: numbers.
TEST(BoundedInput, IsRefusedInOneLineOrGivesOnlyNumbers) {
    ScratchFolder folder;
    std::ofstream(folder.Path() / "flat.frd") << "20 90 0\n1000 90 0\n20000 90 0\n";
    const std::string driver = "high=" + (folder.Path() / "flat.frd").string();
    // Two points 1e-13 Hz apart: the slope beyond them overflows every level the way gives.
    std::ofstream(folder.Path() / "close.frd") << "1 90\n1.0000000000001 91\n";
    const std::string close = "high=" + (folder.Path() / "close.frd").string();
    const std::vector<BoundCase> cases{
        {"a driver whose end slope overflows", {"response", "--driver", close}, false},
        {"a driver whose end slope overflows, as csv",
         {"response", "--driver", close, "--format", "csv"},
         false},
        {"a driver whose end slope overflows, swept",
         {"response", "--driver", close, "--sweep"},
         false},
        {"voltage noise beyond a double's square", {"noise", "--en", "1e300"}, true},
        {"voltage noise whose fixed text overflows a cell", {"noise", "--en", "1e62"}, true},
        {"a flicker corner beyond a double's fixed text",
         {"noise", "--flicker-corner", "1e300"},
         true},
        {"a source beyond a double's square", {"noise", "--source-impedance", "1e300"}, true},
        {"current noise beyond any part", {"noise", "--in", "1e300"}, true},
        {"every noise figure at its bound",
         {"noise", "--en", "1e6", "--in", "1e6", "--flicker-corner", "1e9", "--source-impedance",
          "1e12"},
         false},
        {"every noise figure at its bound, as csv",
         {"noise", "--en", "1e6", "--flicker-corner", "1e9", "--source-impedance", "1e12",
          "--format", "csv"},
         false},
        {"a band over the double's range",
         {"response", "--driver", driver, "--band", "1e-300-1e300"},
         true},
        {"the widest band", {"response", "--driver", driver, "--band", "1e-6-1e12"}, false},
        {"the widest band, as csv",
         {"response", "--driver", driver, "--band", "1e-6-1e12", "--format", "csv"},
         false},
        // Its capacitors of 1e-309 F were fitted for 23 s and listed as 0 F.
        {"an impedance factor that scales parts beyond any",
         {"parts", "--impedance", "high=1e300"},
         true},
        {"an impedance factor that scales parts to the least",
         {"parts", "--impedance", "low=1e-300"},
         true},
        {"a large impedance factor within the parts' bounds",
         {"parts", "--impedance", "high=1e12"},
         false},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run =
            RunWith(WithOrdinaryCorners({c.words.front()}, {c.words.begin() + 1, c.words.end()}));
        if (c.refused) {
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(HasNoNonNumber(run.out)) << run.out;
        EXPECT_TRUE(OnlyPrintable(run.out)) << run.out;
    }
}

// A cell's text against the C library's: fixed text of a double of any size in full, and none
// for what is not a number.
TEST(BoundedInput, EveryCellIsTheNumbersOwnTextOrNone) {
    for (const double value : {1e300, -1.7976931348623157e308, 1e62, 12.5, -0.0004}) {
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.3f", value);
        EXPECT_EQ(Fixed(value, 3), std::string(expected) == "-0.000" ? "0.000" : expected);
    }
    for (const double value : {NAN, INFINITY, -INFINITY}) {
        EXPECT_EQ(Fixed(value, 3), NoFigure);
        EXPECT_EQ(Significant(value, 6), NoFigure);
    }
}

// A sweep none of whose levels can be computed writes no FRD file of a header alone.
TEST(BoundedInput, AnFrdOfNoPointIsRefused) {
    ScratchFolder folder;
    std::ofstream(folder.Path() / "flat.frd") << "20 90 0\n20000 90 0\n";
    const auto run = RunWith(WithOrdinaryCorners(
        {"response"},
        {"--driver", "high=" + (folder.Path() / "flat.frd").string(), "--sweep", "--from", "1e200",
         "--to", "1e210", "--points-per-decade", "1", "--format", "frd"}));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("no point of the sweep"), std::string::npos) << run.err;
}

// A driver's file name with a line break and an escape: the FRD's comment stays one line (read
// back, it adds no point), and neither the table's header nor a warning prints it raw.
TEST(BoundedInput, ANameWithControlsReachesNoLineRaw) {
    ScratchFolder folder;
    const std::string name = "t\n5 200 0 \x1b[2J";
    {
        // From 5 kHz: the way plays from below, so that a warning names the file.
        std::ofstream file(folder.Path() / name);
        file << "5000 90 0\n10000 90 0\n20000 90 0\n";
    }
    const std::string driver = "high=" + (folder.Path() / name).string();
    const auto frd = RunWith(
        WithOrdinaryCorners({"response"}, {"--driver", driver, "--sweep", "--format", "frd"}));
    ASSERT_EQ(frd.status, 0) << frd.err;
    const auto read = acoustic::ReadDriverText(frd.out);
    ASSERT_TRUE(read) << read.error();
    EXPECT_GT(read->frequencies.front(), 5);
    const auto table = RunWith(WithOrdinaryCorners({"response"}, {"--driver", driver}));
    ASSERT_EQ(table.status, 0) << table.err;
    for (const std::string& text : {frd.out, table.out, table.err}) {
        EXPECT_EQ(text.find(name), std::string::npos) << text;
        EXPECT_TRUE(OnlyPrintable(text)) << text;
    }
    EXPECT_NE(table.out.find("t\\n5 200 0 \\x1b[2J"), std::string::npos) << table.out;
    EXPECT_NE(table.err.find("t\\n5 200 0 \\x1b[2J"), std::string::npos) << table.err;
}

// The acoustic figures as CSV say none for a figure that does not exist, as the electrical ones
// do: the tweeter's way has no upper -3 dB point.
TEST(BoundedInput, AcousticCsvSaysNoneForAMissingFigure) {
    ScratchFolder folder;
    const auto tweeter = test_support::WriteFrd(folder.Path(), test_support::Tweeter(), true);
    const auto run = RunWith(WithOrdinaryCorners(
        {"response"}, {"--driver", "high=" + tweeter.string(), "--format", "csv"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\nhigh_upper_3db_hz,none\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(",\n"), std::string::npos) << run.out;
}

// The slope of a file's end octave, however steep (two points barely apart), is written whole
// in the warning, not cut off in its buffer.
TEST(BoundedInput, ASteepSlopeIsWarnedOfWhole) {
    ScratchFolder folder;
    std::ofstream(folder.Path() / "steep.frd") << "5000 -1000\n5000.00000001 1000\n";
    const auto run = RunWith(WithOrdinaryCorners(
        {"response"}, {"--driver", "high=" + (folder.Path() / "steep.frd").string()}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(line.ends_with(" dB/octave")) << line;
        EXPECT_NE(line.find("e+"), std::string::npos) << line; // in significant digits
    }
    EXPECT_TRUE(HasNoNonNumber(run.out)) << run.out;
}

} // namespace
} // namespace crossover::design
