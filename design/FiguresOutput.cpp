#include "design/FiguresOutput.h"

#include "design/DesignOptions.h"
#include "design/TextTable.h"

namespace crossover::design {
namespace {

std::string ExtremesName(bool midReversed) {
    return midReversed ? "mid reversed" : "as wired";
}

nlohmann::json ExtremesJson(const circuit::LevelExtremes& e) {
    return {{"lowest_db", e.lowestDb},
            {"lowest_hz", e.lowestHz},
            {"highest_db", e.highestDb},
            {"highest_hz", e.highestHz},
            {"span_db", e.SpanDb()}};
}

} // namespace

std::string OptionalHz(const std::optional<double>& hz, int digits) {
    return hz ? Significant(*hz, digits) : "-";
}

nlohmann::json OptionalJson(const std::optional<double>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

void WriteFiguresTable(const circuit::DesignFigures& figures, const std::string& description,
                       std::ostream& out) {
    out << description << "\n\n";
    TextTable outputs({"output", "pass_band_hz", "gain_db", "lower_3db_hz", "upper_3db_hz",
                       "worst_deviation_db", "at_hz"});
    for (const circuit::OutputFigures& o : figures.outputs) {
        outputs.AddRow({std::string(circuit::NameOf(o.output)), Significant(o.passBandHz, 6),
                        Fixed(o.passBandGainDb, 4), OptionalHz(o.lowerCornerHz, 6),
                        OptionalHz(o.upperCornerHz, 6), Fixed(o.worstDeviationDb, 4),
                        Significant(o.worstDeviationHz, 6)});
    }
    outputs.WriteAligned(out);
    out << '\n';
    TextTable sum({"sum_20hz_to_20khz", "lowest_db", "at_hz", "highest_db", "at_hz", "span_db"});
    for (const bool midReversed : {false, true}) {
        const circuit::LevelExtremes& e =
            midReversed ? figures.sum.midReversed : figures.sum.asWired;
        sum.AddRow({ExtremesName(midReversed), Fixed(e.lowestDb, 4), Significant(e.lowestHz, 6),
                    Fixed(e.highestDb, 4), Significant(e.highestHz, 6), Fixed(e.SpanDb(), 4)});
    }
    sum.WriteAligned(out);
    out << "flatter: " << ExtremesName(figures.sum.midReversedIsFlatter) << '\n';
}

void WriteFiguresCsv(const circuit::DesignFigures& figures, std::ostream& out) {
    TextTable table({"figure", "value"});
    const auto add = [&](const std::string& name, const std::optional<double>& value) {
        table.AddRow({name, value ? Significant(*value, 10) : ""});
    };
    for (const circuit::OutputFigures& o : figures.outputs) {
        const std::string name(circuit::NameOf(o.output));
        add(name + "_pass_band_hz", o.passBandHz);
        add(name + "_gain_db", o.passBandGainDb);
        add(name + "_lower_3db_hz", o.lowerCornerHz);
        add(name + "_upper_3db_hz", o.upperCornerHz);
        add(name + "_worst_deviation_db", o.worstDeviationDb);
        add(name + "_worst_deviation_hz", o.worstDeviationHz);
    }
    for (const bool midReversed : {false, true}) {
        const circuit::LevelExtremes& e =
            midReversed ? figures.sum.midReversed : figures.sum.asWired;
        const std::string name = midReversed ? "sum_mid_reversed" : "sum_as_wired";
        add(name + "_lowest_db", e.lowestDb);
        add(name + "_lowest_hz", e.lowestHz);
        add(name + "_highest_db", e.highestDb);
        add(name + "_highest_hz", e.highestHz);
    }
    add("mid_reversed_is_flatter", figures.sum.midReversedIsFlatter ? 1.0 : 0.0);
    table.WriteCsv(out);
}

nlohmann::json FiguresJson(const circuit::DesignFigures& figures) {
    nlohmann::json outputs = nlohmann::json::array();
    for (const circuit::OutputFigures& o : figures.outputs) {
        outputs.push_back({{"output", circuit::NameOf(o.output)},
                           {"pass_band_hz", o.passBandHz},
                           {"gain_db", o.passBandGainDb},
                           {"lower_3db_hz", OptionalJson(o.lowerCornerHz)},
                           {"upper_3db_hz", OptionalJson(o.upperCornerHz)},
                           {"worst_deviation_db", o.worstDeviationDb},
                           {"worst_deviation_hz", o.worstDeviationHz}});
    }
    return {{"outputs", outputs},
            {"sum",
             {{"as_wired", ExtremesJson(figures.sum.asWired)},
              {"mid_reversed", ExtremesJson(figures.sum.midReversed)},
              {"flatter", ExtremesName(figures.sum.midReversedIsFlatter)}}}};
}

} // namespace crossover::design
