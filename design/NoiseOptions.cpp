/*
 * Reads the source's impedance and the supply rails from typed text, and presents an op-amp's
 * figures as JSON or as a phrase. Both options keep the text as given until Ohms or Volts is
 * called; these strip the unit or the sign, pass the rest to ReadScaled and then check the range.
 * Refusals are UsageErrors that quote the original text through Field, not the stripped one.
 */
#include "design/NoiseOptions.h"

#include "circuit/NoisePhysics.h"
#include "design/MessageText.h"
#include "design/TextTable.h"
#include "design/UsageError.h"

#include <charconv>
#include <cmath>

namespace crossover::design {
namespace {

// A number with an optional k or M, read whole; nothing when it does not read.
std::optional<double> ReadScaled(std::string text) {
    double scale = 1;
    // The suffix is case-sensitive and stands last: "1k" leaves "1" with a scale of 1000. A lone
    // "k" leaves an empty text, which is refused below.
    if (!text.empty() && (text.back() == 'k' || text.back() == 'M')) {
        scale = text.back() == 'k' ? 1e3 : 1e6;
        text.pop_back();
    }
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, fault] = std::from_chars(text.data(), end, value);
    // from_chars skips no blanks and takes no leading plus, and it stops at the first character it
    // cannot use, so "600x" is caught by stop != end. It does read inf and nan, which the last
    // test turns away.
    if (text.empty() || fault != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value * scale;
}

} // namespace

SourceImpedanceOption::SourceImpedanceOption(CLI::App& command) {
    command
        .add_option("--source-impedance", text_,
                    "impedance of the source that drives the input, in ohms (600, 1k)")
        ->capture_default_str();
}

// At most one unit is removed, before the scale is read: "1kohm" becomes "1k" and then 1000. The
// length is counted in bytes, as Ω takes more than one. Zero is accepted and stands for an ideal
// source.
double SourceImpedanceOption::Ohms() const {
    std::string text = text_;
    for (const char* unit : {"ohms", "ohm", "Ω"}) {
        if (text.ends_with(unit)) {
            text.resize(text.size() - std::string_view(unit).size());
            break;
        }
    }
    const std::optional<double> ohms = ReadScaled(text);
    if (!ohms || *ohms < 0) {
        throw UsageError("--source-impedance: \"" + Field(text_) +
                         "\" is not a resistance of at least 0 ohms (write it like 600 or 1k)");
    }
    if (*ohms > circuit::MostSourceOhms) {
        throw UsageError("--source-impedance: \"" + Field(text_) + "\" must be at most " +
                         Significant(circuit::MostSourceOhms, 6) + " ohms");
    }
    return *ohms;
}

RailsOption::RailsOption(CLI::App& command) {
    command.add_option("--rails", text_, "the symmetric supply rails, in volts (±15V, +-12, 18)")
        ->capture_default_str();
}

// "±15V" loses its sign, then its unit, and is read as 15. The sign goes first only as a whole
// prefix, so a plain "-15" stays negative and is refused.
double RailsOption::Volts(const circuit::OpAmpFigures& type) const {
    std::string text = text_;
    for (const char* sign : {"±", "+-", "+/-"}) {
        if (text.starts_with(sign)) {
            text.erase(0, std::string_view(sign).size());
            break;
        }
    }
    if (!text.empty() && (text.back() == 'V' || text.back() == 'v')) {
        text.pop_back();
    }
    const std::optional<double> volts = ReadScaled(text);
    if (!volts || !(*volts > 0)) {
        throw UsageError("--rails: \"" + Field(text_) +
                         "\" is not a supply voltage (write it like ±15V or 15)");
    }
    // Rails equal to the swing loss would leave the output no room. With a loss of 1.5 V, 1.5 is
    // refused and 2 leaves ±0.5 V.
    if (!(*volts > type.swingToRailsVolts)) {
        throw UsageError("--rails: \"" + Field(text_) + "\" must lie above the " +
                         std::string(type.name) + "'s output swing to the rails, " +
                         Significant(type.swingToRailsVolts, 3) + " V");
    }
    return *volts;
}

// idealGain changes the model's name only; the gain and the bandwidth are listed either way.
// DescribeOpAmp differs, leaving both out of its text for ideal gain.
nlohmann::json OpAmpJson(const circuit::OpAmpFigures& type, bool idealGain) {
    nlohmann::json json;
    json["type"] = type.name;
    json["model"] = idealGain ? "ideal" : "single-pole";
    json["open_loop_gain"] = type.openLoopGain;
    json["gain_bandwidth_hz"] = type.gainBandwidthHz;
    json["slew_rate_v_per_us"] = type.slewRateVoltsPerMicrosecond;
    json["voltage_noise_nv_per_rt_hz"] = type.voltageNoiseNanovolts;
    json["flicker_corner_hz"] = type.flickerCornerHz;
    json["current_noise_pa_per_rt_hz"] = type.currentNoisePicoamps;
    json["swing_to_rails_v"] = type.swingToRailsVolts;
    json["output_current_ma"] = type.outputCurrentMilliamps;
    return json;
}

std::string DescribeOpAmp(const circuit::OpAmpFigures& type, bool idealGain) {
    return std::string(type.name) + " (" +
           (idealGain ? std::string("ideal gain")
                      : "A0 " + Significant(type.openLoopGain, 4) + ", GBW " +
                            Significant(type.gainBandwidthHz / 1e6, 4) + " MHz") +
           ", en " + Significant(type.voltageNoiseNanovolts, 4) + " nV/√Hz, 1/f corner " +
           Significant(type.flickerCornerHz, 4) + " Hz, in " +
           Significant(type.currentNoisePicoamps, 4) + " pA/√Hz)";
}

} // namespace crossover::design
