#include "designer/CommandFigures.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace crossover::designer {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::array<const char*, 4> ObservedNames{"high", "mid", "low", "sum"};

// A number of the json, or the commands' "none" where it holds null.
FigureCell NumberOrNone(const Json& value) {
    return value.is_number() ? FigureCell::Number(value.get<double>()) : FigureCell::Text("none");
}

// A number of the json, or an empty cell, as the commands leave a figure a row does not have.
FigureCell NumberOrBlank(const Json& object, const char* key) {
    return object.contains(key) && object[key].is_number()
               ? FigureCell::Number(object[key].get<double>())
               : FigureCell::Text("");
}

FigureCell TextOf(const Json& value) {
    return FigureCell::Text(value.is_string() ? value.get<std::string>() : std::string());
}

void AddWarnings(FigureSheet& sheet, const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings) {
        if (std::find(sheet.warnings.begin(), sheet.warnings.end(), warning) ==
            sheet.warnings.end()) {
            sheet.warnings.push_back(warning);
        }
    }
}

void ElectricalResponse(const Json& response, FigureSheet& sheet) {
    FigureTable outputs{"Outputs",
                        "",
                        {{"output", ""},
                         {"pass band", "Hz"},
                         {"gain", "dB"},
                         {"phase", "\u00b0"},
                         {"lower -3 dB", "Hz"},
                         {"upper -3 dB", "Hz"},
                         {"worst deviation", "dB"},
                         {"at", "Hz"}},
                        {},
                        {}};
    for (const Json& o : response["outputs"]) {
        outputs.rows.push_back({TextOf(o["output"]), NumberOrNone(o["pass_band_hz"]),
                                NumberOrNone(o["gain_db"]), NumberOrNone(o["phase_deg"]),
                                NumberOrNone(o["lower_3db_hz"]), NumberOrNone(o["upper_3db_hz"]),
                                NumberOrNone(o["worst_deviation_db"]),
                                NumberOrNone(o["worst_deviation_hz"])});
    }
    outputs.notes.push_back("-3 dB: half the input's power; worst deviation: level minus ideal "
                            "Butterworth, positive when louder");
    for (const Json& o : response["outputs"]) {
        if (o.value("inverted", false) && o["phase_deg"].is_number()) {
            outputs.notes.push_back("note: the " + o["output"].get<std::string>() +
                                    " output is inverted in its pass band (" +
                                    CompactFigure(o["phase_deg"].get<double>()) + "\u00b0 at " +
                                    CompactFigure(o["pass_band_hz"].get<double>()) + " Hz)");
        }
    }
    sheet.tables.push_back(std::move(outputs));

    const Json& sum = response["sum"];
    FigureTable extremes{"Sum",
                         "sum, 20 Hz to 20 kHz",
                         {{"sum", ""},
                          {"lowest", "dB"},
                          {"at", "Hz"},
                          {"highest", "dB"},
                          {"at", "Hz"},
                          {"span", "dB"}},
                         {},
                         {}};
    for (const auto& [key, name] :
         {std::pair{"as_wired", "as wired"}, std::pair{"mid_reversed", "mid reversed"}}) {
        if (!sum.contains(key)) {
            continue;
        }
        const Json& s = sum[key];
        extremes.rows.push_back({FigureCell::Text(name), NumberOrNone(s["lowest_db"]),
                                 NumberOrNone(s["lowest_hz"]), NumberOrNone(s["highest_db"]),
                                 NumberOrNone(s["highest_hz"]), NumberOrNone(s["span_db"])});
    }
    if (sum.contains("flatter") && sum["flatter"].is_string()) {
        extremes.notes.push_back("flatter: " + sum["flatter"].get<std::string>());
    }
    sheet.tables.push_back(std::move(extremes));
}

std::string RangeText(const Json& range) {
    if (!range.is_array() || range.size() != 2 || !range[0].is_number() || !range[1].is_number()) {
        return "none";
    }
    return CompactFigure(range[0].get<double>()) + "-" + CompactFigure(range[1].get<double>());
}

void AcousticResponse(const Json& response, FigureSheet& sheet) {
    FigureTable ways{"Ways",
                     "",
                     {{"way", ""},
                      {"pass band", "Hz"},
                      {"mean", "dB"},
                      {"lower -3 dB", "Hz"},
                      {"upper -3 dB", "Hz"}},
                     {},
                     {}};
    for (const Json& w : response["ways"]) {
        ways.rows.push_back({TextOf(w["output"]), FigureCell::Text(RangeText(w["pass_band_hz"])),
                             NumberOrNone(w["mean_db"]), NumberOrNone(w["lower_3db_hz"]),
                             NumberOrNone(w["upper_3db_hz"])});
    }
    sheet.tables.push_back(std::move(ways));

    const Json& s = response["sum"];
    std::string caption = "sum " + s.value("polarity", std::string());
    if (s.contains("band_hz") && s["band_hz"].is_array() && s["band_hz"].size() == 2) {
        caption += ", " + CompactFigure(s["band_hz"][0].get<double>()) + " Hz to " +
                   CompactFigure(s["band_hz"][1].get<double>()) + " Hz";
    }
    sheet.tables.push_back(
        {"Sum",
         caption,
         {{"mean", "dB"},
          {"lowest", "dB"},
          {"at", "Hz"},
          {"highest", "dB"},
          {"at", "Hz"},
          {"span", "dB"},
          {"largest deviation", "dB"},
          {"at", "Hz"}},
         {{NumberOrNone(s["mean_db"]), NumberOrNone(s["lowest_db"]), NumberOrNone(s["lowest_hz"]),
           NumberOrNone(s["highest_db"]), NumberOrNone(s["highest_hz"]), NumberOrNone(s["span_db"]),
           NumberOrNone(s["largest_deviation_db"]), NumberOrNone(s["largest_deviation_hz"])}},
         {}});
}

// The three largest contributors with their share of the output's noise power, as noise's
// table lists them.
std::string ContributorsText(const Json& output) {
    std::string text;
    const double total = std::pow(output.value("integrated_uv", 0.0), 2);
    for (const Json& c : output["largest_contributors"]) {
        const double share = total > 0 ? 100 * std::pow(c["uv"].get<double>(), 2) / total : 0;
        text += (text.empty() ? "" : ", ") + c["designator"].get<std::string>() + ' ' +
                std::to_string(static_cast<long long>(std::lround(share))) + '%';
    }
    return text;
}

void Noise(const Json& noise, FigureSheet& sheet) {
    FigureTable outputs{"Noise",
                        noise.value("design", std::string()),
                        {{"output", ""},
                         {"20 Hz-20 kHz", "\u00b5V"},
                         {"20 Hz-20 kHz", "dBu"},
                         {"A-weighted", "\u00b5V"},
                         {"A-weighted", "dBu"},
                         {"SNR", "dB"},
                         {"SNR(A)", "dB"},
                         {"largest contributors", ""}},
                        {},
                        {}};
    const Json& all = noise["outputs"];
    for (const char* name : ObservedNames) {
        if (!all.contains(name)) {
            continue;
        }
        const Json& o = all[name];
        outputs.rows.push_back({FigureCell::Text(name), NumberOrNone(o["integrated_uv"]),
                                NumberOrNone(o["integrated_dbu"]), NumberOrNone(o["a_weighted_uv"]),
                                NumberOrNone(o["a_weighted_dbu"]), NumberOrNone(o["snr_db"]),
                                NumberOrNone(o["snr_a_db"]),
                                FigureCell::Text(ContributorsText(o))});
    }
    if (noise.contains("input_level_dbu") && noise["input_level_dbu"].is_number()) {
        outputs.notes.push_back("(signal-to-noise for " +
                                CompactFigure(noise["input_level_dbu"].get<double>()) +
                                " dBu at the input; each output's pass band has unity gain)");
    }
    sheet.tables.push_back(std::move(outputs));
}

void Headroom(const Json& headroom, FigureSheet& sheet) {
    FigureTable nodes{"Headroom",
                      headroom.value("design", std::string()),
                      {{"node", ""},
                       {"driven by", ""},
                       {"largest gain", "dB"},
                       {"at", "Hz"},
                       {"largest output", "mA/V"}},
                      {},
                      {}};
    for (const Json& n : headroom["nodes"]) {
        nodes.rows.push_back({TextOf(n["node"]), TextOf(n["driven_by"]),
                              NumberOrNone(n["largest_gain_db"]), NumberOrNone(n["at_hz"]),
                              NumberOrBlank(n, "largest_output_ma_per_v")});
    }
    // Where it clips first leads, above the nodes it comes from: what the tab is read for.
    const Json& clip = headroom["first_clip"];
    if (clip.is_object() && clip["input_dbu"].is_number()) {
        nodes.caption +=
            "\n" +
            std::string("first to clip: " + clip.value("opamp", std::string()) +
                        ", at an input of " + CompactFigure(clip["input_dbu"].get<double>()) +
                        " dBu, by its output " + clip.value("limit", std::string()));
    }
    const Json& slew = headroom["slew_limit"];
    if (slew.is_object() && slew["frequency_hz"].is_number()) {
        nodes.caption +=
            "\n" + std::string("slew-limited at that level above " +
                               CompactFigure(slew["frequency_hz"].get<double>() / 1e3) + " kHz (" +
                               slew.value("opamp", std::string()) + ")");
    }
    sheet.tables.push_back(std::move(nodes));
}

} // namespace

FigureSheet ResponseSheet(const Json& response, const std::vector<std::string>& warnings) {
    FigureSheet sheet;
    if (response.value("acoustic", false)) {
        AcousticResponse(response, sheet);
    } else {
        ElectricalResponse(response, sheet);
    }
    AddWarnings(sheet, warnings);
    return sheet;
}

FigureSheet NoiseHeadroomSheet(const Json& noise, const std::vector<std::string>& noiseWarnings,
                               const Json& headroom,
                               const std::vector<std::string>& headroomWarnings) {
    FigureSheet sheet;
    if (!noise.is_null()) {
        Noise(noise, sheet);
        AddWarnings(sheet, noiseWarnings);
    }
    if (!headroom.is_null()) {
        Headroom(headroom, sheet);
        AddWarnings(sheet, headroomWarnings);
        if (headroom.contains("warnings") && headroom["warnings"].is_array()) {
            AddWarnings(sheet, headroom["warnings"].get<std::vector<std::string>>());
        }
    }
    return sheet;
}

} // namespace crossover::designer
