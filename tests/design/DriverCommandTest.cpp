// response with drivers: the synthetic drivers written as files, the command's sweep against the
// nodal analysis times the analytic drivers, delays and offsets against -360 f t, broken files
// and options refused in one line with nothing written, and the frd format read back.

#include "acoustic/DriverFile.h"
#include "circuit/CrossoverAnalysis.h"
#include "circuit/DesignFigures.h"
#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/support/CaseName.h"
#include "tests/support/InProcessRun.h"
#include "tests/support/ScratchFolder.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>

namespace crossover::design {
namespace {

using circuit::Output;
using test_support::CaseName;
using test_support::PrintTo;
using test_support::RunWith;
using test_support::ScratchFolder;
using test_support::WithOrdinaryCorners;
using test_support::WriteFrd;

// Drives the design command in process through RunWith and judges it by exit status, standard
// output and standard error. Tests write driver files into a scratch folder, add options to the
// crossover corners and run the command, most often response. CSV output becomes rows of numbers
// through ReadSweep, and phases are compared through Wrapped; the results are held against the
// circuit analysis, a closed form or a second run of the command. These corners must stay the ones
// that WithOrdinaryCorners puts on the command line, since the first sweep test builds its own
// analysis from them.
const circuit::SectionFrequencies Ordinary{3000, 300, 3000, 300};

// The csv sweep: one row of the nine columns a point.
std::vector<std::vector<double>> ReadSweep(const std::string& csv) {
    // Column 0 is the frequency; level and phase then alternate for high (1, 2), mid (3, 4), low
    // (5, 6) and the sum (7, 8). The tests index rows by these numbers, so a new column in the
    // sweep shifts them all.
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line); // the header
    std::vector<std::vector<double>> rows;
    while (std::getline(lines, line)) {
        std::vector<double> row;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) {
            // std::stod throws on an empty or non-numeric cell, so a malformed sweep fails the
            // test here instead of yielding a short row.
            row.push_back(std::stod(cell));
        }
        rows.push_back(row);
    }
    return rows;
}

// The three synthetic drivers in a folder, with or without their phase.
class WithDrivers : public testing::Test {
protected:
    // Writes the files anew on each call and returns option words in pairs: "--driver", then
    // "high=" and the path, and so on. The paths point into the fixture's own folder, so they hold
    // for one test only. Without phase the files carry levels alone, which leaves the command to
    // use minimum phase.
    std::vector<std::string> Drivers(bool withPhase) const {
        std::vector<std::string> words;
        const std::array<std::pair<const char*, const test_support::SyntheticDriver*>, 3> ways{
            {{"high", &test_support::Tweeter()},
             {"mid", &test_support::MidRange()},
             {"low", &test_support::Woofer()}}};
        for (const auto& [way, driver] : ways) {
            words.emplace_back("--driver");
            words.push_back(std::string(way) + "=" +
                            test_support::WriteFrd(folder_.Path(), *driver, withPhase).string());
        }
        return words;
    }
    const ScratchFolder& Folder() const { return folder_; }

private:
    ScratchFolder folder_;
};

// Brings a phase difference into -180 to 180 degrees, so that two equal angles written a turn
// apart compare as equal. For example 359.9 becomes -0.1, and 700 becomes -20. Apply it to the
// difference: wrapping each angle first would still leave 179.9 and -179.9 far apart.
double Wrapped(double degrees) {
    return std::remainder(degrees, 360.0);
}

// Multiplies the complex output of each way by the driver's formula at the frequency of the row,
// then compares level and phase. The command works from sampled files and the expectation from
// formulas, so the two agree within a bound and not exactly.
TEST_F(WithDrivers, SweepIsTheNodalAnalysisTimesTheAnalyticDrivers) {
    std::vector<std::string> tail = Drivers(true);
    for (const char* word : {"--sweep", "--format", "csv", "--from", "20", "--to", "20k",
                             "--points-per-decade", "200"}) {
        tail.emplace_back(word);
    }
    const auto run = RunWith(WithOrdinaryCorners({"response"}, tail));
    ASSERT_EQ(run.status, 0) << run.err;
    // A driver file that leaves part of its way uncovered brings a warning on standard error, so
    // an empty text also checks the files' range.
    EXPECT_EQ(run.err, ""); // the drivers cover every way's range
    const circuit::CrossoverAnalysis analysis(
        circuit::NominalValues(Ordinary, circuit::ValuePrecision::Displayed),
        circuit::OpAmpModel::SinglePole);
    // The order high, mid, low must match both the analysis outputs and the CSV columns, because
    // one index w serves all three.
    const std::array<const test_support::SyntheticDriver*, 3> drivers{
        &test_support::Tweeter(), &test_support::MidRange(), &test_support::Woofer()};
    const auto rows = ReadSweep(run.out);
    // From 20 Hz to 20 kHz is three decades: 3 x 200 steps and the end point make 601. The check
    // also keeps the loop below from passing on an empty sweep.
    ASSERT_EQ(rows.size(), 601U);
    double worstDb = 0, worstDeg = 0;
    for (const auto& row : rows) {
        const circuit::OutputResponse electrical = analysis.At(row[0]);
        // The ways are added as complex numbers, so their phases decide how far they reinforce or
        // cancel; adding levels in dB would not give the sum.
        circuit::Complex sum = 0;
        for (std::size_t w = 0; w < 3; ++w) {
            const circuit::Complex expected = electrical.outputs[w] * drivers[w]->At(row[0]);
            sum += expected;
            // For way w the level stands in column 1 + 2w and the phase in 2 + 2w, so the low way
            // (w = 2) uses columns 5 and 6.
            worstDb = std::max(worstDb, std::abs(row[1 + 2 * w] - circuit::LevelDb(expected)));
            worstDeg = std::max(
                worstDeg,
                std::abs(Wrapped(row[2 + 2 * w] - std::arg(expected) * 180 / std::numbers::pi)));
        }
        worstDb = std::max(worstDb, std::abs(row[7] - circuit::LevelDb(sum)));
        worstDeg =
            std::max(worstDeg, std::abs(Wrapped(row[8] - std::arg(sum) * 180 / std::numbers::pi)));
    }
    EXPECT_LT(worstDb, 0.05);
    EXPECT_LT(worstDeg, 0.5);
}

// One spelling of a delay or offset and the time in seconds it must amount to; a negative time
// makes the way earlier.
struct DelayCase {
    const char* name;
    const char* option;
    const char* text;
    double seconds;
};

class DelayCommandTest : public testing::TestWithParam<DelayCase> {};

// Each way's phase turns by exactly -360 f t against the same sweep without the delay; the sum
// changes, the level of the way does not.
TEST_P(DelayCommandTest, TurnsTheWaysPhaseByItsClosedForm) {
    const DelayCase& c = GetParam();
    ScratchFolder folder;
    const std::string tweeter =
        "high=" + test_support::WriteFrd(folder.Path(), test_support::Tweeter(), true).string();
    const std::vector<std::string> sweep{"--driver", tweeter, "--sweep",
                                         "--format", "csv",   "--points-per-decade",
                                         "24",       "--to",  "20k"};
    auto delayedWords = sweep;
    delayedWords.insert(delayedWords.end(), {c.option, c.text});
    // Both runs read the same tweeter file with the same sweep, so the added option is the only
    // cause of a difference between them.
    const auto plain = RunWith(WithOrdinaryCorners({"response"}, sweep));
    const auto delayed = RunWith(WithOrdinaryCorners({"response"}, delayedWords));
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(delayed.status, 0) << delayed.err;
    const auto before = ReadSweep(plain.out);
    const auto after = ReadSweep(delayed.out);
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        const double f = before[i][0];
        EXPECT_NEAR(after[i][1], before[i][1], 1e-6) << f;
        // The delay must turn the phase by -360 f t, so adding 360 f t back leaves zero. With 0.12
        // ms that is 43.2 degrees at 1 kHz but 864 at 20 kHz, more than two turns, hence the
        // wrapping.
        EXPECT_NEAR(Wrapped(after[i][2] - before[i][2] + 360 * f * c.seconds), 0, 1e-5) << f;
        EXPECT_NEAR(after[i][3], before[i][3], 1e-9) << f; // the mid way is untouched
    }
}

// Offsets count as the travel time of sound at 343 m/s: 25 mm gives 0.025 / 343, about 72.9 us,
// and 343 mm gives 1 ms. Several units spell the same time, so a wrong scale factor shows in its
// own case.
const DelayCase DelayCases[] = {
    {"Milliseconds", "--delay", "high=0.12ms", 0.12e-3},
    {"Microseconds", "--delay", "high=120us", 0.12e-3},
    {"Seconds", "--delay", "high=1.2e-4s", 0.12e-3},
    {"Earlier", "--delay", "high=-50us", -50e-6},
    {"Millimetres", "--offset", "high=25mm", 0.025 / 343},
    {"Centimetres", "--offset", "high=2.5cm", 0.025 / 343},
    {"Metres", "--offset", "high=0.025m", 0.025 / 343},
    {"OffsetOfOneMillisecond", "--offset", "high=343mm", 1e-3},
};

// gtest demands parameter names that are unique within the suite and made of letters, digits and
// underscores, which binds the name of each new case.
INSTANTIATE_TEST_SUITE_P(Delays, DelayCommandTest, testing::ValuesIn(DelayCases),
                         CaseName<DelayCase>);

struct RefusalCase {
    const char* name;
    std::vector<std::string> words; // "@" stands for the folder with the drivers
    const char* message;            // a part of the one line on standard error
};

class DriverRefusalTest : public testing::TestWithParam<RefusalCase> {};

// The folder goes to RunWith as the replacement for "@", so the cases can name files whose real
// path is known only at run time. All the broken files are written for every case; each case picks
// the one it needs.
TEST_P(DriverRefusalTest, IsOneLineWithStatusTwoAndNothingWritten) {
    const RefusalCase& c = GetParam();
    ScratchFolder folder;
    // Written without phase, this is the tweeter-level.frd that the cases name.
    test_support::WriteFrd(folder.Path(), test_support::Tweeter(), false);
    std::ofstream(folder.Path() / "falling.frd") << "* a header\n100 80 0\n200 81 0\n150 82 0\n";
    std::ofstream(folder.Path() / "empty.frd") << "* nothing but a header\n";
    std::ofstream(folder.Path() / "loud.frd") << "20 90\n1000 1e308\n";
    auto words = c.words;
    // Asking for a sweep in frd form means that a run wrongly accepted would write to standard
    // output, which the check for empty output would catch.
    words.insert(words.end(), {"--sweep", "--format", "frd"});
    const auto run = RunWith(WithOrdinaryCorners({"response"}, words), folder.Path().string());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("virir-design: ")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
}

// Messages about file contents are matched with name, line number and colon, so the right line
// must be blamed; the others match only a telling fragment. /dev/zero never reaches an end, so
// that case would not finish if the command tried to read it whole.
const RefusalCase RefusalCases[] = {
    {"FallingFrequency", {"--driver", "high=@/falling.frd"}, "falling.frd:4: "},
    {"NoDataLine", {"--driver", "low=@/empty.frd"}, "empty.frd:1: "},
    {"MissingFile", {"--driver", "low=@/none.frd"}, "none.frd: "},
    {"UnknownWay", {"--driver", "bass=@/tweeter-level.frd"}, "--driver"},
    {"WayTwice",
     {"--driver", "high=@/tweeter-level.frd", "--driver", "high=@/tweeter-level.frd"},
     "given twice"},
    {"MeasuredPhaseOfALevelFile",
     {"--driver", "high=@/tweeter-level.frd", "--phase", "high=measured"},
     "has no phase column"},
    {"DelayWithoutUnit", {"--driver", "high=@/tweeter-level.frd", "--delay", "high=5"}, "unit"},
    {"OffsetInFeet", {"--driver", "high=@/tweeter-level.frd", "--offset", "mid=3ft"}, "unit"},
    {"LevelNotANumber", {"--driver", "high=@/tweeter-level.frd", "--level", "low=loud"}, "--level"},
    {"FallingBand", {"--driver", "high=@/tweeter-level.frd", "--band", "10k-100"}, "--band"},
    {"DelayWithoutDriver", {"--delay", "high=1ms"}, "give at least one --driver"},
    {"FolderAsDriver", {"--driver", "high=@"}, "is a folder, not a driver file"},
    {"DeviceAsDriver", {"--driver", "high=/dev/zero"}, "is not a regular file"},
    {"LevelOfAnyDouble", {"--driver", "high=@/loud.frd"}, "loud.frd:2: the level 1e+308 dB"},
};

INSTANTIATE_TEST_SUITE_P(Refusals, DriverRefusalTest, testing::ValuesIn(RefusalCases),
                         CaseName<RefusalCase>);

// A tweeter file from 1 kHz beside a 300 Hz corner: one warning line, and the figures still.
TEST(DriverCommand, WarnsOfAFileThatDoesNotCoverItsWay) {
    ScratchFolder folder;
    std::ofstream file(folder.Path() / "tweeter-1k.frd");
    // Steps of 1/24 octave, a factor of about 1.029, from 1 kHz up. The rows have no phase column.
    for (double f = 1000; f <= 40e3; f *= std::exp2(1 / 24.0)) {
        file << f << ' ' << test_support::Tweeter().LevelDb(f) << '\n';
    }
    // The stream is still in scope when the command runs, so without closing it the last rows
    // could remain in its buffer and the command would read a shortened file.
    file.close();
    const auto run = RunWith({"response", "--high", "300", "--mid-high", "100", "--mid-low", "300",
                              "--low", "100", "--driver", "high=@/tweeter-1k.frd"},
                             folder.Path().string());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.starts_with("virir-design: warning: the high driver ")) << run.err;
    EXPECT_NE(run.err.find("continues"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.out.find("sum as wired"), std::string::npos);
}

// The table says which phase each driver uses, and that a way without a file is flat.
TEST(DriverCommand, TableNamesEachDriversPhase) {
    ScratchFolder folder;
    const auto tweeter = WriteFrd(folder.Path(), test_support::Tweeter(), true);
    const auto mid = WriteFrd(folder.Path(), test_support::MidRange(), false);
    const auto run = RunWith(WithOrdinaryCorners(
        {"response"}, {"--driver", "high=" + tweeter.string(), "--driver", "mid=" + mid.string()}));
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string& expected :
         {"high " + tweeter.string() + " (measured phase)",
          "mid " + mid.string() + " (minimum phase)", std::string("low flat driver")}) {
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << '\n' << run.out;
    }
}

// The json names each driver's file and the phase it uses; a way without one is flat.
TEST_F(WithDrivers, JsonNamesTheFilesAndTheirPhase) {
    // All three files lack a phase column, so asking for minimum phase on high names what the
    // other two ways get by default, and one expectation fits all.
    auto tail = Drivers(false);
    tail.insert(tail.end(), {"--phase", "high=minimum", "--format", "json"});
    const auto run = RunWith(WithOrdinaryCorners({"response"}, tail));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_TRUE(json.at("acoustic").get<bool>());
    for (const char* way : {"high", "mid", "low"}) {
        EXPECT_NE(json.at("drivers").at(way).at("file").get<std::string>().find(".frd"),
                  std::string::npos);
        EXPECT_EQ(json.at("drivers").at(way).at("phase"), "minimum");
    }
    // No --band is among the words, so this pins the default band of the sum, 100 Hz to 10 kHz.
    EXPECT_EQ(json.at("sum").at("band_hz"), nlohmann::json::array({100.0, 10000.0}));
}

// --format frd writes the sum or one way as a file that the driver reader reads back to the
// sweep's own numbers.
TEST_F(WithDrivers, FrdReadsBackAsTheSweep) {
    auto tail = Drivers(true);
    // The words end with a bare --format on purpose: each run below must append its value, csv or
    // frd, before anything else.
    tail.insert(tail.end(), {"--sweep", "--points-per-decade", "12", "--format"});
    auto csvWords = tail;
    csvWords.push_back("csv");
    const auto csv = RunWith(WithOrdinaryCorners({"response"}, csvWords));
    ASSERT_EQ(csv.status, 0) << csv.err;
    const auto rows = ReadSweep(csv.out);
    // The number is the level's column in the CSV sweep; the phase is in the next one, so the sum
    // uses 7 and 8 and the mid way 3 and 4.
    for (const auto& [way, column] : {std::pair{"sum", 7}, std::pair{"mid", 3}}) {
        auto frdWords = tail;
        frdWords.insert(frdWords.end(), {"frd", "--way", way});
        const auto frd = RunWith(WithOrdinaryCorners({"response"}, frdWords));
        ASSERT_EQ(frd.status, 0) << frd.err;
        const auto data = acoustic::ReadDriverText(frd.out);
        ASSERT_TRUE(data) << data.error();
        ASSERT_EQ(data->frequencies.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The tolerance for frequency is relative, 2e-8 Hz at 20 Hz, while levels and phases
            // are held to a fixed 1e-5.
            EXPECT_NEAR(data->frequencies[i], rows[i][0], 1e-9 * rows[i][0]);
            EXPECT_NEAR(data->levelsDb[i], rows[i][column], 1e-5) << way;
            EXPECT_NEAR(Wrapped(data->phasesDeg[i] - rows[i][column + 1]), 0, 1e-5) << way;
        }
    }
}

// Over six hundred decades the levels underflow near 0 Hz and overflow far above the band: the
// file keeps only the points a reader can take, and it reads back.
TEST_F(WithDrivers, FrdOfTheWidestSweepHoldsOnlyNumbers) {
    auto tail = Drivers(true);
    tail.insert(tail.end(), {"--sweep", "--from", "1e-300", "--to", "1e300", "--points-per-decade",
                             "1", "--format", "frd"});
    const auto frd = RunWith(WithOrdinaryCorners({"response"}, tail));
    ASSERT_EQ(frd.status, 0) << frd.err;
    // The search covers the whole output, so a header containing either run of letters, even
    // inside a longer word, would fail too.
    EXPECT_EQ(frd.out.find("inf"), std::string::npos);
    EXPECT_EQ(frd.out.find("nan"), std::string::npos);
    const auto data = acoustic::ReadDriverText(frd.out);
    ASSERT_TRUE(data) << data.error();
    EXPECT_GT(data->frequencies.size(), 20U); // the audio band and beyond, at least
    // Six hundred decades at one point each make 601 points with both ends, so fewer than 601
    // proves that some were left out. The lower bound above guards against dropping nearly
    // everything.
    EXPECT_LT(data->frequencies.size(), 601U);
}

// Without a --driver there is no acoustic sum to reverse a way in, so the option is refused
// instead of being ignored.
TEST(DriverCommand, ToleranceReversesOnlyAnAcousticSum) {
    const auto run =
        RunWith(WithOrdinaryCorners({"tolerance", "--runs", "10", "--reverse", "mid"}));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("--reverse acts on the acoustic sum"), std::string::npos) << run.err;
}

// With drivers the fitted crossover is warned of as without them, and --strict refuses it: the
// ordinary corners' fit takes R5 above --r-range.
TEST_F(WithDrivers, ToleranceWarnsOfTheFitAndStrictRefusesIt) {
    auto tail = Drivers(true);
    tail.insert(tail.end(), {"--runs", "10"});
    const auto electrical = RunWith(WithOrdinaryCorners({"tolerance", "--runs", "10"}));
    ASSERT_EQ(electrical.status, 0) << electrical.err;
    // The warning must exist first; otherwise the comparison of the two error texts below would
    // also hold with both empty.
    ASSERT_NE(electrical.err, "");
    const auto acoustic = RunWith(WithOrdinaryCorners({"tolerance"}, tail));
    ASSERT_EQ(acoustic.status, 0) << acoustic.err;
    // Equality of the whole text also shows that the drivers bring no warning of their own.
    EXPECT_EQ(acoustic.err, electrical.err);
    tail.emplace_back("--strict");
    const auto strict = RunWith(WithOrdinaryCorners({"tolerance"}, tail));
    EXPECT_EQ(strict.status, 2);
    EXPECT_EQ(strict.out, "");
    EXPECT_NE(strict.err.find("--strict refuses it"), std::string::npos) << strict.err;
}

// tolerance spreads the acoustic figures: without tolerances every percentile is the nominal
// figure, and the nominal figures are those of response with the same drivers, and the same
// stages after the outputs when there are some.
TEST_F(WithDrivers, ToleranceSpreadsTheAcousticFigures) {
    const std::vector<std::vector<std::string>> stageCases{
        {}, {"--gain", "mid=-3", "--shelf", "low=150:-6", "--allpass", "high=50us"}};
    for (const auto& stages : stageCases) {
        SCOPED_TRACE(stages.empty() ? "without stages" : "with stages");
        auto drivers = Drivers(true);
        drivers.insert(drivers.end(), {"--level", "high=-2", "--format", "json"});
        drivers.insert(drivers.end(), stages.begin(), stages.end());
        const auto response = RunWith(WithOrdinaryCorners({"response"}, drivers));
        ASSERT_EQ(response.status, 0) << response.err;
        auto tail = drivers;
        // With both tolerances at zero all 20 runs build the same circuit, so the spread must
        // collapse onto the nominal figure.
        tail.insert(tail.end(), {"--runs", "20", "--r-tol", "0", "--c-tol", "0"});
        const auto tolerance = RunWith(WithOrdinaryCorners({"tolerance"}, tail));
        ASSERT_EQ(tolerance.status, 0) << tolerance.err;
        const auto expected = nlohmann::json::parse(response.out);
        const auto spread = nlohmann::json::parse(tolerance.out);
        EXPECT_TRUE(spread.at("acoustic").get<bool>());
        const auto& ideal = spread.at("crossovers").at(0);
        // Entry 0 must be the ideal crossover, the one whose figures are compared with those of
        // response; a change of order stops the test here.
        ASSERT_EQ(ideal.at("values"), "ideal");
        const auto& figures = ideal.at("figures");
        for (const auto& [name, figure] : figures.items()) {
            for (const char* percentile : {"p5", "p50", "p95"}) {
                // Compared for exact equality, since identical runs leave no rounding difference
                // to allow for.
                EXPECT_EQ(figure.at(percentile), figure.at("nominal")) << name << ' ' << percentile;
            }
        }
        const auto& sum = expected.at("sum");
        EXPECT_NEAR(figures.at("sum_mean_db").at("nominal").get<double>(), sum.at("mean_db"), 1e-9);
        EXPECT_NEAR(figures.at("sum_span_db").at("nominal").get<double>(), sum.at("span_db"), 1e-9);
        // The ways are listed high, mid, low, so index 0 is high and index 2 is low. These corner
        // frequencies are held to 1e-6 Hz, the sum figures above to 1e-9 dB.
        EXPECT_NEAR(figures.at("high_lower_3db_hz").at("nominal").get<double>(),
                    expected.at("ways").at(0).at("lower_3db_hz").get<double>(), 1e-6);
        EXPECT_NEAR(figures.at("low_upper_3db_hz").at("nominal").get<double>(),
                    expected.at("ways").at(2).at("upper_3db_hz").get<double>(), 1e-6);
    }
}

} // namespace
} // namespace crossover::design
