// The op-amp type named once, on the command line or in a design file, is the part that every
// command names: the parts list's type column, the deck's header, the bill's op-amp line and the
// netlist's packages (each with the part number of its package), noise, headroom and tolerance.
// A package the type does not come in is refused in one line.

#include "circuit/OpAmpTypes.h"
#include "designfile/DesignFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/InProcessRun.h"
#include "tests/support/ScratchFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace crossover::design {
namespace {

using test_support::CaseName;
using test_support::PrintTo;
using test_support::RunWith;
using test_support::WithOrdinaryCorners;

struct CommandCase {
    const char* name;
    std::vector<std::string> words; // the command and its own options, corners to follow
    bool boardPart;                 // names the package's part number rather than the type
};

const CommandCase Commands[] = {
    {"Parts", {"parts"}, false},
    {"PartsJson", {"parts", "--format", "json"}, false},
    {"Spice", {"spice", "-o", "-"}, false},
    {"Noise", {"noise", "--points-per-decade", "1"}, false},
    {"Headroom", {"headroom", "--points-per-decade", "1"}, false},
    {"Tolerance", {"tolerance", "--runs", "20"}, false},
    {"Bom", {"bom"}, true},
    {"Kicad", {"kicad", "-o", "-"}, true},
};

// A dual's part number named: the type the analyses show is that name, and the board, left to
// choose its package, takes the dual. Named as a single: the board takes the single.
struct TypeCase {
    const char* name;
    const char* given;
    const char* shown;     // what the analyses name
    const char* boardPart; // what the bill and netlist name
};

const TypeCase Types[] = {
    {"DualPartNumber", "opa2134", "OPA2134", "OPA2134"},
    {"SinglePartNumber", "OPA134", "OPA134", "OPA134"},
    {"DualOnlyType", "LM4562", "LM4562", "LM4562"},
};

class OpAmpPart : public testing::TestWithParam<std::tuple<CommandCase, TypeCase>> {};

TEST_P(OpAmpPart, IsNamedByEveryCommandFromTheOptionAndTheDesignFile) {
    const auto& [command, type] = GetParam();
    const std::string expected = command.boardPart ? type.boardPart : type.shown;
    // On the command line.
    const auto run = RunWith(WithOrdinaryCorners(command.words, {"--opamp-type", type.given}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(expected), std::string::npos) << run.out.substr(0, 2000);
    EXPECT_EQ(run.out.find("LF356"), std::string::npos) << "the diagram's type stayed";
    // In a design file, the command line giving only the command.
    test_support::ScratchFolder folder;
    designfile::Design design;
    design.corners = {"3000", "300", "3k", "300"};
    design.opAmpType = type.given;
    const auto path = folder.Path() / "design.json";
    std::ofstream(path) << designfile::DesignText(design);
    std::vector<std::string> words = command.words;
    words.insert(words.end(), {"--design", path.string()});
    const auto fromFile = RunWith(words);
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, run.out) << "the file's field is the option";
}

INSTANTIATE_TEST_SUITE_P(Commands, OpAmpPart,
                         testing::Combine(testing::ValuesIn(Commands), testing::ValuesIn(Types)),
                         [](const testing::TestParamInfo<std::tuple<CommandCase, TypeCase>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// Each package asked of each type: the part number the bill lists, or the one-line refusal that
// names the types that do come so.
struct PackageCase {
    const char* name;
    const char* type;
    const char* packages;
    const char* part;    // on the bill's op-amp line; empty when refused
    const char* refusal; // the whole line on standard error
};

const PackageCase Packages[] = {
    {"SingleOnlyAsDual", "LF356", "dual", "",
     "virir-design: --packages dual: LF356 comes only as a single; TL072, NE5532, OPA2134, "
     "LM4562 and OPA1612 come as duals\n"},
    {"DualOnlyAsSingle", "OPA1612", "single", "",
     "virir-design: --packages single: OPA1612 comes only as a dual; LF356, TL071, NE5534 and "
     "OPA134 come as singles\n"},
    {"DualNamedAsSingle", "TL072", "single", "TL071", ""},
    {"SingleNamedAsDual", "opa134", "dual", "OPA2134", ""},
    {"SingleOnlyByDefault", "LF356", "", "LF356", ""},
};

class OpAmpPackages : public testing::TestWithParam<PackageCase> {};

TEST_P(OpAmpPackages, AreThePartNumberOrOneLineNamingTheTypesThatDo) {
    const PackageCase& c = GetParam();
    for (const std::string command : {"bom", "kicad"}) {
        std::vector<std::string> words{command, "--opamp-type", c.type};
        if (*c.packages != '\0') {
            words.insert(words.end(), {"--packages", c.packages});
        }
        const std::vector<std::string> tail = command == "bom"
                                                  ? std::vector<std::string>{"--format", "csv"}
                                                  : std::vector<std::string>{"-o", "-"};
        const auto run = RunWith(WithOrdinaryCorners(words, tail));
        if (*c.part == '\0') {
            EXPECT_EQ(run.status, 2) << command;
            EXPECT_EQ(run.err, c.refusal) << command;
            EXPECT_EQ(run.out, "") << command;
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string quoted = command == "bom" ? std::string(",op-amp,") + c.part + ","
                                                    : std::string("(value \"") + c.part + "\")";
        EXPECT_NE(run.out.find(quoted), std::string::npos) << command << ": " << quoted;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, OpAmpPackages, testing::ValuesIn(Packages), CaseName<PackageCase>);

// Every type's part numbers find their own row, and each row is sold in one package at least:
// the table holds no part that a bill could list and the analyses not model.
TEST(OpAmpTable, EveryPartNumberIsItsRowsAndEveryRowIsSold) {
    for (const circuit::OpAmpFigures& row : circuit::OpAmpTypes) {
        EXPECT_FALSE(row.singlePart.empty() && row.dualPart.empty()) << row.name;
        for (const std::string_view part : {row.singlePart, row.dualPart}) {
            if (!part.empty()) {
                EXPECT_EQ(circuit::FindOpAmpType(part)->name, row.name) << part;
            }
        }
    }
}

} // namespace
} // namespace crossover::design
