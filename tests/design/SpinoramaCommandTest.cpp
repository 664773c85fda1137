// response --cta2034: pistons written as polar sets, the curves' columns against one another by
// their definitions, the on-axis curve against the response of the on-axis files alone, one curve
// as FRD, and the options that cannot go together refused in one line.

#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/support/InProcessRun.h"
#include "tests/support/ScratchFolder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

namespace crossover::design {
namespace {

using test_support::RunWith;
using test_support::ScratchFolder;
using test_support::WithOrdinaryCorners;

// The pistons' polar sets, written once for the suite.
class SpinoramaCommand : public testing::Test {
protected:
    // Runs once, before the first test of the suite, and the tests share the files it writes. They
    // must leave them as they are: the test that deletes a file writes a set of its own.
    static void SetUpTestSuite() {
        folder_ = new ScratchFolder;
        test_support::WritePistonPolarSet(folder_->Path() / "tweeter", test_support::Tweeter(),
                                          0.013);
        test_support::WritePistonPolarSet(folder_->Path() / "midrange", test_support::MidRange(),
                                          0.045);
        test_support::WritePistonPolarSet(folder_->Path() / "woofer", test_support::Woofer(), 0.11);
    }
    // Folder() may be used only between set-up and this call, since the pointer is not cleared
    // here.
    static void TearDownTestSuite() { delete folder_; }
    static std::string Folder() { return folder_->Path().string(); }

    // Builds the command line that most tests start from, with the words in tail after it. The @
    // in a path stands for the folder handed to RunWith, so these words need Folder() beside them.
    // The midrange has no --position here, which leaves a test free to add one.
    static std::vector<std::string> Polars(std::vector<std::string> tail = {}) {
        std::vector<std::string> words = WithOrdinaryCorners(
            {"response", "--cta2034", "--polar", "high=@/tweeter", "--polar", "mid=@/midrange",
             "--polar", "low=@/woofer", "--position", "high=0,150,0", "--position", "low=0,-200,0",
             "--from", "20", "--to", "20k", "--points-per-decade", "20"});
        words.insert(words.end(), tail.begin(), tail.end());
        return words;
    }

private:
    // Static because the set-up of the suite is static, and because each test runs in a fresh
    // fixture object that couldn't keep the folder for the next one.
    static ScratchFolder* folder_;
};

ScratchFolder* SpinoramaCommand::folder_ = nullptr;

using Table = std::vector<std::map<std::string, double>>;

// Turns CSV text into rows keyed by column name, taking the names from the first line. Cells are
// split at each comma, with no handling of quotes. A cell that isn't a number makes std::stod
// throw, which fails the test. A short row simply lacks its last names, so at() throws when a test
// asks for one. Empty text gives an empty table.
Table ReadCsv(const std::string& csv, std::vector<std::string>* header = nullptr) {
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    std::vector<std::string> names;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) {
        names.push_back(cell);
    }
    if (header != nullptr) {
        *header = names;
    }
    Table rows;
    while (std::getline(lines, line)) {
        std::map<std::string, double> row;
        std::istringstream values(line);
        std::size_t i = 0;
        // Cells beyond the header have no name to go under and are dropped.
        for (std::string cell; std::getline(values, cell, ',') && i < names.size(); ++i) {
            row[names[i]] = std::stod(cell);
        }
        rows.push_back(row);
    }
    return rows;
}

// Curves are averaged as power, not as decibels, so levels are converted before they are weighted:
// 10 dB becomes 10, and -3 dB about 0.5.
double Power(double db) {
    return std::pow(10.0, db / 10);
}

TEST_F(SpinoramaCommand, CsvHasTheCurvesColumnsAndEachFollowsItsDefinition) {
    // The derived curves are recomputed from other columns of the same row, so the test needs no
    // stored reference. Both rules run, because the rule changes how the five bounces combine.
    for (const char* rule : {"pooled", "bounces"}) {
        const auto run =
            RunWith(Polars({"--format", "csv", "--early-reflections", rule}), Folder());
        // Fatal, because the output of a failed run has no table to read.
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> header;
        const Table rows = ReadCsv(run.out, &header);
        EXPECT_EQ(header, (std::vector<std::string>{
                              "frequency_hz", "on_axis_db", "listening_window_db",
                              "early_reflections_db", "sound_power_db", "predicted_in_room_db",
                              "sound_power_di_db", "early_reflections_di_db", "floor_db",
                              "ceiling_db", "front_wall_db", "side_wall_db", "rear_wall_db"}));
        // Three decades of 20 steps make 60 intervals, and so 61 points with both ends.
        ASSERT_EQ(rows.size(), 61u); // 20 Hz to 20 kHz, 20 a decade
        for (const auto& r : rows) {
            const double floor = Power(r.at("floor_db")), ceiling = Power(r.at("ceiling_db")),
                         front = Power(r.at("front_wall_db")), side = Power(r.at("side_wall_db")),
                         rear = Power(r.at("rear_wall_db"));
            // The pooled weights add up to 26, so equal bounces give back their own level. With a
            // side wall of power 2.6 and nothing from the others, pooled gives 10 * 2.6 / 26 = 1
            // and bounces 2.6 / 5 = 0.52.
            const double er =
                std::string(rule) == "pooled"
                    ? (3 * floor + 3 * ceiling + 7 * front + 10 * side + 3 * rear) / 26
                    : (floor + ceiling + front + side + rear) / 5;
            // So tight a limit also asks that the CSV print enough digits, since both sides are
            // computed from printed values.
            EXPECT_NEAR(r.at("early_reflections_db"), 10 * std::log10(er), 1e-7);
            // The three weights add up to 1, so where the three curves lie at one level the
            // prediction lies there too. It uses the early reflections of the rule under test, so
            // it changes with the rule as well.
            const double pir = 0.12 * Power(r.at("listening_window_db")) +
                               0.44 * Power(r.at("early_reflections_db")) +
                               0.44 * Power(r.at("sound_power_db"));
            EXPECT_NEAR(r.at("predicted_in_room_db"), 10 * std::log10(pir), 1e-7);
            // A directivity index is a ratio of powers, which in decibels is a plain difference.
            // Both indices take the listening window as their reference.
            EXPECT_NEAR(r.at("sound_power_di_db"),
                        r.at("listening_window_db") - r.at("sound_power_db"), 1e-7);
            EXPECT_NEAR(r.at("early_reflections_di_db"),
                        r.at("listening_window_db") - r.at("early_reflections_db"), 1e-7);
        }
        // Pistons beam: at 20 kHz the sound power lies well below the listening window.
        EXPECT_GT(rows.back().at("sound_power_di_db"), 5);
        // At 20 Hz the wavelength is about 17 m, far larger than the drivers and their spacing, so
        // the sound goes out nearly alike in all directions and the index lies close to 0 dB.
        EXPECT_LT(std::abs(rows.front().at("early_reflections_di_db")), 0.5);
    }
}

// The on-axis curve is the acoustic sum that response gives with the on-axis files as drivers,
// at the same positions.
TEST_F(SpinoramaCommand, OnAxisIsTheResponseOfTheOnAxisFiles) {
    // The two runs must share corners, positions and sweep, or their rows would not pair up. A
    // change to the base words in Polars has to be made in the plain command below as well.
    const auto spin = RunWith(Polars({"--format", "csv"}), Folder());
    ASSERT_EQ(spin.status, 0) << spin.err;
    const auto plain = RunWith(WithOrdinaryCorners({"response",
                                                    "--sweep",
                                                    "--format",
                                                    "csv",
                                                    "--driver",
                                                    "high=@/tweeter/tweeter hor 0.frd",
                                                    "--driver",
                                                    "mid=@/midrange/midrange hor 0.frd",
                                                    "--driver",
                                                    "low=@/woofer/woofer hor 0.frd",
                                                    "--position",
                                                    "high=0,150,0",
                                                    "--position",
                                                    "low=0,-200,0",
                                                    "--from",
                                                    "20",
                                                    "--to",
                                                    "20k",
                                                    "--points-per-decade",
                                                    "20"}),
                               Folder());
    ASSERT_EQ(plain.status, 0) << plain.err;
    const Table a = ReadCsv(spin.out), b = ReadCsv(plain.out);
    // Fatal, because the loop indexes both tables with the counter of the first.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].at("on_axis_db"), b[i].at("sum_db"), 1e-7) << a[i].at("frequency_hz");
    }
}

TEST_F(SpinoramaCommand, FrdWritesTheCurveAndJsonTheFiguresAndSweep) {
    // The CSV run supplies the reference for the FRD and JSON forms, so the three are checked
    // against one another rather than against stored numbers.
    const auto csv = RunWith(Polars({"--format", "csv"}), Folder());
    const auto frd = RunWith(Polars({"--format", "frd", "--curve", "sound_power"}), Folder());
    ASSERT_EQ(frd.status, 0) << frd.err;
    const Table rows = ReadCsv(csv.out);
    std::istringstream lines(frd.out);
    std::size_t i = 0;
    for (std::string line; std::getline(lines, line);) {
        // Lines that open with an asterisk are comments in an FRD file and carry no point, so they
        // must not advance the row counter.
        if (line.starts_with('*')) {
            continue;
        }
        std::istringstream fields(line);
        double f = 0, level = 0;
        // Frequency and level are the first two fields, and whatever follows them on the line is
        // left unread.
        fields >> f >> level;
        // Stops before rows[i] could run past the end if the FRD holds more points than the CSV.
        ASSERT_LT(i, rows.size());
        EXPECT_NEAR(f, rows[i].at("frequency_hz"), 1e-6 * f);
        EXPECT_NEAR(level, rows[i].at("sound_power_db"), 1e-5);
        ++i;
    }
    // Catches the opposite case, an FRD with fewer points than the CSV, which the loop alone would
    // accept.
    EXPECT_EQ(i, rows.size());

    const auto json = RunWith(Polars({"--format", "json"}), Folder());
    ASSERT_EQ(json.status, 0) << json.err;
    const auto parsed = nlohmann::json::parse(json.out);
    EXPECT_EQ(parsed["early_reflections"], "pooled");
    EXPECT_EQ(parsed["sweep"].size(), rows.size());
    // Point 5 of the sweep is 20 * 10^(5 / 20), about 35.6 Hz. One point inside the sweep shows
    // that the JSON rows follow the same order as the CSV rows.
    EXPECT_NEAR(parsed["sweep"][5]["listening_window_db"].get<double>(),
                rows[5].at("listening_window_db"), 1e-7);
    // The mean of a curve can't lie below its lowest level, whatever the drivers are.
    EXPECT_LE(parsed["figures"]["sound_power"]["lowest_db"].get<double>(),
              parsed["figures"]["sound_power"]["mean_db"].get<double>());

    // With no --format the command prints its table for reading, which must name the rule in force
    // although none was given.
    const auto table = RunWith(Polars(), Folder());
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find("early reflections pooled"), std::string::npos);
    // The space at the end makes the name match as a whole word, so predicted_in_room_db would not
    // do.
    EXPECT_NE(table.out.find("predicted_in_room "), std::string::npos);
}

TEST_F(SpinoramaCommand, RefusesWhatCannotGoTogetherInOneLine) {
    // The extra words follow the valid command of Polars, so each case adds just one reason to
    // refuse it. The text in why must appear in the error message.
    struct Case {
        std::vector<std::string> extra;
        const char* why;
    };
    // Some cases are valid options by themselves and clash with the base command, such as --offset
    // high with its --position high, or --driver mid with its --polar mid. The pattern in the last
    // case names its plane group but leaves the angle group unnamed.
    const Case cases[] = {
        {{"--format", "frd"}, "give --curve NAME"},
        {{"--format", "frd", "--curve", "loudness"}, "--curve: \"loudness\" is no curve"},
        {{"--offset", "high=20mm"}, "--position high and --offset high"},
        {{"--driver", "mid=@/midrange/midrange hor 0.frd"}, "--driver mid and --polar mid"},
        {{"--distance", "0"}, "--distance"},
        {{"--position", "mid=0,1500,0"}, "within half the listener's distance"},
        {{"--position", "mid=0,15"}, "must be X,Y,Z in mm"},
        {{"--polar-names", "(?<plane>h|v)_([0-9]+)"}, "no group (?<angle>"},
    };
    for (const Case& c : cases) {
        const auto run = RunWith(Polars(c.extra), Folder());
        EXPECT_EQ(run.status, 2) << c.why;
        // Nothing may reach standard output on a refusal, so a program reading it can't take part
        // of a result for a whole one.
        EXPECT_EQ(run.out, "") << c.why;
        EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
        // Exactly one line break means that the message is one finished line, with no usage text
        // after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // The rule for early reflections has nothing to act on without the curves off axis, so the
    // message must name the option that is lacking.
    const auto without =
        RunWith(WithOrdinaryCorners({"response", "--early-reflections", "bounces"}));
    EXPECT_EQ(without.status, 2);
    EXPECT_NE(without.err.find("--cta2034"), std::string::npos) << without.err;
}

// The search aimed at the listening window leaves it flatter than the search aimed at the sum on
// axis, which flattens the curve it is given; both report every curve and the indices.
TEST_F(SpinoramaCommand, OptimiseAimsAtTheCurveItIsGiven) {
    // Returns the parsed answer of one search, with just the target and its slope changing between
    // calls. EXPECT is used because an ASSERT can't stand in a lambda that returns a value. If the
    // run failed, parsing its output would throw and end the test.
    const auto optimise = [](const std::string& target, const std::string& slope) {
        const auto run =
            RunWith({"optimise", "--polar",      "high=@/tweeter", "--polar",    "mid=@/midrange",
                     "--polar",  "low=@/woofer", "--level",        "high=-5",    "--level",
                     "mid=-3",   "--position",   "high=0,120,0",   "--position", "low=0,-180,0",
                     "--target", target,         "--target-slope", slope,        "--format",
                     "json"},
                    Folder());
        EXPECT_EQ(run.status, 0) << run.err;
        return nlohmann::json::parse(run.out);
    };
    const auto onAxis = optimise("on-axis", "0");
    const auto window = optimise("listening-window", "0");
    EXPECT_EQ(window["target"], "listening-window");
    const auto span = [](const nlohmann::json& j, const char* curve) {
        return j["curves"][curve]["span_db"].get<double>();
    };
    // Each search must beat the other on its own curve. One comparison alone could also hold for a
    // search that ignored its target and happened to do better on both.
    EXPECT_LT(span(window, "listening_window"), span(onAxis, "listening_window"));
    EXPECT_LT(span(onAxis, "on_axis"), span(window, "on_axis"));
    // The comparison above is relative, so this sets an absolute limit on how uneven the aimed
    // curve may stay.
    EXPECT_LT(span(window, "listening_window"), 0.6);
    for (const char* curve : {"sound_power_di", "early_reflections_di", "predicted_in_room"}) {
        EXPECT_TRUE(window["curves"].contains(curve)) << curve;
    }
    // A PIR aimed at -1 dB an octave falls about so over the band's six and a half octaves.
    const auto pir = optimise("pir", "-1");
    const auto& f = pir["curves"]["predicted_in_room"];
    // At 1 dB an octave over 6.64 octaves, a band of about 100 to 1, the curve falls 6.64 dB. The
    // limits accept a span from 5.14 to 8.14 dB, which a flat result would miss.
    EXPECT_LT(f["span_db"].get<double>(), 6.64 + 1.5);
    EXPECT_GT(f["span_db"].get<double>(), 6.64 - 1.5);

    // On-axis files alone can't give a curve off axis, so the target is refused before any search
    // rather than replaced by another.
    const auto without =
        RunWith(WithOrdinaryCorners({"optimise", "--driver", "high=@/tweeter/tweeter hor 0.frd",
                                     "--target", "pir"}),
                Folder());
    EXPECT_EQ(without.status, 2);
    EXPECT_NE(without.err.find("--target pir: the curve off axis needs the drivers' polar sets"),
              std::string::npos)
        << without.err;
}

// The answer aimed at the listening window is scored as built, its level changes as gain stages
// after the outputs: its command line, given to response --cta2034, draws the same curves, and
// the listening window's largest deviation there is the answer's objective.
TEST_F(SpinoramaCommand, OptimiseScoresTheStagesAsBuiltOnItsTarget) {
    const auto run =
        RunWith({"optimise", "--polar",          "high=@/tweeter", "--polar",    "mid=@/midrange",
                 "--polar",  "low=@/woofer",     "--level",        "high=-5",    "--level",
                 "mid=-3",   "--position",       "high=0,120,0",   "--position", "low=0,-180,0",
                 "--target", "listening-window", "--objective",    "max",        "--format",
                 "json"},
                Folder());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto answer = nlohmann::json::parse(run.out);
    const std::string line = answer["commands"]["response"];
    // Without a gain stage in the answer the comparison below would still run, but it would say
    // nothing about level changes built as stages.
    ASSERT_NE(line.find("--gain "), std::string::npos) << line;
    std::istringstream in(line);
    std::vector<std::string> words;
    // The line is cut at white space with no regard to quotes, so the paths in it must hold no
    // spaces.
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    // The first word is the program's name, while RunWith takes only the words after it.
    words.erase(words.begin());
    words.insert(words.end(), {"--cta2034", "--format", "json"});
    const auto response = RunWith(words, Folder());
    ASSERT_EQ(response.status, 0) << response.err;
    const auto curves = nlohmann::json::parse(response.out);
    const auto& window = curves["figures"]["listening_window"];
    // Compares the whole JSON objects for equality, with no tolerance: the search must report the
    // very figures that response computes for the circuit as built.
    EXPECT_EQ(curves["figures"], answer["curves"]);
    // The deviation carries a sign, while the objective is its size, hence the absolute value.
    EXPECT_NEAR(std::abs(window["largest_deviation_db"].get<double>()),
                answer["built"]["objective_db"].get<double>(), 0.01);
}

// tolerance spreads the curves off axis over its runs; the nominal design's figures are those
// that response --cta2034 gives, with either early-reflections rule, and the rule changes them.
TEST_F(SpinoramaCommand, ToleranceSpreadsTheCurves) {
    // Both commands take the same drivers and positions, since the nominal figures can agree only
    // for one and the same design.
    const std::vector<std::string> drivers{"--polar",        "high=@/tweeter", "--polar",
                                           "mid=@/midrange", "--polar",        "low=@/woofer",
                                           "--position",     "high=0,120,0"};
    // Keeps the nominal early-reflections span of each rule, for the comparison after the loop.
    std::map<std::string, double> erSpan;
    for (const char* rule : {"pooled", "bounces"}) {
        SCOPED_TRACE(rule);
        std::vector<std::string> tolerance = WithOrdinaryCorners({"tolerance"}, drivers);
        tolerance.insert(tolerance.end(),
                         {"--runs", "40", "--format", "json", "--early-reflections", rule});
        const auto spread = RunWith(tolerance, Folder());
        ASSERT_EQ(spread.status, 0) << spread.err;
        std::vector<std::string> response = WithOrdinaryCorners({"response", "--cta2034"}, drivers);
        // The sweep spans just one octave, yet the figures must equal those of tolerance, which is
        // given no range. The test thus asks that they not depend on the points swept.
        response.insert(response.end(), {"--format", "json", "--from", "100", "--to", "200",
                                         "--early-reflections", rule});
        const auto curves = RunWith(response, Folder());
        ASSERT_EQ(curves.status, 0) << curves.err;
        const auto s = nlohmann::json::parse(spread.out);
        EXPECT_EQ(s["early_reflections"], rule);
        const auto c = nlohmann::json::parse(curves.out)["figures"];
        const auto& ideal = s["crossovers"][0];
        // The position in the list is checked by name, so another order of crossovers fails here
        // and not as a puzzling mismatch of numbers.
        ASSERT_EQ(ideal["values"], "ideal");
        const auto& figures = ideal["figures"];
        // The spread names curve and figure in one key, while response nests them. Each row pairs
        // the two: listening_window_span_db stands against span_db under listening_window.
        for (const auto& [spreadName, curve, figure] :
             {std::tuple{"listening_window_span_db", "listening_window", "span_db"},
              std::tuple{"sound_power_di_mean_db", "sound_power_di", "mean_db"},
              std::tuple{"early_reflections_span_db", "early_reflections", "span_db"},
              std::tuple{"predicted_in_room_span_db", "predicted_in_room", "span_db"},
              std::tuple{"early_reflections_di_mean_db", "early_reflections_di", "mean_db"}}) {
            // The nominal value belongs to the design without any spread, so it is compared almost
            // exactly, not within the scatter of the runs.
            EXPECT_NEAR(figures[spreadName]["nominal"].get<double>(),
                        c[curve][figure].get<double>(), 1e-9)
                << spreadName;
        }
        erSpan[rule] = figures["early_reflections_span_db"]["nominal"].get<double>();
        for (const char* name : {"listening_window_span_db", "early_reflections_span_db",
                                 "sound_power_span_db", "predicted_in_room_span_db",
                                 "sound_power_di_mean_db", "early_reflections_di_mean_db"}) {
            const auto& f = figures[name];
            // Percentiles can't fall as their rank rises. The strict comparison below adds that
            // the runs differ at all: if no part varied, the percentiles would be equal and pass
            // this line alone.
            EXPECT_LE(f["p5"].get<double>(), f["p50"].get<double>()) << name;
            EXPECT_LT(f["p5"].get<double>(), f["p95"].get<double>()) << name;
        }
    }
    // If the rule were accepted and then ignored, both passes would store the same span and the
    // difference would be zero.
    EXPECT_GT(std::abs(erSpan["pooled"] - erSpan["bounces"]), 1e-3);
    const auto without =
        RunWith(WithOrdinaryCorners({"tolerance", "--driver", "high=@/tweeter/tweeter hor 0.frd",
                                     "--early-reflections", "bounces"}),
                Folder());
    EXPECT_EQ(without.status, 2);
    EXPECT_NE(without.err.find("--early-reflections acts on the curves off axis: give --polar"),
              std::string::npos)
        << without.err;
}

// optimise --early-reflections bounces reports the answer's curves as response --cta2034 gives
// them with that rule at the answer (its repeating command line), unlike the pooled ones.
TEST_F(SpinoramaCommand, OptimiseReportsTheEarlyReflectionsOfTheRuleGiven) {
    // The search runs with the rule that is not the default, so an answer that fell back to pooled
    // figures would show.
    const auto run =
        RunWith({"optimise", "--polar", "high=@/tweeter", "--polar", "mid=@/midrange", "--polar",
                 "low=@/woofer", "--position", "high=0,120,0", "--target", "pir", "--target-slope",
                 "-1", "--early-reflections", "bounces", "--format", "json"},
                Folder());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto answer = nlohmann::json::parse(run.out);
    EXPECT_EQ(answer["early_reflections"], "bounces");
    std::vector<std::string> words;
    std::istringstream line(answer["commands"]["response"].get<std::string>());
    for (std::string word; line >> word;) {
        words.push_back(word);
    }
    // Guards the erase below, which needs at least one word to remove.
    ASSERT_GE(words.size(), 2u);
    words.erase(words.begin()); // the program's name
    words.insert(words.end(), {"--cta2034", "--format", "json"});
    // Repeats the answer's own command line with one rule or the other and returns the figures. No
    // folder is passed to RunWith, so the paths in that line must already be complete.
    const auto at = [&](const char* rule) {
        std::vector<std::string> withRule = words;
        withRule.insert(withRule.end(), {"--early-reflections", rule});
        const auto response = RunWith(withRule);
        EXPECT_EQ(response.status, 0) << response.err;
        return nlohmann::json::parse(response.out)["figures"];
    };
    const auto bounces = at("bounces");
    const auto pooled = at("pooled");
    // These are the curves that the rule reaches: the early reflections themselves, the in-room
    // prediction that weights them by 0.44, and the index that subtracts them from the listening
    // window.
    for (const char* curve : {"early_reflections", "predicted_in_room", "early_reflections_di"}) {
        for (const char* figure : {"mean_db", "span_db"}) {
            const double reported = answer["curves"][curve][figure].get<double>();
            // Agreement with one rule would prove little if both gave the same figures. The answer
            // must lie within 1e-6 of bounces and more than 1e-4 from pooled, a hundred times as
            // far.
            EXPECT_NEAR(reported, bounces[curve][figure].get<double>(), 1e-6) << curve << figure;
            EXPECT_GT(std::abs(reported - pooled[curve][figure].get<double>()), 1e-4)
                << curve << figure;
        }
    }
    // The same refusal as tolerance gives: with on-axis files alone there are no reflections for
    // the rule to combine.
    const auto without =
        RunWith(WithOrdinaryCorners({"optimise", "--driver", "high=@/tweeter/tweeter hor 0.frd",
                                     "--early-reflections", "bounces"}),
                Folder());
    EXPECT_EQ(without.status, 2);
    EXPECT_NE(without.err.find("--early-reflections acts on the curves off axis: give --polar"),
              std::string::npos)
        << without.err;
}

TEST_F(SpinoramaCommand, AMissingAngleNamesTheFileExpected) {
    // A set of its own, because the test deletes one of its files and the shared folder must stay
    // whole for the other tests.
    ScratchFolder set;
    test_support::WritePistonPolarSet(set.Path() / "t", test_support::Tweeter(), 0.013);
    std::filesystem::remove(set.Path() / "t" / "tweeter ver 40.frd");
    const auto run = RunWith(WithOrdinaryCorners({"response", "--cta2034", "--polar", "high=@/t"}),
                             set.Path().string());
    EXPECT_EQ(run.status, 2);
    // The two escapes are the degree sign in UTF-8. A hex digit straight after the second would be
    // read as part of it, so the space there matters. The message gives the full path expected,
    // which shows the naming pattern as well as the gap.
    EXPECT_NE(run.err.find("the vertical 40\xC2\xB0 is missing: expected " +
                           (set.Path() / "t" / "tweeter ver 40.frd").string()),
              std::string::npos)
        << run.err;
    // With filling asked for, the same gap no longer stops the command, but it must still be
    // reported.
    const auto filled =
        RunWith(WithOrdinaryCorners({"response", "--cta2034", "--polar", "high=@/t", "--polar-fill",
                                     "interpolate", "--format", "csv"}),
                set.Path().string());
    EXPECT_EQ(filled.status, 0) << filled.err;
    // The warning goes to standard error, which keeps it out of the CSV on standard output. It
    // names the set and the angle, so a filled curve can be told from a measured one.
    EXPECT_NE(filled.err.find("warning: the high polar set"), std::string::npos) << filled.err;
    EXPECT_NE(filled.err.find("40\xC2\xB0 is missing: interpolated"), std::string::npos);
}

} // namespace
} // namespace crossover::design
