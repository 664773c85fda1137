// The companion program's command line, run in-process: one table of argument cases, good and
// bad, each with its output or message and its exit status. The expected values are the texts
// that the calculator's window shows for 1000 Hz and 300 Hz.

#include "design/CommandLineRefusal.h"
#include "tests/support/CaseName.h"
#include "tests/support/InProcessRun.h"
#include "tests/support/ScratchFolder.h"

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
// The fit of the ordinary design at the default series takes the mid-high's feedback resistor
// out of --r-range, so as not to load the shared feed: every fitted run of it says so.
const char* const OrdinaryRangeLeft =
    "virir-design: warning: R5 976 k\u03a9 lies above --r-range 1k-100k: a lower level would "
    "load the shared feed and lose 0.61 dB at 20 kHz on the high output";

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
                                "high,1000,R1,ohm,517660.\n"
                                "high,1000,R2,ohm,40740.\n"
                                "high,1000,R3,ohm,47420.\n";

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
     "mid-low           300  Rm    ohm     10000.\n"
     "mid-low           300  C8    uF      .11188\n"
     "mid-low           300  C6    uF     .010245\n"
     "mid-low           300  R8    ohm     20000.\n",
     "",
     nullptr},
    {"ValuesBlanksSignAndUnitCase",
     {"values", "--high", " +1 KHZ ", "--format", "csv"},
     0,
     High1000Csv,
     "",
     nullptr},
    // Good runs of the other commands.
    {"SpiceToFile", Spice({"-o", "@/deck.cir"}), 0, "", "", "deck.cir"},
    {"SpiceToStandardOutput", Spice({"-o", "-"}), 0, "...\nVIN IN 0 DC 0 AC 1\n", "", nullptr},
    {"SweepCsvColumns", Response({"--sweep", "--points-per-decade", "1", "--format", "csv"}), 0,
     "...frequency_hz,high_db,high_deg,mid_db,mid_deg,low_db,low_deg,sum_db,sum_deg\n10,", "",
     nullptr},
    // The parts list: E12 capacitors and E96 resistors unless told; the fixed 3 pF of the input
    // stage is an E24 value, the others are in E6 and so in every series.
    {"PartsListsTheInputStageFirst", Parts({}), 0,
     "...section   designator  kind       value    series  tolerance  place\n"
     "input     RIN         resistor    100 k\u03a9  E96           1 %  input from IN to U1_INV\n"
     "input     RFB         resistor    100 k\u03a9  E96           1 %  feedback from U1_INV to "
     "BUF\n"
     "input     CFB         capacitor     3 pF  E24           5 %  feedback from U1_INV to BUF\n"
     "input     U1          op-amp     LF356                       op-amp driving BUF\n"
     "input     RFEED       resistor     150 \u03a9  E96           1 %  feed from HP_FEED to BUF\n",
     OrdinaryRangeLeft, nullptr},
    {"PartsAscii", Parts({"--ascii", "--resistors", "E24"}), 0,
     "...input     RIN         resistor    100k  E24           5 %  input from IN to U1_INV\n"
     "input     RFB         resistor    100k  E24           5 %  feedback from U1_INV to BUF\n"
     "input     CFB         capacitor     3p  E24           5 %  feedback from U1_INV to BUF\n"
     "input     U1          op-amp     LF356                     op-amp driving BUF\n"
     "input     RFEED       resistor     150  E24           5 %  feed from HP_FEED to BUF\n",
     "virir-design: warning: R5 430 k\u03a9 lies above --r-range 1k-100k: a lower level would "
     "load the shared feed and lose 0.53 dB at 20 kHz on the high output",
     nullptr},
    {"PartsCsvOneRowAPart", Parts({"--format", "csv", "--caps", "e6", "--resistors", "E6"}), 0,
     "...section,designator,kind,value,unit,type,series,tolerance_percent,place\n"
     "input,RIN,resistor,1e+05,ohm,,E6,20,input from IN to U1_INV\n"
     "input,RFB,resistor,1e+05,ohm,,E6,20,feedback from U1_INV to BUF\n"
     "input,CFB,capacitor,3e-12,F,,E24,5,feedback from U1_INV to BUF\n"
     "input,U1,op-amp,,,LF356,,,op-amp driving BUF\n"
     "input,RFEED,resistor,150,ohm,,E6,20,feed from HP_FEED to BUF\n",
     "virir-design: warning: the built crossover is beyond the fit's goal: the mid output lies "
     "0.47 dB above the calculator's circuit at 165 Hz (the fit's goal: 0.3 dB)",
     nullptr},
    {"PartsFiguresAsResponseWritesThem", Parts({}), 0,
     "...\ncorners: high 3000 Hz, mid-high 300 Hz, mid-low 3000 Hz, low 300 Hz; op-amps "
     "single-pole; values fitted from the standard series, E12 (10 %) capacitors and E96 (1 %) "
     "resistors\n\n"
     "output  pass_band_hz",
     OrdinaryRangeLeft, nullptr},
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
    // Tolerances: the header says what was drawn.
    {"ToleranceHeader", Tolerance({"--r-tol", "0.5", "--c-tol", "2"}), 0,
     "...every resistor uniform within \u00b10.5 %, every capacitor within \u00b12 %, 50 runs, "
     "seed 1\n",
     OrdinaryRangeLeft, nullptr},
    // Without --r-tol and --c-tol, each kind's series grade, a fixed part's the grade of the
    // series that holds it (150 ohms is no E48 value); either given overrides its own.
    {"ToleranceGradesOfTheSeries", Tolerance({"--caps", "E24", "--resistors", "E48"}), 0,
     "...every resistor uniform within \u00b12 %, every capacitor within \u00b15 % (RFEED "
     "\u00b120 %: each the grade of the series that holds it), 50 runs",
     "virir-design: warning: R5 619 k\u03a9 lies above --r-range 1k-100k: a lower level would "
     "load the shared feed and lose 0.25 dB at 20 kHz on the high output",
     nullptr},
    {"ToleranceGradeOverridden", Tolerance({"--caps", "E6", "--c-tol", "2.5"}), 0,
     "...every resistor uniform within \u00b11 %, every capacitor within \u00b12.5 %, 50 runs",
     "virir-design: warning: R5 487 k\u03a9 lies above --r-range 1k-100k: a lower level would "
     "load the shared feed and lose 0.92 dB at 20 kHz on the high output",
     nullptr},
    {"ToleranceCsvColumns", Tolerance({"--format", "csv"}), 0,
     "...values,figure,nominal,p5,p50,p95,missing\nideal,high_3db_hz,", OrdinaryRangeLeft, nullptr},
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

// Command lines that a command refuses, grouped by command: the one line on standard error,
// word for word, status 2, nothing on standard output and no file written. Every line names the
// option or the word at fault in the program's own words.
struct RefusedCase {
    const char* name;
    std::vector<std::string> arguments; // "@" stands for the scratch folder
    std::string message;                // after "virir-design: "
};

const RefusedCase ProgramRefusals[] = {
    {"NoCommand",
     {},
     "give a command first: values, response, spice, parts, tolerance, optimise, noise, "
     "headroom, bom or kicad"},
    {"OptionBeforeTheCommand",
     {"--high", "3k", "values"},
     "--high: options follow the command, as in virir-design values --high"},
    {"MistypedCommand", {"valus", "--high", "3k"}, "no command \"valus\" (did you mean values?)"},
    {"MistypedCommandMissingALetter",
     {"respons"},
     "no command \"respons\" (did you mean response?)"},
    {"NoCommandNearIt",
     {"xyzzy"},
     "no command \"xyzzy\"; the commands are values, response, spice, parts, tolerance, "
     "optimise, noise, headroom, bom or kicad"},
    {"TwoCommands",
     {"values", "--high", "3k", "response"},
     "one command at a time: \"response\" follows values"},
};

const RefusedCase ValuesRefusals[] = {
    {"NoFrequencyAtAll", {"values"}, "give at least one of --high, --mid-high, --mid-low, --low"},
    {"EmptyFrequency", {"values", "--high", ""}, R"(--high: "" is empty)"},
    {"OnlyBlanks", {"values", "--high", "  "}, R"(--high: "  " is empty)"},
    {"EqualsSignAndNothing", {"values", "--high="}, "--high needs a value"},
    {"NoValueAtTheEnd", {"values", "--low"}, "--low needs a value"},
    {"GivenTwice",
     {"values", "--high", "1k", "--high", "2k"},
     "--high is given more than once: give it once"},
    {"Letters",
     {"values", "--low", "abc"},
     R"(--low: "abc" is not a frequency (write it like 2500, 2.5k, 2.5kHz or 1e3))"},
    {"Negative", {"values", "--high=-5"}, R"(--high: "-5" must be positive)"},
    {"NegativeAfterBlanks", {"values", "--high= -5"}, R"(--high: " -5" must be positive)"},
    {"Zero", {"values", "--mid-high", "0"}, R"(--mid-high: "0" must be positive)"},
    {"ZeroWithPrefix",
     {"values", "--mid-high", "0.0kHz"},
     R"(--mid-high: "0.0kHz" must be positive)"},
    {"BeyondDouble", {"values", "--high", "1e999"}, R"(--high: "1e999" is out of range)"},
    {"PrefixPushesBeyondDouble",
     {"values", "--high", "1e305M"},
     R"(--high: "1e305M" is out of range)"},
    {"CommaSeparator",
     {"values", "--high", "2,5k"},
     R"(--high: "2,5k" is not a frequency (write it like 2500, 2.5k, 2.5kHz or 1e3))"},
    {"MilliIsNoPrefix",
     {"values", "--high", "5m"},
     R"(--high: "5m" is not a frequency (write it like 2500, 2.5k, 2.5kHz or 1e3))"},
    {"ControlCharacterShownEscaped",
     {"values", "--high", "3\x1b[2J"},
     R"(--high: "3\x1b[2J" is not a frequency (write it like 2500, 2.5k, 2.5kHz or 1e3))"},
    {"MistypedOption",
     {"values", "--hihg", "3000"},
     "--hihg: values has no such option (did you mean --high?)"},
    {"OptionOfAnotherCommand",
     {"values", "--high", "3k", "--opamp", "ideal"},
     "--opamp: values has no such option"},
    {"StrayWord",
     {"values", "--high", "3k", "4k"},
     "\"4k\": a value with no option before it (values takes its values after their options' "
     "names)"},
    {"UnknownFormat",
     {"values", "--high", "3k", "--format", "xml"},
     R"(--format: "xml" is none of table, csv or json)"},
};

const RefusedCase ResponseRefusals[] = {
    {"MissingCorner",
     {"response", "--high", "3k", "--mid-high", "300", "--low", "300"},
     "--mid-low is required"},
    {"UnknownOpAmp", Response({"--opamp", "lf356"}),
     R"(--opamp: "lf356" is none of ideal or single-pole)"},
    {"OpAmpWithoutAModel", Response({"--opamp"}), "--opamp needs a value"},
    {"UnknownPrecision", Response({"--values", "round"}),
     R"(--values: "round" is none of displayed or exact)"},
    {"ExactBesideStandard", Response({"--standard", "--values", "exact"}),
     "--values chooses how the ideal values are rounded, and --standard replaces them: leave out "
     "--values or --standard"},
    {"SeriesWithoutStandard", Response({"--caps", "E24"}),
     "--caps names a series for --standard to fit from: give --standard too, or leave --caps out"},
    {"BadSeriesWithStandard", Response({"--standard", "--resistors", "E100"}),
     R"(--resistors: no such series: "E100" (E6, E12, E24, E48, E96 or E192))"},
    {"FlagWithAValue", Response({"--standard=maybe"}), "--standard is a flag: give it alone"},
    {"ReverseWithoutSweep", Response({"--reverse", "mid"}),
     "--reverse acts on the sweep only: give --sweep too, or leave --reverse out"},
    {"RangeWithoutSweep", Response({"--from", "100"}),
     "--from acts on the sweep only: give --sweep too, or leave --from out"},
    {"PointsWithoutSweep", Response({"--points-per-decade", "5"}),
     "--points-per-decade acts on the sweep only: give --sweep too, or leave --points-per-decade "
     "out"},
    {"UnknownOutputReversed", Response({"--sweep", "--reverse", "tweeter"}),
     R"(--reverse: "tweeter" is none of high, mid or low)"},
    {"SweepBackwards", Response({"--sweep", "--from", "100k", "--to", "10"}),
     R"(--to: "10" must lie above --from "100k")"},
    {"SweepFromGivenTwice", Response({"--sweep", "--from", "1", "--from", "2"}),
     "--from is given more than once: give it once"},
    {"NoPointsADecade", Response({"--sweep", "--points-per-decade", "0"}),
     R"(--points-per-decade: "0" must lie from 1 to 10000)"},
    {"PointsNotWhole", Response({"--sweep", "--points-per-decade", "abc"}),
     R"(--points-per-decade: "abc" is not a whole number from 1 to 10000)"},
};

const RefusedCase SpiceRefusals[] = {
    {"NoOutput", Spice({}), "--output is required"},
    {"MissingCorner", {"spice", "--high", "3000", "-o", "@/deck.cir"}, "--mid-high is required"},
    {"BadFrequencyWritesNoDeck",
     {"spice", "--high", "3k", "--mid-high", "300", "--mid-low", "3k", "--low=abc", "-o",
      "@/deck.cir"},
     R"(--low: "abc" is not a frequency (write it like 2500, 2.5k, 2.5kHz or 1e3))"},
    {"ExactBesideStandard", Spice({"-o", "@/deck.cir", "--standard", "--values", "exact"}),
     "--values chooses how the ideal values are rounded, and --standard replaces them: leave out "
     "--values or --standard"},
    {"SeriesWithoutStandard", Spice({"-o", "@/deck.cir", "--resistors", "E24"}),
     "--resistors names a series for --standard to fit from: give --standard too, or leave "
     "--resistors out"},
    {"SweepBackwards", Spice({"-o", "@/deck.cir", "--from", "1k", "--to", "1k"}),
     R"(--to: "1k" must lie above --from "1k")"},
    {"UnwritableFolder", Spice({"-o", "@/no/such/folder/deck.cir"}),
     "cannot write @/no/such/folder/deck.cir: No such file or directory"},
    {"NoFormat", Spice({"-o", "-", "--format", "csv"}), "--format: spice has no such option"},
};

const RefusedCase PartsRefusals[] = {
    {"NeedsAllFour", {"parts", "--high", "3k"}, "--mid-high is required"},
    {"BadCapacitorSeries", Parts({"--caps", "E7"}),
     R"(--caps: no such series: "E7" (E6, E12, E24, E48, E96 or E192))"},
    {"BadResistorSeries", Parts({"--resistors", "E100"}),
     R"(--resistors: no such series: "E100" (E6, E12, E24, E48, E96 or E192))"},
    {"HasNoPrecision", Parts({"--values", "exact"}), "--values: parts has no such option"},
    {"HasNoStandardFlag", Parts({"--standard"}), "--standard: parts has no such option"},
    {"FlagWithAValue", Parts({"--ascii=abc"}), "--ascii is a flag: give it alone"},
};

const RefusedCase ToleranceRefusals[] = {
    {"Negative", Tolerance({"--r-tol", "-1"}), R"(--r-tol: "-1" must be at least 0 and below 100)"},
    {"HundredPercent", Tolerance({"--c-tol", "100"}),
     R"(--c-tol: "100" must be at least 0 and below 100)"},
    {"PercentSign", Tolerance({"--c-tol", "5%"}),
     R"(--c-tol: "5%" is not a number of percent (write it like 1 or 0.5))"},
    {"Infinite", Tolerance({"--r-tol", "inf"}),
     R"(--r-tol: "inf" is not a number of percent (write it like 1 or 0.5))"},
    {"NoRuns", Tolerance({"--runs", "0"}), R"(--runs: "0" must lie from 1 to 1000000)"},
    {"RunsNotWhole", Tolerance({"--runs", "1.5"}),
     R"(--runs: "1.5" is not a whole number from 1 to 1000000)"},
    {"SeedNotANumber", Tolerance({"--seed", "abc"}),
     R"(--seed: "abc" is not a whole number from 0 to 18446744073709551615)"},
    {"SeedNegative", Tolerance({"--seed", "-3"}),
     R"(--seed: "-3" is not a whole number from 0 to 18446744073709551615)"},
    {"BadSeries", Tolerance({"--caps", "E7"}),
     R"(--caps: no such series: "E7" (E6, E12, E24, E48, E96 or E192))"},
    {"MistypedOption", Tolerance({"--rtol", "2"}),
     "--rtol: tolerance has no such option (did you mean --r-tol?)"},
};

// Every command that sweeps reads its density as --points-per-decade, with the same bounds and
// the same words; a count of points is no option of any.
const RefusedCase SweepDensityRefusals[] = {
    {"NoisePointsCount", WithOrdinaryCorners({"noise"}, {"--points", "31"}),
     "--points: noise has no such option (did you mean --points-per-decade?)"},
    {"HeadroomPointsCount", WithOrdinaryCorners({"headroom"}, {"--points=301"}),
     "--points: headroom has no such option (did you mean --points-per-decade?)"},
    {"NoiseNoPointsADecade", WithOrdinaryCorners({"noise"}, {"--points-per-decade", "0"}),
     R"(--points-per-decade: "0" must lie from 1 to 10000)"},
    {"HeadroomTooManyADecade", WithOrdinaryCorners({"headroom"}, {"--points-per-decade", "10001"}),
     R"(--points-per-decade: "10001" must lie from 1 to 10000)"},
    {"SpiceTooManyADecade", Spice({"-o", "@/deck.cir", "--points-per-decade", "10001"}),
     R"(--points-per-decade: "10001" must lie from 1 to 10000)"},
    {"HeadroomPointsNotWhole", WithOrdinaryCorners({"headroom"}, {"--points-per-decade", "2.5"}),
     R"(--points-per-decade: "2.5" is not a whole number from 1 to 10000)"},
};

class RefusedCommandLine : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCommandLine, GivesItsOneLineAndStatusTwo) {
    const RefusedCase& c = GetParam();
    ScratchFolder folder;
    const std::string root = folder.Path().string();
    const Outcome run = RunWith(c.arguments, root);
    std::string message = c.message;
    if (const auto at = message.find('@'); at != std::string::npos) {
        message.replace(at, 1, root);
    }
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "virir-design: " + message + "\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Program, RefusedCommandLine, testing::ValuesIn(ProgramRefusals),
                         CaseName<RefusedCase>);
INSTANTIATE_TEST_SUITE_P(Values, RefusedCommandLine, testing::ValuesIn(ValuesRefusals),
                         CaseName<RefusedCase>);
INSTANTIATE_TEST_SUITE_P(Response, RefusedCommandLine, testing::ValuesIn(ResponseRefusals),
                         CaseName<RefusedCase>);
INSTANTIATE_TEST_SUITE_P(Spice, RefusedCommandLine, testing::ValuesIn(SpiceRefusals),
                         CaseName<RefusedCase>);
INSTANTIATE_TEST_SUITE_P(Parts, RefusedCommandLine, testing::ValuesIn(PartsRefusals),
                         CaseName<RefusedCase>);
INSTANTIATE_TEST_SUITE_P(Tolerance, RefusedCommandLine, testing::ValuesIn(ToleranceRefusals),
                         CaseName<RefusedCase>);
INSTANTIATE_TEST_SUITE_P(SweepDensity, RefusedCommandLine, testing::ValuesIn(SweepDensityRefusals),
                         CaseName<RefusedCase>);

// The nearest name is the one a slip of the keys gives; a word far from every name has none.
// A command line that begins with a command's name builds that command's options alone; one
// that also names a second command builds every command's. A command's help is the same both
// ways, its design-file option in it.
TEST(CommandLine, HelpOfACommandIsTheSameWithEveryCommandBuilt) {
    for (const std::string command : {"values", "response", "spice", "parts", "tolerance",
                                      "optimise", "noise", "headroom", "bom", "kicad"}) {
        const std::string other = command == "values" ? "response" : "values";
        const Outcome alone = RunWith({command, "--help"});
        const Outcome withEvery = RunWith({command, "--help", other});
        EXPECT_EQ(alone.status, 0) << command;
        EXPECT_EQ(withEvery.status, 0) << command;
        EXPECT_NE(alone.out.find("--design FILE"), std::string::npos) << alone.out;
        EXPECT_EQ(alone.out, withEvery.out) << command;
    }
}

TEST(CommandLine, NearestNameCountsSlipsOfTheKeys) {
    const std::vector<std::string> names{"values", "response", "spice", "parts", "tolerance"};
    const struct {
        const char* typed;
        const char* nearest;
    } cases[] = {{"valus", "values"},
                 {"vaules", "values"},
                 {"spcie", "spice"},
                 {"PARTS", ""},
                 {"tolerence", "tolerance"},
                 {"x", ""},
                 {"--hihg", ""},
                 {"sp", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(NearestName(c.typed, names), c.nearest) << c.typed;
    }
    EXPECT_EQ(NearestName("--hihg", {"--high", "--low"}), "--high");
    EXPECT_EQ(NearestName("--values", {"--caps", "--ascii"}), "");
    // A name cut short after its first words, when only one name begins with them.
    EXPECT_EQ(NearestName("--points", {"--from", "--points-per-decade"}), "--points-per-decade");
    EXPECT_EQ(NearestName("--mid", {"--mid-high", "--mid-low"}), "");
    EXPECT_EQ(NearestName("--point", {"--points-per-decade"}), "");
}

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
    const Outcome json = RunWith(Response({"--sweep", "--points-per-decade", "1", "--format",
                                           "json", "--from", "100", "--to", "1M"}),
                                 folder.Path().string());
    ASSERT_EQ(json.status, 0) << json.err;
    const auto parsed = nlohmann::json::parse(json.out);
    const auto& sweep = parsed.at("sweep");
    ASSERT_EQ(sweep.size(), 5U);
    for (std::size_t i = 0; i < sweep.size(); ++i) {
        EXPECT_NEAR(sweep[i].at("frequency_hz").get<double>(), 100 * std::pow(10.0, i),
                    1e-9 * 100 * std::pow(10.0, i));
    }
    const Outcome csv = RunWith(Response({"--sweep", "--points-per-decade", "1", "--format", "csv",
                                          "--from", "100", "--to", "1M"}),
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
    const Outcome json = RunWith(With({"response",
                                       "--high",
                                       "10k",
                                       "--mid-high",
                                       "100",
                                       "--mid-low",
                                       "10k",
                                       "--low",
                                       "100",
                                       "--opamp",
                                       "ideal",
                                       "--sweep",
                                       "--points-per-decade",
                                       "1",
                                       "--from",
                                       "10",
                                       "--to",
                                       "100k",
                                       "--format",
                                       "json"}),
                                 folder.Path().string());
    ASSERT_EQ(json.status, 0) << json.err;
    const auto sweep = nlohmann::json::parse(json.out).at("sweep");
    const double lowPassDegrees =
        -(std::atan(0.1) + std::atan(0.1 / 0.99)) * 180 / 3.14159265358979323846;
    EXPECT_NEAR(std::abs(sweep.at(2).at("mid_deg").get<double>()), 180.0, 0.5); // at 1 kHz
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
