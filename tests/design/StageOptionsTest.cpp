// The stage options on the real command line: the order in which a way's stages are built, the
// refusals, and the stages' effect on what response reports.

#include "base/WholeFile.h"
#include "circuit/OpAmpTypes.h"
#include "designfile/DesignFile.h"
#include "tests/support/InProcessRun.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace crossover::test_support {
namespace {

// The deck's header lines that name the stages of the way, in order.
std::vector<std::string> StageLines(const std::string& deck, const std::string& way) {
    std::vector<std::string> lines;
    std::istringstream in(deck);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("*   " + way + " way, ")) {
            lines.push_back(line.substr(line.find(", ") + 2));
        }
    }
    return lines;
}

TEST(StageOptions, EqInTheOrderGivenThenAllpassThenOneGainStage) {
    const Outcome run = RunWith(
        WithOrdinaryCorners({"spice", "-o", "-", "--notch", "mid=1.8k:-6:2", "--gain", "mid=-3",
                             "--shelf", "mid=500:3", "--invert", "mid", "--allpass", "mid=100us",
                             "--notch", "mid=700:2:1", "--shelf", "low=115:-6"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> mid = StageLines(run.out, "mid");
    EXPECT_EQ(mid[0].substr(0, 27), "notch -6 dB at 1800 Hz, Q 2");
    EXPECT_EQ(mid[1].substr(0, 25), "shelf 3 dB above 500 Hz, ");
    EXPECT_EQ(mid[2].substr(0, 25), "notch 2 dB at 700 Hz, Q 1");
    // 3 pi 3 kHz 100 us = 2.8: three sections hold the delay to the mid-range's upper corner.
    ASSERT_EQ(mid.size(), 7U);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(mid[3 + k].substr(0, 31),
                  "all-pass 100 us, section " + std::to_string(k + 1) + " of 3");
    }
    EXPECT_EQ(mid[6].substr(0, 23), "inverting gain -3 dB, f");
    EXPECT_EQ(StageLines(run.out, "low").size(), 1U);
    EXPECT_TRUE(StageLines(run.out, "high").empty());
}

TEST(StageOptions, RefusesInOneLineNamingTheOption) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--gain", "low=6", "--gain", "low=3"}, "--gain: low is given twice"},
        {{"--invert", "mid", "--invert", "mid"}, "--invert: mid is given twice"},
        {{"--gain", "woofer=3"}, "--gain: \"woofer=3\" must name a way"},
        {{"--shelf", "low=115"}, "must be WAY=FREQ:DB"},
        {{"--notch", "mid=1k:-6"}, "must be WAY=FREQ:DB:Q"},
        {{"--notch", "mid=1k:-6:x"}, "where a number belongs"},
        {{"--allpass", "high=100"}, "needs its unit"},
        {{"--allpass", "high=3ms"}, "from 1 us to 2 ms"},
        {{"--allpass", "high=1ms"}, "sections, more than the 32"},
        {{"--gain", "low=13dB"}, "from -20 to +12 dB"},
        {{"--shelf", "low=1m:-6"}, "--shelf"},
    };
    for (const auto& [words, said] : cases) {
        std::vector<std::string> line{"response"};
        line.insert(line.end(), words.begin(), words.end());
        const Outcome run = RunWith(WithOrdinaryCorners(line));
        EXPECT_EQ(run.status, 2) << said;
        EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

// A gain stage of 6 dB on the low way, ideal op-amps: the low output 6 dB louder at every
// point, the other outputs as they were.
TEST(StageOptions, AGainStageRaisesItsWayAlone) {
    const std::vector<std::string> sweep{
        "--sweep", "--format", "csv",  "--opamp", "ideal",
        "--from",  "20",       "--to", "20k",     "--points-per-decade",
        "3"};
    std::vector<std::string> bare{"response"}, raised{"response", "--gain", "low=6"};
    bare.insert(bare.end(), sweep.begin(), sweep.end());
    raised.insert(raised.end(), sweep.begin(), sweep.end());
    const Outcome without = RunWith(WithOrdinaryCorners(bare));
    const Outcome with = RunWith(WithOrdinaryCorners(raised));
    ASSERT_EQ(without.status, 0) << without.err;
    ASSERT_EQ(with.status, 0) << with.err;
    std::istringstream a(without.out), b(with.out);
    std::string lineA, lineB;
    std::getline(a, lineA);
    std::getline(b, lineB);
    int rows = 0;
    while (std::getline(a, lineA) && std::getline(b, lineB)) {
        std::vector<double> x, y;
        std::istringstream fa(lineA), fb(lineB);
        for (std::string field; std::getline(fa, field, ',');) {
            x.push_back(std::stod(field));
        }
        for (std::string field; std::getline(fb, field, ',');) {
            y.push_back(std::stod(field));
        }
        ASSERT_EQ(x.size(), 9U);
        ASSERT_EQ(y.size(), 9U);
        EXPECT_NEAR(y[5] - x[5], 20 * std::log10(std::pow(10.0, 6.0 / 20)), 1e-6); // low_db
        EXPECT_NEAR(y[1], x[1], 1e-6);                                             // high_db
        EXPECT_NEAR(y[3], x[3], 1e-6);                                             // mid_db
        ++rows;
    }
    EXPECT_EQ(rows, 10);
}

designfile::Design WithStages() {
    designfile::Design design;
    design.corners = {"3k", "300", "3k", "300"};
    design.ways[0].stages = {"allpass=40us", "gain=-2"};
    design.ways[1].stages = {"notch=1.8k:-6:2", "invert", "shelf=500:3"};
    design.ways[2].stages = {"shelf=115:-6"};
    return design;
}

// A way's stages in a design file stand for its options in the file's order, and read back as
// written; a way's stage option on the command line replaces that way's stages of the file.
TEST(StageOptions, ADesignFilesStagesAreItsWaysOptionsInOrder) {
    const auto read = designfile::ParseDesign(designfile::DesignText(WithStages()), "f");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, WithStages());
    ScratchFolder folder;
    const std::string path = (folder.Path() / "design.json").string();
    ASSERT_TRUE(base::WriteWholeFile(path, designfile::DesignText(WithStages())));
    const Outcome fromFile = RunWith({"spice", "-o", "-", "--design", path});
    const Outcome typed = RunWith(WithOrdinaryCorners(
        {"spice", "-o", "-"},
        {"--allpass", "high=40us", "--gain", "high=-2", "--notch", "mid=1.8k:-6:2", "--invert",
         "mid", "--shelf", "mid=500:3", "--shelf", "low=115:-6"}));
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, typed.out);
    const Outcome replaced = RunWith({"spice", "-o", "-", "--design", path, "--gain", "mid=4"});
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(StageLines(replaced.out, "mid").size(), 1U);
    EXPECT_EQ(StageLines(replaced.out, "mid")[0].substr(0, 9), "gain 4 dB");
    EXPECT_EQ(StageLines(replaced.out, "high"), StageLines(fromFile.out, "high"));
}

// A way's shelves and notches, mixed in a file, are built in the file's order, as typed in that
// order; no option of the command line carries that order, nor can one be typed for it.
TEST(StageOptions, AFilesMixedShelfAndNotchOrderIsKept) {
    designfile::Design design;
    design.corners = {"3k", "300", "3k", "300"};
    design.ways[1].stages = {"shelf=500:3", "notch=1.8k:-6:2", "shelf=5k:-2", "notch=700:2:1"};
    ScratchFolder folder;
    const std::string path = (folder.Path() / "mixed.json").string();
    ASSERT_TRUE(base::WriteWholeFile(path, designfile::DesignText(design)));
    const Outcome fromFile = RunWith({"spice", "-o", "-", "--design", path});
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    const std::vector<std::string> mid = StageLines(fromFile.out, "mid");
    ASSERT_EQ(mid.size(), 4U);
    EXPECT_EQ(mid[0].substr(0, 25), "shelf 3 dB above 500 Hz, ");
    EXPECT_EQ(mid[1].substr(0, 27), "notch -6 dB at 1800 Hz, Q 2");
    EXPECT_EQ(mid[2].substr(0, 26), "shelf -2 dB above 5000 Hz,");
    EXPECT_EQ(mid[3].substr(0, 25), "notch 2 dB at 700 Hz, Q 1");
    const Outcome typed = RunWith(WithOrdinaryCorners(
        {"spice", "-o", "-"}, {"--shelf", "mid=500:3", "--notch", "mid=1.8k:-6:2", "--shelf",
                               "mid=5k:-2", "--notch", "mid=700:2:1"}));
    EXPECT_EQ(fromFile.out, typed.out);
    for (const std::vector<std::string>& command :
         std::vector<std::vector<std::string>>{{"spice", "-o", "-"}, {"response"}, {"parts"}}) {
        const Outcome plain =
            RunWith(WithOrdinaryCorners(command, {"--shelf", "mid=500:3", "--shelf", "mid=5k:-2"}));
        EXPECT_EQ(plain.status, 0) << plain.err;
        const Outcome hidden =
            RunWith(WithOrdinaryCorners(command, {"--shelf", "mid=500:3", "--shelf", "mid=5k:-2",
                                                  "--design-stage-order=--shelf"}));
        EXPECT_EQ(hidden.status, 2) << command[0];
        EXPECT_NE(hidden.err.find("--design-stage-order"), std::string::npos) << hidden.err;
        EXPECT_EQ(RunWith({command[0], "--help"}).out.find("stage-order"), std::string::npos);
    }
}

// noise and headroom take a design file's stages as typed; without them the file is the
// crossover alone, whose noise is not the staged one's.
TEST(StageOptions, NoiseAndHeadroomTakeADesignFilesStages) {
    ScratchFolder folder;
    const std::string staged = (folder.Path() / "staged.json").string();
    const std::string plain = (folder.Path() / "plain.json").string();
    ASSERT_TRUE(base::WriteWholeFile(staged, designfile::DesignText(WithStages())));
    designfile::Design without = WithStages();
    for (auto& way : without.ways) {
        way.stages.clear();
    }
    ASSERT_TRUE(base::WriteWholeFile(plain, designfile::DesignText(without)));
    const std::vector<std::string> stages{"--allpass", "high=40us",     "--gain",   "high=-2",
                                          "--notch",   "mid=1.8k:-6:2", "--invert", "mid",
                                          "--shelf",   "mid=500:3",     "--shelf",  "low=115:-6"};
    for (const char* command : {"noise", "headroom"}) {
        SCOPED_TRACE(command);
        const Outcome fromFile = RunWith({command, "--design", staged});
        const Outcome typed = RunWith(WithOrdinaryCorners({command}, stages));
        ASSERT_EQ(fromFile.status, 0) << fromFile.err;
        EXPECT_EQ(fromFile.out, typed.out);
        const Outcome read = RunWith({command, "--design", plain});
        EXPECT_EQ(read.status, 0) << read.err;
        EXPECT_NE(read.out, fromFile.out);
    }
}

// A gain stage that boosts a way clips first: its op-amp's output gains the stage's gain over
// the way's own, and it reaches its swing, the rails less what the type keeps from them, at an
// input that much lower, a sine of peak swing / gain.
TEST(StageOptions, HeadroomFindsTheBoostingStageClipsFirst) {
    const Outcome run = RunWith(WithOrdinaryCorners(
        {"headroom", "--format", "json", "--opamp-type", "TL071"}, {"--gain", "low=12"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto found = nlohmann::json::parse(run.out);
    double wayDb = NAN, stageDb = NAN;
    for (const auto& node : found.at("nodes")) {
        if (node.at("node") == "LOW_OUT") {
            wayDb = node.at("largest_gain_db");
        } else if (node.at("driven_by") == "UL1") {
            stageDb = node.at("largest_gain_db");
        }
    }
    EXPECT_NEAR(stageDb - wayDb, 12, 0.01);
    const auto& clip = found.at("first_clip");
    EXPECT_EQ(clip.at("opamp"), "UL1");
    EXPECT_EQ(clip.at("limit"), "swing");
    const double rails = found.at("rails_v");
    const double peak =
        (rails - circuit::FindOpAmpType("TL071")->swingToRailsVolts) / std::pow(10, stageDb / 20);
    EXPECT_NEAR(clip.at("input_dbu").get<double>(),
                20 * std::log10(peak / std::sqrt(2.0) / std::sqrt(0.6)), 1e-6);
}

// The same boosting stage in noise: the low way's noise rises by the stage's gain and by the
// stage's own noise, which adds as power, never less; the other ways, whose outputs the stage
// does not load (an op-amp's output drives it), keep theirs. The noise and the clip both move by
// the gain, so the way's range from its noise to its clip shrinks by the gain at most plus the
// stage's own noise.
TEST(StageOptions, NoiseRisesByTheBoostingStagesGainAndItsOwn) {
    const auto integrated = [](std::vector<std::string> stages) {
        const Outcome run = RunWith(WithOrdinaryCorners(
            {"noise", "--format", "json", "--opamp-type", "TL071", "--points-per-decade", "1"},
            stages));
        EXPECT_EQ(run.status, 0) << run.err;
        std::array<double, 3> uv{};
        const auto found = nlohmann::json::parse(run.out);
        for (std::size_t w = 0; w < uv.size(); ++w) {
            uv[w] = found.at("outputs").at(std::array{"high", "mid", "low"}[w]).at("integrated_uv");
        }
        return uv;
    };
    const std::array<double, 3> plain = integrated({});
    const std::array<double, 3> boosted = integrated({"--gain", "low=12"});
    EXPECT_NEAR(boosted[0] / plain[0], 1, 1e-9);
    EXPECT_NEAR(boosted[1] / plain[1], 1, 1e-9);
    const double riseDb = 20 * std::log10(boosted[2] / plain[2]);
    EXPECT_GT(riseDb, 12 - 1e-6);
    EXPECT_LT(riseDb, 15);
}

TEST(StageOptions, ADesignFilesUnknownStageIsRefused) {
    for (const char* stages :
         {R"(["boost=3"])", R"(["invert=1"])", R"(["gain"])", R"("gain=3")", R"([3])"}) {
        const std::string text = std::string(R"({"virir_design": 1, "corners": {}, "ways": {)") +
                                 R"("high": {}, "mid": {"stages": )" + stages + R"(}, "low": {}}})";
        const auto read = designfile::ParseDesign(text, "f");
        ASSERT_FALSE(read) << stages;
        EXPECT_NE(read.error().find("ways.mid.stages"), std::string::npos) << read.error();
    }
}

} // namespace
} // namespace crossover::test_support
