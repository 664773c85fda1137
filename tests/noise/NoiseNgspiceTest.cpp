// The noise and the headroom that virir-design reports, stages after the outputs included,
// against ngspice's own .noise and .ac analyses of the deck that virir-design writes (spice
// --noise, spice --ac-nodes all), run in batch mode. The program and the simulator meet only
// through their files: the program's json, ngspice's ASCII raw file. Both grids are 20 Hz to 20 kHz
// at 20 points a decade (61 points).

#include "tests/support/CaseName.h"
#include "tests/support/RawFile.h"
#include "tests/support/ScratchFolder.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace crossover::test_support {
namespace {

// Three decades at 20 points each, both ends included: 61 points, the same for ngspice and for
// the program, since both take --points-per-decade to mean the grid of SPICE's ".ac dec".
constexpr int PointsPerDecade = 20;
constexpr int GridPoints = 3 * PointsPerDecade + 1;

// Single quotes keep the shell from splitting a path at spaces or expanding characters in it; the
// path itself must hold no single quote.
std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// Corners stay as typed text, so the program's own run and the deck it writes parse exactly the
// same words.
struct Design {
    const char* high;
    const char* midHigh;
    const char* midLow;
    const char* low;
};

constexpr Design Ordinary{"3k", "300", "3k", "300"};
// Here no two ways share a corner: high is 5k against mid-low's 500, and low 5k against mid-high's
// 80. The other two designs pair them.
constexpr Design Wide{"5k", "80", "500", "5k"};
constexpr Design Extremes{"20k", "20", "20k", "20"};

struct NoiseCase {
    const char* name;
    Design design;
    std::string options; // op-amp type, overrides, --standard
    // In dB, as a limit on the worst point: 0.5 dB allows a density ratio of 10^(0.5/20) = 1.059.
    double densityDb;    // the agreement asked at every point
    // The limit on the one figure for the whole band: 0.2 dB allows a ratio of 1.023.
    double integratedDb;
};

// Only the program's path is quoted. The options go in as they are, so that the shell splits
// "--opamp-type LF356 --standard" into three words.
std::string Command(const std::string& command, const Design& d, const std::string& options) {
    return Quoted(VIRIR_DESIGN_PROGRAM) + " " + command + " --high " + d.high + " --mid-high " +
           d.midHigh + " --mid-low " + d.midLow + " --low " + d.low + " " + options;
}

// A failed command is recorded but does not stop here: parsing its empty or broken file then
// throws, which ends the test. Standard error is not redirected, so the program's message stays in
// the test's output.
nlohmann::json RunJson(const std::string& command, const std::filesystem::path& file) {
    const std::string line = command + " --format json > " + Quoted(file);
    EXPECT_EQ(std::system(line.c_str()), 0) << line;
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// The leading space lets callers append this straight after their options. The program's run and
// the deck both take it, which keeps the two grids equally dense.
std::string Density() {
    return " --points-per-decade " + std::to_string(PointsPerDecade);
}

std::vector<RawPlot> RunNgspice(const std::string& deckCommand, const ScratchFolder& folder) {
    const auto deck = folder.Path() / "crossover.cir";
    const auto raw = folder.Path() / "crossover.raw";
    const std::string write =
        deckCommand + " --from 20 --to 20k" + Density() + " -o " + Quoted(deck);
    if (std::system(write.c_str()) != 0) {
        ADD_FAILURE() << write << " failed";
        return {};
    }
    const std::string run = "SPICE_ASCIIRAWFILE=1 " + std::string(NGSPICE_PROGRAM) + " -b -r " +
                            Quoted(raw) + " " + Quoted(deck) + " > " +
                            Quoted(folder.Path() / "ngspice.log") + " 2>&1";
    if (std::system(run.c_str()) != 0) {
        // What the simulator said, rather than a later failure to read what it left.
        std::ifstream log(folder.Path() / "ngspice.log");
        std::ostringstream said;
        said << log.rdbuf();
        ADD_FAILURE() << run << " failed:\n" << said.str();
        return {};
    }
    return ReadRawPlots(raw);
}

// For amplitude ratios, not powers: 2 gives 6.02 dB. A ratio of 0 gives minus infinity, which a
// search for the largest value passes over.
double Db(double ratio) {
    return 20 * std::log10(ratio);
}

class NoiseAgreesWithNgspice : public testing::TestWithParam<NoiseCase> {};

TEST_P(NoiseAgreesWithNgspice, AtEveryPointAndIntegrated) {
    const NoiseCase& c = GetParam();
    ScratchFolder folder;
    // One run of the program covers all three outputs, while ngspice needs a new deck for each,
    // because a .noise analysis names a single output.
    const nlohmann::json ours =
        RunJson(Command("noise", c.design, c.options + Density()), folder.Path() / "noise.json");
    // The loop below indexes this array by ngspice's point number, and indexing a const json array
    // past its end is undefined, so a wrong size has to stop the test here.
    ASSERT_EQ(ours["density"].size(), static_cast<std::size_t>(GridPoints));
    for (const char* output : {"high", "mid", "low"}) {
        SCOPED_TRACE(output);
        const std::vector<RawPlot> plots =
            RunNgspice(Command("spice", c.design, c.options + " --noise " + output), folder);
        // A noise analysis leaves two plots: the density at each frequency, and the totals over
        // the band as a single point.
        const RawPlot* spectrum = FindPlot(plots, "Noise Spectral Density Curves");
        const RawPlot* total = FindPlot(plots, "Integrated Noise");
        ASSERT_TRUE(spectrum && total);
        ASSERT_EQ(spectrum->points.size(), static_cast<std::size_t>(GridPoints));
        const std::string column = std::string(output) + "_nv_per_rt_hz";
        double worst = 0;
        for (std::size_t i = 0; i < spectrum->points.size(); ++i) {
            const double f = spectrum->At(i, "frequency").real();
            const nlohmann::json& point = ours["density"][i];
            // Points are paired by index, so the frequencies must match first; otherwise a shifted
            // grid would look like a noise error. Dividing makes the tolerance relative, the same
            // at 20 Hz as at 20 kHz.
            ASSERT_NEAR(point["frequency_hz"].get<double>() / f, 1.0, 1e-9);
            // From V/rtHz to the nV/rtHz of the program's column.
            const double spice = spectrum->At(i, "onoise_spectrum").real() * 1e9;
            worst = std::max(worst, std::abs(Db(point[column].get<double>() / spice)));
        }
        EXPECT_LT(worst, c.densityDb);
        // Kept in the test report on a pass too, so that a drift towards the limit can be seen.
        RecordProperty(std::string(output) + "_worst_density_db", std::to_string(worst));
        const double spiceTotal = total->At(0, "v(onoise_total)").real() * 1e6;
        const double ourTotal = ours["outputs"][output]["integrated_uv"].get<double>();
        RecordProperty(std::string(output) + "_integrated_db",
                       std::to_string(std::abs(Db(ourTotal / spiceTotal))));
        EXPECT_LT(std::abs(Db(ourTotal / spiceTotal)), c.integratedDb)
            << ourTotal << " uV against ngspice's " << spiceTotal << " uV";
    }
}

const NoiseCase NoiseCases[] = {
    {"OrdinaryLf356", Ordinary, "--opamp-type LF356", 0.5, 0.2},
    {"OrdinaryNe5534FittedE12E96", Ordinary,
     "--opamp-type NE5534 --standard --caps E12 --resistors E96", 0.5, 0.2},
    {"WideLf356FittedE6E24", Wide, "--opamp-type LF356 --standard --caps E6 --resistors E24", 0.5,
     0.2},
    {"WideOpa1612From600Ohms", Wide, "--opamp-type OPA1612 --source-impedance 600", 0.5, 0.2},
    {"ExtremesNe5534", Extremes, "--opamp-type NE5534", 0.5, 0.2},
    {"ExtremesTl071IdealGainFitted", Extremes, "--opamp-type TL071 --opamp ideal --standard", 0.5,
     0.2},
    // The resistors alone: no op-amp noise, only thermal noise, asked within 0.1 dB.
    {"OrdinaryResistorsAlone", Ordinary, "--en 0 --in 0", 0.1, 0.1},
    {"WideResistorsAloneFitted", Wide, "--en 0 --in 0 --standard", 0.1, 0.1},
    // Every kind of stage after the outputs, whose own resistors and op-amps add their noise and
    // carry the crossover's to the way's last node: a non-inverting, an inverting and a divided
    // gain, a shelf boost and cut, a peak boost and a notch, an all-pass; then a follower and
    // the stages fitted from the series.
    {"OrdinaryNe5534EveryStage", Ordinary,
     "--opamp-type NE5534 --gain high=6 --invert mid --gain low=-6 --shelf high=8k:3 "
     "--shelf low=115:-6 --notch mid=1.8k:4:2 --notch low=80:-6:1 --allpass high=40us",
     0.5, 0.2},
    {"WideLf356StagesFitted", Wide,
     "--opamp-type LF356 --standard --gain low=0 --gain high=-3 --shelf mid=1k:6 "
     "--allpass low=300us --notch mid=200:-10:4",
     0.5, 0.2},
    {"OrdinaryStagesResistorsAlone", Ordinary,
     "--en 0 --in 0 --gain high=12 --invert low --shelf mid=500:-6 --allpass mid=100us", 0.1, 0.1},
};

INSTANTIATE_TEST_SUITE_P(Designs, NoiseAgreesWithNgspice, testing::ValuesIn(NoiseCases),
                         CaseName<NoiseCase>);

struct HeadroomCase {
    const char* name;
    Design design;
    std::string options;
};

class HeadroomAgreesWithNgspice : public testing::TestWithParam<HeadroomCase> {};

// Each op-amp output's largest gain over the grid, as ngspice's AC analysis of every node gives
// it, within 0.05 dB, and the largest current it drives, within 0.5 %.
TEST_P(HeadroomAgreesWithNgspice, LargestGainAtEveryOpAmpOutput) {
    // The node voltages are compared with gains directly, which holds for an AC source of 1 V.
    const HeadroomCase& c = GetParam();
    ScratchFolder folder;
    const nlohmann::json ours = RunJson(Command("headroom", c.design, c.options + Density()),
                                        folder.Path() / "headroom.json");
    const std::vector<RawPlot> plots =
        RunNgspice(Command("spice", c.design, c.options + " --ac-nodes all"), folder);
    const RawPlot* ac = FindPlot(plots, "AC Analysis");
    ASSERT_TRUE(ac);
    ASSERT_EQ(ac->points.size(), static_cast<std::size_t>(GridPoints));
    // Counted because a loop that skipped every node would otherwise pass without comparing
    // anything.
    int opAmps = 0;
    double worst = 0;
    for (const nlohmann::json& node : ours["nodes"]) {
        if (node["driven_by"].get<std::string>().empty()) {
            continue;
        }
        ++opAmps;
        // The raw file's names are in lower case: node U4_INV is looked up as v(u4_inv).
        const std::string name = "v(" + LowerCase(node["node"].get<std::string>()) + ")";
        // Starting from 0 would hide an output whose gain stays below 0 dB throughout.
        double largest = -HUGE_VAL;
        for (std::size_t i = 0; i < ac->points.size(); ++i) {
            largest = std::max(largest, Db(std::abs(ac->At(i, name))));
        }
        EXPECT_NEAR(node["largest_gain_db"].get<double>(), largest, 0.05) << name;
        // The op-amp's output current: the current of its output source in the subcircuit.
        const std::string current =
            "i(e.x" + LowerCase(node["driven_by"].get<std::string>()) + ".eout)";
        // Magnitudes cannot be negative, so 0 is a valid start here. The factor 1e3 turns amperes
        // into the program's mA per volt.
        double largestCurrent = 0;
        for (std::size_t i = 0; i < ac->points.size(); ++i) {
            largestCurrent = std::max(largestCurrent, std::abs(ac->At(i, current)) * 1e3);
        }
        // A ratio, so that the limit is relative: 2.008 against 2.000 mA/V gives 1.004 and passes.
        EXPECT_NEAR(node["largest_output_ma_per_v"].get<double>() / largestCurrent, 1.0, 0.005)
            << current;
        worst = std::max(worst, std::abs(node["largest_gain_db"].get<double>() - largest));
    }
    EXPECT_EQ(opAmps, 5);
    RecordProperty("worst_gain_db", std::to_string(worst));
}

const HeadroomCase HeadroomCases[] = {
    {"OrdinaryLf356", Ordinary, "--opamp-type LF356"},
    {"WideTl071Fitted", Wide, "--opamp-type TL071 --standard"},
    {"ExtremesLm4562", Extremes, "--opamp-type LM4562"},
};

INSTANTIATE_TEST_SUITE_P(Designs, HeadroomAgreesWithNgspice, testing::ValuesIn(HeadroomCases),
                         CaseName<HeadroomCase>);

// The reader of the simulator's files: a file cut off mid-point, or a cell that is not a number,
// is refused with what was read and where; a subnormal value, which std::stod refuses, reads.
TEST(RawFileReader, SaysWhatItReadWhereAFileIsCutOff) {
    ScratchFolder folder;
    const auto raw = folder.Path() / "cut.raw";
    const std::string header = "Plotname: AC Analysis\nFlags: complex\nNo. Variables: 2\n"
                               "No. Points: 2      \nVariables:\n\t0\tfrequency\tfrequency\n"
                               "\t1\tv(out)\tvoltage\nValues:\n";
    const auto write = [&](const std::string& values) { std::ofstream(raw) << header << values; };
    write("0\t1e1,0\n\t1e-310,-2e-320\n1\t2e1,0\n\t0.5,1\n");
    const std::vector<RawPlot> plots = ReadRawPlots(raw);
    ASSERT_EQ(plots.size(), 1U);
    ASSERT_EQ(plots[0].points.size(), 2U);
    EXPECT_EQ(plots[0].At(0, "v(out)"), std::complex<double>(1e-310, -2e-320));
    EXPECT_EQ(plots[0].At(1, "v(out)"), std::complex<double>(0.5, 1));

    const struct {
        const char* values;
        const char* said;
    } faults[] = {
        {"0\t1e1,0\n\t1e-3,0\n1\t2e1,0\n", "point 1 of 2, variable 1: the file ends before it"},
        {"0\t1e1,0\n\t1e-3,0\n1\t2e1,0\n\t0.5,1e-\n", "point 1 of 2, variable 1: \"1e-\""},
        {"0\t1e1,0\n\t,0\n", "point 0 of 2, variable 1: \"\" is not a number"},
        {"0\t1e1,0\n\t1e-3,0\n7\t2e1,0\n", "point 1 of 2: its index reads \"7\""},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.values);
        write(fault.values);
        try {
            ReadRawPlots(raw);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            const std::string said = e.what();
            EXPECT_NE(said.find(raw.string() + ", plot \"AC Analysis\""), std::string::npos)
                << said;
            EXPECT_NE(said.find(fault.said), std::string::npos) << said;
        }
    }
}

} // namespace
} // namespace crossover::test_support
