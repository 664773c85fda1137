// The noise and headroom commands as a builder runs them: the op-amp types printed back, the
// overrides, the inputs refused, and the figures against hand calculation.

#include "circuit/OpAmpTypes.h"
#include "tests/support/CaseName.h"
#include "tests/support/InProcessRun.h"

#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <numbers>

namespace crossover::test_support {
namespace {

nlohmann::json Json(const std::vector<std::string>& arguments) {
    const Outcome outcome = RunWith(arguments);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return nlohmann::json::parse(outcome.out);
}

// Each row of the table, asked for by its name and by each part number, comes back whole, under
// the name asked for.
TEST(OpAmpTypes, EveryRowIsPrintedBack) {
    for (const circuit::OpAmpFigures& row : circuit::OpAmpTypes) {
        for (const std::string_view name : {row.name, row.singlePart, row.dualPart}) {
            if (name.empty()) {
                continue;
            }
            SCOPED_TRACE(std::string(name));
            const nlohmann::json opamp =
                Json(WithOrdinaryCorners({"noise", "--opamp-type", std::string(name), "--format",
                                          "json", "--points-per-decade", "1"}))["opamp"];
            EXPECT_EQ(opamp["type"], std::string(name));
            EXPECT_EQ(opamp["open_loop_gain"], row.openLoopGain);
            EXPECT_EQ(opamp["gain_bandwidth_hz"], row.gainBandwidthHz);
            EXPECT_EQ(opamp["slew_rate_v_per_us"], row.slewRateVoltsPerMicrosecond);
            EXPECT_EQ(opamp["voltage_noise_nv_per_rt_hz"], row.voltageNoiseNanovolts);
            EXPECT_EQ(opamp["flicker_corner_hz"], row.flickerCornerHz);
            EXPECT_EQ(opamp["current_noise_pa_per_rt_hz"], row.currentNoisePicoamps);
            EXPECT_EQ(opamp["swing_to_rails_v"], row.swingToRailsVolts);
            EXPECT_EQ(opamp["output_current_ma"], row.outputCurrentMilliamps);
        }
    }
}

struct OverrideCase {
    const char* name;
    std::vector<std::string> options;
    const char* field;
    double expected;
};

class OpAmpOverride : public testing::TestWithParam<OverrideCase> {};

TEST_P(OpAmpOverride, ReplacesOneFigure) {
    const OverrideCase& c = GetParam();
    std::vector<std::string> words{"headroom", "--opamp-type", "ne5534", "--format", "json"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    const nlohmann::json opamp = Json(WithOrdinaryCorners(words))["opamp"];
    EXPECT_NEAR(opamp[c.field].get<double>() / c.expected, 1.0, 1e-12);
    EXPECT_EQ(opamp["type"], "NE5534");
}

const OverrideCase OverrideCases[] = {
    {"GainAsARatio", {"--a0", "3e5"}, "open_loop_gain", 3e5},
    {"GainInDecibels", {"--a0", "106dB"}, "open_loop_gain", 199526.231496888},
    {"GainBandwidthWithItsUnit", {"--gbw", "7.5MHz"}, "gain_bandwidth_hz", 7.5e6},
    {"GainBandwidthWithAPrefix", {"--gbw", "5M"}, "gain_bandwidth_hz", 5e6},
    {"VoltageNoise", {"--en", "2.5"}, "voltage_noise_nv_per_rt_hz", 2.5},
    {"CurrentNoise", {"--in", "0.25"}, "current_noise_pa_per_rt_hz", 0.25},
    {"SlewRate", {"--slew", "40"}, "slew_rate_v_per_us", 40},
};

INSTANTIATE_TEST_SUITE_P(Options, OpAmpOverride, testing::ValuesIn(OverrideCases),
                         CaseName<OverrideCase>);

struct RefusalCase {
    const char* name;
    std::vector<std::string> words;
    const char* option; // named by the one-line message
};

class RefusedInput : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedInput, IsOneLineOnStandardErrorWithStatus2) {
    const RefusalCase& c = GetParam();
    const Outcome outcome = RunWith(WithOrdinaryCorners(c.words));
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(outcome.out.empty()) << outcome.out;
    EXPECT_TRUE(outcome.err.starts_with(std::string("virir-design: ") + c.option)) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
}

const RefusalCase RefusalCases[] = {
    {"UnknownOpAmp", {"noise", "--opamp-type", "LF999"}, "--opamp-type"},
    {"UnknownOpAmpInTheDeck", {"spice", "-o", "-", "--opamp-type", "uA741"}, "--opamp-type"},
    {"NegativeVoltageNoise", {"noise", "--en", "-1"}, "--en"},
    {"NegativeCurrentNoise", {"noise", "--in", "-0.1"}, "--in"},
    {"NoiseThatIsNoNumber", {"noise", "--en", "low"}, "--en"},
    {"NegativeFlickerCorner", {"noise", "--flicker-corner", "-10"}, "--flicker-corner"},
    {"GainBelowUnity", {"response", "--a0", "0.5"}, "--a0"},
    {"GainBelowZeroDecibels", {"response", "--a0", "-3dB"}, "--a0"},
    {"NoSlew", {"headroom", "--slew", "0"}, "--slew"},
    {"NegativeSourceImpedance", {"noise", "--source-impedance", "-600"}, "--source-impedance"},
    // The LF356 swings to 2 V from each rail into 2 kOhm: +-2 V rails leave it nothing.
    {"RailsAtTheSwing", {"headroom", "--rails", "±2V"}, "--rails"},
    {"RailsBelowTheSwing", {"headroom", "--opamp-type", "TL071", "--rails", "1.2"}, "--rails"},
    {"RailsThatAreNoVoltage", {"headroom", "--rails", "plenty"}, "--rails"},
};

INSTANTIATE_TEST_SUITE_P(Options, RefusedInput, testing::ValuesIn(RefusalCases),
                         CaseName<RefusalCase>);

// The ordinary design's high output with LF356 parts, A-weighted over 20 Hz - 20 kHz, by hand:
//  - At BUF, the input stage's output: RIN and RFB (100 kOhm each) each give
//    sqrt(4kT 100k) = 40.7 nV/rtHz, U1's en of 12 nV/rtHz has a noise gain of 2: 24 nV/rtHz;
//    together sqrt(2 * 40.7^2 + 24^2) = 62.4 nV/rtHz, passed at unity gain above 3 kHz.
//  - The A-weighted bandwidth from 3 kHz to 20 kHz, summing third-octave bands (width 0.2316 fc)
//    times the weighting in power: 3.15k 961 Hz, 4k 1166, 5k 1299, 6.3k 1426, 8k 1438, 10k 1302,
//    12.5k 1077, 16k 811, 20k (to 20 kHz only) 270: 9750 Hz in all.
//  - So BUF alone gives 62.4 nV * sqrt(9750 Hz) = 6.2 µV: the floor, less 20 % for the
//    slope of the high-pass at its corner: 5 µV.
//  - On top come the high-pass block's own parts: its feedback resistor R1 (172.6 kOhm,
//    53.5 nV/rtHz, at most unity gain to the output: 5.3 µV), and U2's en, whose noise gain
//    is at most 1 + R1 / R3 = 1 + 172.6k / 15.8k = 12 (144 nV/rtHz: 14 µV), and R2, R3, each
//    below R1's. Added as powers: sqrt(6.2^2 + 5.3^2 + 14^2 + 2 * 5.3^2) = 17 µV at most.
TEST(NoiseCommand, OrdinaryDesignIsWhereHandCalculationPutsIt) {
    const nlohmann::json high =
        Json(WithOrdinaryCorners({"noise", "--opamp-type", "LF356", "--format", "json",
                                  "--points-per-decade", "1"}))["outputs"]["high"];
    const double weighted = high["a_weighted_uv"].get<double>();
    EXPECT_GT(weighted, 5.0);
    EXPECT_LT(weighted, 17.0);
    EXPECT_LT(weighted, high["integrated_uv"].get<double>()); // the weighting takes away
    EXPECT_NEAR(high["a_weighted_dbu"].get<double>(),
                20 * std::log10(weighted * 1e-6 / std::sqrt(0.6)), 1e-9);
}

// The input stage has unity gain at every frequency of the band, and every block at most unity
// in its pass band: with an LF356 on +-15 V, the output reaches its 13 V swing for an input of
// 13 V / sqrt(2) rms = 9.19 V = 21.50 dBu; at 13 V peak it slews 12 V/us up to
// 12 V/us / (2 pi 13 V) = 146.9 kHz. On +-12 V: 10 V peak, 19.22 dBu, 191.0 kHz.
struct ClipCase {
    const char* name;
    const char* rails;
    double inputDbu, slewKilohertz;
};

class HeadroomCommand : public testing::TestWithParam<ClipCase> {};

TEST_P(HeadroomCommand, ClipsWhereTheSwingAndTheSlewRateSay) {
    const ClipCase& c = GetParam();
    const nlohmann::json json = Json(WithOrdinaryCorners(
        {"headroom", "--opamp-type", "LF356", "--rails", c.rails, "--format", "json"}));
    EXPECT_NEAR(json["first_clip"]["input_dbu"].get<double>(), c.inputDbu, 0.1);
    EXPECT_NEAR(json["slew_limit"]["frequency_hz"].get<double>() / 1e3, c.slewKilohertz,
                c.slewKilohertz * 0.012);
    EXPECT_TRUE(json["warnings"].empty()) << json["warnings"];
}

const ClipCase ClipCases[] = {
    {"FifteenVoltRails", "±15V", 21.50, 146.9},
    {"TwelveVoltRails", "+-12", 19.22, 191.0},
};

INSTANTIATE_TEST_SUITE_P(Rails, HeadroomCommand, testing::ValuesIn(ClipCases), CaseName<ClipCase>);

} // namespace
} // namespace crossover::test_support
