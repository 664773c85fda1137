// The companion program's command line, run in-process: one table of argument cases, good and
// bad, each with its output or message and its exit status. The expected values are the texts
// that the calculator's window shows for 1000 Hz and 300 Hz.

#include "tests/design/InProcessRun.h"
#include "tests/design/ScratchFolder.h"
#include "tests/support/CaseName.h"

#include <algorithm>
#include <clocale>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace crossover::design {
namespace {

using test_support::CaseName;
using test_support::Outcome;
using test_support::PrintTo;
using test_support::RunWith;
using test_support::ScratchFolder;
using test_support::WithOrdinaryCorners;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> With(std::vector<std::string> head, std::vector<std::string> tail = {}) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}
std::vector<std::string> Spice(std::vector<std::string> tail) {
    return WithOrdinaryCorners({"spice"}, tail);
}
std::vector<std::string> Response(std::vector<std::string> tail) {
    return WithOrdinaryCorners({"response"}, tail);
}
std::vector<std::string> Parts(std::vector<std::string> tail) {
    return WithOrdinaryCorners({"parts"}, tail);
}
// Few runs: these cases are about the command line, not the spread.
std::vector<std::string> Tolerance(std::vector<std::string> tail) {
    if (std::find(tail.begin(), tail.end(), "--runs") == tail.end()) {
        tail.insert(tail.end(), {"--runs", "50"});
    }
    return WithOrdinaryCorners({"tolerance"}, tail);
}

// The high-pass rows at 1000 Hz, as the window shows them.
const std::string High1000Csv = "section,frequency_hz,part,unit,value\n"
                                "high,1000,C,uF,.0015915\n"
                                "high,1000,C1,uF,.000796\n"
                                "high,1000,R1,ohms,517660.\n"
                                "high,1000,R2,ohms,40740.\n"
                                "high,1000,R3,ohms,47420.\n";

struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string out;         // the whole of standard output, or a part of it after "..."
    std::string err;         // the one line on standard error, without the newline; or nothing
    const char* fileWritten; // the one file the scratch folder must then hold, or none
};

const CommandCase CommandCases[] = {
    // Frequencies as people write them: every spelling of 1 kHz gives the same rows.
    {"ValuesPlain", {"values", "--high", "1000", "--format", "csv"}, 0, High1000Csv, "", nullptr},
    {"ValuesPrefix", {"values", "--high", "1k", "--format", "csv"}, 0, High1000Csv, "", nullptr},
    {"ValuesPrefixAndUnit",
     {"values", "--high=1kHz", "--format", "csv"},
     0,
     High1000Csv,
     "",
     nullptr},
    {"ValuesExponent", {"values", "--high", "1e3", "--format", "csv"}, 0, High1000Csv, "", nullptr},
    {"ValuesMega", {"values", "--high", ".001M", "--format", "csv"}, 0, High1000Csv, "", nullptr},
    {"ValuesAlignedTable",
     {"values", "--mid-low", "300"},
     0,
     "section  frequency_hz  part  unit  value\n"
     "mid-low           300  C7    uF    .1302567\n"
     "mid-low           300  Rm    ohms    10000.\n"
     "mid-low           300  C8    uF      .11188\n"
     "mid-low           300  C6    uF     .010245\n"
     "mid-low           300  R8    ohms    20000.\n",
     "",
     nullptr},
    // Bad frequencies: one line naming the option and the fault, status 2, nothing written.
    {"EmptyFrequency",
     {"values", "--high", ""},
     2,
     "",
     R"(virir-design: --high: "" is empty)",
     nullptr},
    {"EqualsSignAndNothing",
     {"values", "--high="},
     2,
     "",
     "virir-design: --high: 1 required TEXT missing",
     nullptr},
    {"Letters",
     {"values", "--low", "abc"},
     2,
     "",
     "virir-design: --low: \"abc\" is not a frequency (write it like 2500, 2.5k, 2.5kHz or 1e3)",
     nullptr},
    {"Negative",
     {"values", "--high=-5"},
     2,
     "",
     "virir-design: --high: \"-5\" must be positive",
     nullptr},
    {"Zero",
     {"values", "--mid-high", "0"},
     2,
     "",
     "virir-design: --mid-high: \"0\" must be positive",
     nullptr},
    {"ZeroWithPrefix",
     {"values", "--mid-high", "0.0kHz"},
     2,
     "",
     "virir-design: --mid-high: \"0.0kHz\" must be positive",
     nullptr},
    {"BeyondDouble",
     {"values", "--high", "1e999"},
     2,
     "",
     "virir-design: --high: \"1e999\" is out of range",
     nullptr},
    {"PrefixPushesBeyondDouble",
     {"values", "--high", "1e305M"},
     2,
     "",
     "virir-design: --high: \"1e305M\" is out of range",
     nullptr},
    {"CommaSeparator",
     {"values", "--high", "2,5k"},
     2,
     "",
     "virir-design: --high: \"2,5k\" is not a frequency (write it like 2500, 2.5k, 2.5kHz or 1e3)",
     nullptr},
    {"MilliIsNoPrefix",
     {"values", "--high", "5m"},
     2,
     "",
     "virir-design: --high: \"5m\" is not a frequency (write it like 2500, 2.5k, 2.5kHz or 1e3)",
     nullptr},
    {"NoFrequencyAtAll",
     {"values"},
     2,
     "",
     "virir-design: give at least one of --high, --mid-high, --mid-low, --low",
     nullptr},
    {"MissingRequired",
     {"spice", "--high", "3000", "-o", "@/deck.cir"},
     2,
     "",
     "virir-design: --mid-high is required",
     nullptr},
    {"BadFrequencyWritesNoDeck",
     {"spice", "--high", "3k", "--mid-high", "300", "--mid-low", "3k", "--low=abc", "-o",
      "@/deck.cir"},
     2,
     "",
     "virir-design: --low: \"abc\" is not a frequency (write it like 2500, 2.5k, 2.5kHz or 1e3)",
     nullptr},
    {"UnknownOption",
     {"values", "--hihg", "3000"},
     2,
     "",
     "virir-design: The following arguments were not expected: 3000 --hihg",
     nullptr},
    {"NoSubcommand", {}, 2, "", "virir-design: A subcommand is required", nullptr},
    {"UnknownOpAmp", Response({"--opamp", "lf356"}), 2, "",
     "virir-design: --opamp: lf356 not in {ideal,single-pole}", nullptr},
    {"SweepBackwards", Response({"--from", "100k", "--to", "10"}), 2, "",
     "virir-design: --to: \"10\" must lie above --from \"100k\"", nullptr},
    {"OnePointIsNoSweep", Response({"--sweep", "--points", "1"}), 2, "",
     "virir-design: --points: Value 1 not in range 2 to 1000000", nullptr},
    {"UnwritableFolder", Spice({"-o", "@/no/such/folder/deck.cir"}), 2, "",
     "virir-design: cannot write @/no/such/folder/deck.cir: No such file or directory", nullptr},
    // Good runs of the other commands.
    {"SpiceToFile", Spice({"-o", "@/deck.cir"}), 0, "", "", "deck.cir"},
    {"SpiceToStandardOutput", Spice({"-o", "-"}), 0, "...\nVIN IN 0 AC 1\n", "", nullptr},
    {"SweepCsvColumns", Response({"--sweep", "--points", "3", "--format", "csv"}), 0,
     "...frequency_hz,high_db,high_deg,mid_db,mid_deg,low_db,low_deg,sum_db,sum_deg\n10,", "",
     nullptr},
    // The parts list: E12 capacitors and E96 resistors unless told; the fixed 3 pF of the input
    // stage is an E24 value, the others are in E6 and so in every series.
    {"PartsListsTheInputStageFirst", Parts({}), 0,
     "...section   designator  kind       value    series  tolerance  place\n"
     "input     RIN         resistor    100 k\u03a9  E96           1 %  input from IN to U1_INV\n"
     "input     RFB         resistor    100 k\u03a9  E96           1 %  feedback from U1_INV to "
     "BUF\n"
     "input     CFB         capacitor     3 pF  E24          10 %  feedback from U1_INV to BUF\n"
     "input     U1          op-amp     LF356                       op-amp driving BUF\n"
     "input     RFEED       resistor     150 \u03a9  E96           1 %  feed from HP_FEED to BUF\n",
     "", nullptr},
    {"PartsAscii", Parts({"--ascii", "--resistors", "E24"}), 0,
     "...input     RIN         resistor    100k  E24           5 %  input from IN to U1_INV\n"
     "input     RFB         resistor    100k  E24           5 %  feedback from U1_INV to BUF\n"
     "input     CFB         capacitor     3p  E24          10 %  feedback from U1_INV to BUF\n"
     "input     U1          op-amp     LF356                     op-amp driving BUF\n"
     "input     RFEED       resistor     150  E24           5 %  feed from HP_FEED to BUF\n",
     "", nullptr},
    {"PartsCsvOneRowAPart", Parts({"--format", "csv", "--caps", "e6", "--resistors", "E6"}), 0,
     "...section,designator,kind,value,unit,series,tolerance_percent,place\n"
     "input,RIN,resistor,1e+05,ohm,E6,20,input from IN to U1_INV\n"
     "input,RFB,resistor,1e+05,ohm,E6,20,feedback from U1_INV to BUF\n"
     "input,CFB,capacitor,3e-12,F,E24,20,feedback from U1_INV to BUF\n"
     "input,U1,op-amp,LF356,,,,op-amp driving BUF\n"
     "input,RFEED,resistor,150,ohm,E6,20,feed from HP_FEED to BUF\n",
     "", nullptr},
    {"PartsFiguresAsResponseWritesThem", Parts({}), 0,
     "...\ncorners: high 3000 Hz, mid-high 300 Hz, mid-low 3000 Hz, low 300 Hz; op-amps "
     "single-pole; values fitted from the standard series, E12 (10 %) capacitors and E96 (1 %) "
     "resistors\n\n"
     "output  pass_band_hz",
     "", nullptr},
    {"PartsNeedsAllFour",
     {"parts", "--high", "3k"},
     2,
     "",
     "virir-design: --mid-high is required",
     nullptr},
    {"PartsBadCapacitorSeries", Parts({"--caps", "E7"}), 2, "",
     "virir-design: --caps: no such series: \"E7\" (E6, E12, E24, E48, E96 or E192)", nullptr},
    {"PartsBadResistorSeries", Parts({"--resistors", "E100"}), 2, "",
     "virir-design: --resistors: no such series: \"E100\" (E6, E12, E24, E48, E96 or E192)",
     nullptr},
    {"PartsImpedanceUnknownSection", Parts({"--impedance", "mid=2"}), 2, "",
     "virir-design: --impedance: \"mid=2\" is neither calculator nor SECTION=FACTOR with SECTION "
     "one of high, mid-high, mid-low, low",
     nullptr},
    {"PartsImpedanceNoFactor", Parts({"--impedance", "high=-1"}), 2, "",
     "virir-design: --impedance: \"high=-1\" needs a positive number after the =", nullptr},
    {"PartsRangeOneValue", Parts({"--r-range", "1k"}), 2, "",
     "virir-design: --r-range: \"1k\" is not a range LOWEST-HIGHEST such as 1k-100k", nullptr},
    {"PartsRangeReversed", Parts({"--c-range", "1u-100p"}), 2, "",
     "virir-design: --c-range: \"1u-100p\" must run from a lower to a higher value", nullptr},
    {"PartsRangeBadValue", Parts({"--c-range", "1x-1u"}), 2, "",
     "virir-design: --c-range: \"1x-1u\" is not a value such as 100p, 4.7n, 1u, 100k or 2.2e-9",
     nullptr},
    {"PartsHasNoPrecision", Parts({"--values", "exact"}), 2, "",
     "virir-design: The following arguments were not expected: exact --values", nullptr},
    // Tolerances: the header says what was drawn.
    {"ToleranceHeader", Tolerance({"--r-tol", "0.5", "--c-tol", "2"}), 0,
     "...every resistor uniform within \u00b10.5 %, every capacitor within \u00b12 %, 50 runs, "
     "seed 1\n",
     "", nullptr},
    // Without --r-tol and --c-tol, each kind's series grade; either given overrides its own.
    {"ToleranceGradesOfTheSeries", Tolerance({"--caps", "E24", "--resistors", "E48"}), 0,
     "...every resistor uniform within \u00b12 %, every capacitor within \u00b15 %, 50 runs", "",
     nullptr},
    {"ToleranceGradeOverridden", Tolerance({"--caps", "E6", "--c-tol", "2.5"}), 0,
     "...every resistor uniform within \u00b11 %, every capacitor within \u00b12.5 %, 50 runs", "",
     nullptr},
    {"ToleranceCsvColumns", Tolerance({"--format", "csv"}), 0,
     "...values,figure,nominal,p5,p50,p95,missing\nideal,high_3db_hz,", "", nullptr},
    {"ToleranceNegative", Tolerance({"--r-tol", "-1"}), 2, "",
     "virir-design: --r-tol: \"-1\" must be at least 0 and below 100", nullptr},
    {"ToleranceHundredPercent", Tolerance({"--c-tol", "100"}), 2, "",
     "virir-design: --c-tol: \"100\" must be at least 0 and below 100", nullptr},
    {"ToleranceNotANumber", Tolerance({"--c-tol", "5%"}), 2, "",
     "virir-design: --c-tol: \"5%\" is not a number of percent (write it like 1 or 0.5)", nullptr},
    {"ToleranceInfinite", Tolerance({"--r-tol", "inf"}), 2, "",
     "virir-design: --r-tol: \"inf\" is not a number of percent (write it like 1 or 0.5)", nullptr},
    {"ToleranceNoRuns", Tolerance({"--runs", "0"}), 2, "",
     "virir-design: --runs: \"0\" must lie from 1 to 1000000", nullptr},
    {"ToleranceRunsNotWhole", Tolerance({"--runs", "1.5"}), 2, "",
     "virir-design: --runs: \"1.5\" is not a whole number from 1 to 1000000", nullptr},
    {"ToleranceSeedNotANumber", Tolerance({"--seed", "abc"}), 2, "",
     "virir-design: --seed: \"abc\" is not a whole number from 0 to 18446744073709551615", nullptr},
    {"ToleranceSeedNegative", Tolerance({"--seed", "-3"}), 2, "",
     "virir-design: --seed: \"-3\" is not a whole number from 0 to 18446744073709551615", nullptr},
    {"ToleranceBadSeries", Tolerance({"--caps", "E7"}), 2, "",
     "virir-design: --caps: no such series: \"E7\" (E6, E12, E24, E48, E96 or E192)", nullptr},
    {"Version", {"--version"}, 0, "virir-design 5.0\n", "", nullptr},
    {"HelpOfACommand", {"response", "--help"}, 0, "...--opamp", "", nullptr},
};

class CommandLineTest : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandLineTest, GivesItsOutputOrOneLineAndItsStatus) {
    const CommandCase& c = GetParam();
    ScratchFolder folder;
    const std::string root = folder.Path().string();
    const Outcome run = RunWith(c.arguments, root);
    EXPECT_EQ(run.status, c.status);
    if (c.out.starts_with("...")) {
        EXPECT_NE(run.out.find(c.out.substr(3)), std::string::npos) << run.out;
    } else {
        EXPECT_EQ(run.out, c.out);
    }
    std::string err = c.err;
    if (const auto at = err.find('@'); at != std::string::npos) {
        err.replace(at, 1, root);
    }
    EXPECT_EQ(run.err, err.empty() ? "" : err + "\n");
    const std::vector<std::string> expectedFiles =
        c.fileWritten ? std::vector<std::string>{c.fileWritten} : std::vector<std::string>{};
    EXPECT_EQ(folder.Entries(), expectedFiles);
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineTest, testing::ValuesIn(CommandCases),
                         CaseName<CommandCase>);

// The deck in the file is the deck on standard output: whole, ending in .end.
TEST(CommandLine, DeckFileIsWhole) {
    ScratchFolder folder;
    const std::string root = folder.Path().string();
    const Outcome toFile = RunWith(Spice({"-o", "@/deck.cir"}), root);
    const Outcome toOut = RunWith(Spice({"-o", "-"}), root);
    ASSERT_EQ(toFile.status, 0);
    const std::string deck = ReadFile(folder.Path() / "deck.cir");
    EXPECT_EQ(deck, toOut.out);
    EXPECT_TRUE(deck.ends_with("\n.end\n"));
}

// The sweep's points are log-spaced from --from to --to, and the JSON carries the same numbers
// as the CSV.
TEST(CommandLine, SweepJsonAndCsvAgree) {
    ScratchFolder folder;
    const Outcome json = RunWith(
        Response({"--sweep", "--points", "5", "--format", "json", "--from", "100", "--to", "1M"}),
        folder.Path().string());
    ASSERT_EQ(json.status, 0) << json.err;
    const auto parsed = nlohmann::json::parse(json.out);
    const auto& sweep = parsed.at("sweep");
    ASSERT_EQ(sweep.size(), 5U);
    for (std::size_t i = 0; i < sweep.size(); ++i) {
        EXPECT_NEAR(sweep[i].at("frequency_hz").get<double>(), 100 * std::pow(10.0, i),
                    1e-9 * 100 * std::pow(10.0, i));
    }
    const Outcome csv = RunWith(
        Response({"--sweep", "--points", "5", "--format", "csv", "--from", "100", "--to", "1M"}),
        folder.Path().string());
    std::istringstream lines(csv.out);
    std::string line;
    std::getline(lines, line); // the header
    for (std::size_t i = 0; std::getline(lines, line); ++i) {
        ASSERT_LT(i, sweep.size());
        std::istringstream cells(line);
        std::string cell;
        for (const char* column : {"frequency_hz", "high_db", "high_deg", "mid_db", "mid_deg",
                                   "low_db", "low_deg", "sum_db", "sum_deg"}) {
            std::getline(cells, cell, ',');
            const double value = sweep[i].at(column).get<double>();
            EXPECT_NEAR(std::stod(cell), value, 1e-8 * std::max(1.0, std::abs(value))) << column;
        }
    }
}

// The mid-range output comes out inverted against the other two. A decade inside both of its
// corners the phases of its high-pass (+11.48 degrees, from 1 / B(-0.1 j)) and low-pass
// (-11.48) cancel, leaving the inversion: 180 degrees, less a few tenths for the input stage's
// 3 pF (0.11 degree at 1 kHz) and the 150-ohm feed. The low output a decade below its corner
// is the low-pass alone, -atan(0.1) - atan(0.1 / 0.99) = -11.48 degrees, not inverted.
TEST(CommandLine, MidRangeIsInvertedAgainstTheOthers) {
    ScratchFolder folder;
    const Outcome json =
        RunWith(With({"response", "--high", "10k",     "--mid-high", "100",      "--mid-low", "10k",
                      "--low",    "100",    "--opamp", "ideal",      "--sweep",  "--points",  "3",
                      "--from",   "10",     "--to",    "100k",       "--format", "json"}),
                folder.Path().string());
    ASSERT_EQ(json.status, 0) << json.err;
    const auto sweep = nlohmann::json::parse(json.out).at("sweep");
    const double lowPassDegrees =
        -(std::atan(0.1) + std::atan(0.1 / 0.99)) * 180 / 3.14159265358979323846;
    EXPECT_NEAR(std::abs(sweep.at(1).at("mid_deg").get<double>()), 180.0, 0.5); // at 1 kHz
    EXPECT_NEAR(sweep.at(0).at("low_deg").get<double>(), lowPassDegrees, 0.01); // at 10 Hz
}

// Under a German locale the C library reads and writes a comma; the command line must not.
TEST(CommandLine, PointIsTheSeparatorUnderAGermanLocale) {
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no German locale on this machine";
    }
    ScratchFolder folder;
    const Outcome run =
        RunWith({"values", "--high", "1.0k", "--format", "csv"}, folder.Path().string());
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, High1000Csv);
}

} // namespace
} // namespace crossover::design
