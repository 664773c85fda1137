/*
 * Writes a design's figures in three forms: aligned tables with notes for reading, a two-column
 * CSV, and JSON. Each takes the same DesignFigures, going through the outputs first and then the
 * sum, as wired and with the mid reversed. Figures may be absent, and the forms differ there: the
 * tables and the CSV print NoFigure, the JSON holds null. The small Optional helpers and
 * ExtremesOf keep that choice out of the writers.
 */
#include "design/FiguresOutput.h"

#include "design/DesignOptions.h"
#include "design/TextTable.h"

namespace crossover::design {

// Serves as row label and "flatter" text in the table and as the value of "flatter" in the JSON,
// so a change of wording changes both outputs.
std::string ExtremesName(bool midReversed) {
    return midReversed ? "mid reversed" : "as wired";
}

namespace {

nlohmann::json ExtremesJson(const std::optional<circuit::LevelExtremes>& e) {
    if (!e) {
        return nullptr;
    }
    return {{"lowest_db", e->lowestDb},
            {"lowest_hz", e->lowestHz},
            {"highest_db", e->highestDb},
            {"highest_hz", e->highestHz},
            {"span_db", e->SpanDb()}};
}

// Returns a reference into the caller's figures, without a copy; it is valid only as long as they
// are.
const std::optional<circuit::LevelExtremes>& ExtremesOf(const circuit::SumFigures& sum,
                                                        bool midReversed) {
    return midReversed ? sum.midReversed : sum.asWired;
}

} // namespace

// Here digits means significant digits, while OptionalFixed counts decimals after the point.
std::string OptionalHz(const std::optional<double>& hz, int digits) {
    return hz ? Significant(*hz, digits) : std::string(NoFigure);
}

std::string OptionalFixed(const std::optional<double>& value, int decimals) {
    return value ? Fixed(*value, decimals) : std::string(NoFigure);
}

nlohmann::json OptionalJson(const std::optional<double>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

void WriteFiguresTable(const circuit::DesignFigures& figures, const std::string& description,
                       std::ostream& out) {
    out << description << "\n\n";
    TextTable outputs({"output", "pass_band_hz", "gain_db", "phase_deg", "lower_3db_hz",
                       "upper_3db_hz", "worst_deviation_db", "at_hz"});
    for (const circuit::OutputFigures& o : figures.outputs) {
        // The cells are matched to the headings by position alone, so a column added to one list
        // must be added at the same place in the other.
        outputs.AddRow({std::string(circuit::NameOf(o.output)), Significant(o.passBandHz, 6),
                        OptionalFixed(o.passBandGainDb, 4), OptionalFixed(o.passBandPhaseDeg, 1),
                        OptionalHz(o.lowerCornerHz, 6), OptionalHz(o.upperCornerHz, 6),
                        OptionalFixed(o.worstDeviationDb, 4), OptionalHz(o.worstDeviationHz, 6)});
    }
    outputs.WriteAligned(out);
    out << "-3 dB: half the input's power; worst deviation: level minus ideal Butterworth, "
           "positive when louder\n";
    // A second pass, so that the notes stand below the finished table. The phase is read without a
    // test, which relies on IsInverted being true only where there is a phase.
    for (const circuit::OutputFigures& o : figures.outputs) {
        if (o.IsInverted()) {
            out << "note: the " << circuit::NameOf(o.output)
                << " output is inverted in its pass band (" << Fixed(*o.passBandPhaseDeg, 1)
                << "\u00b0 at " << Significant(o.passBandHz, 6) << " Hz)\n";
        }
    }
    out << '\n';
    TextTable sum({"sum_20hz_to_20khz", "lowest_db", "at_hz", "highest_db", "at_hz", "span_db"});
    for (const bool midReversed : {false, true}) {
        const auto& e = ExtremesOf(figures.sum, midReversed);
        const std::string none(NoFigure);
        sum.AddRow({ExtremesName(midReversed), e ? Fixed(e->lowestDb, 4) : none,
                    e ? Significant(e->lowestHz, 6) : none, e ? Fixed(e->highestDb, 4) : none,
                    e ? Significant(e->highestHz, 6) : none, e ? Fixed(e->SpanDb(), 4) : none});
    }
    sum.WriteAligned(out);
    // Three outcomes: mid reversed, as wired, or NoFigure when the comparison itself is absent.
    // The outer test asks whether there is an answer, the dereference what it is.
    out << "flatter: "
        << (figures.sum.midReversedIsFlatter ? ExtremesName(*figures.sum.midReversedIsFlatter)
                                             : std::string(NoFigure))
        << '\n';
}

void WriteFiguresCsv(const circuit::DesignFigures& figures, std::ostream& out) {
    TextTable table({"figure", "value"});
    // Plain doubles such as passBandHz convert to a present optional, so one helper writes all
    // rows. Values have ten significant digits here, against at most six in the table.
    const auto add = [&](const std::string& name, const std::optional<double>& value) {
        table.AddRow({name, value ? Significant(*value, 10) : std::string(NoFigure)});
    };
    for (const circuit::OutputFigures& o : figures.outputs) {
        const std::string name(circuit::NameOf(o.output));
        add(name + "_pass_band_hz", o.passBandHz);
        add(name + "_gain_db", o.passBandGainDb);
        add(name + "_phase_deg", o.passBandPhaseDeg);
        add(name + "_lower_3db_hz", o.lowerCornerHz);
        add(name + "_upper_3db_hz", o.upperCornerHz);
        add(name + "_worst_deviation_db", o.worstDeviationDb);
        add(name + "_worst_deviation_hz", o.worstDeviationHz);
    }
    for (const bool midReversed : {false, true}) {
        const auto& e = ExtremesOf(figures.sum, midReversed);
        // A pointer to member picks the figure, so the test for absent extremes is written once;
        // without extremes all four rows still appear, with NoFigure, and the set of rows stays
        // the same.
        const auto field = [&](double circuit::LevelExtremes::*member) {
            return e ? std::optional((*e).*member) : std::nullopt;
        };
        const std::string name = midReversed ? "sum_mid_reversed" : "sum_as_wired";
        add(name + "_lowest_db", field(&circuit::LevelExtremes::lowestDb));
        add(name + "_lowest_hz", field(&circuit::LevelExtremes::lowestHz));
        add(name + "_highest_db", field(&circuit::LevelExtremes::highestDb));
        add(name + "_highest_hz", field(&circuit::LevelExtremes::highestHz));
    }
    const auto& flatter = figures.sum.midReversedIsFlatter;
    // The value column holds numbers, so the answer is written as 1 for mid reversed and 0 for as
    // wired.
    add("mid_reversed_is_flatter", flatter ? std::optional(*flatter ? 1.0 : 0.0) : std::nullopt);
    table.WriteCsv(out);
}

nlohmann::json FiguresJson(const circuit::DesignFigures& figures) {
    // Made an array explicitly: a default json value is null, and a design without outputs would
    // then give null instead of [].
    nlohmann::json outputs = nlohmann::json::array();
    for (const circuit::OutputFigures& o : figures.outputs) {
        outputs.push_back({{"output", circuit::NameOf(o.output)},
                           {"pass_band_hz", o.passBandHz},
                           {"gain_db", OptionalJson(o.passBandGainDb)},
                           {"phase_deg", OptionalJson(o.passBandPhaseDeg)},
                           {"inverted", o.IsInverted()},
                           {"lower_3db_hz", OptionalJson(o.lowerCornerHz)},
                           {"upper_3db_hz", OptionalJson(o.upperCornerHz)},
                           {"worst_deviation_db", OptionalJson(o.worstDeviationDb)},
                           {"worst_deviation_hz", OptionalJson(o.worstDeviationHz)}});
    }
    const auto& flatter = figures.sum.midReversedIsFlatter;
    // nlohmann::json makes an object of a braced list whose items are all pairs starting with a
    // string; an item of another shape would turn the whole list into an array.
    return {{"outputs", outputs},
            {"sum",
             {{"as_wired", ExtremesJson(figures.sum.asWired)},
              {"mid_reversed", ExtremesJson(figures.sum.midReversed)},
              {"flatter", flatter ? nlohmann::json(ExtremesName(*flatter)) : nullptr}}}};
}

} // namespace crossover::design
