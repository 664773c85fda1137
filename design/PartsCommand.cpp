// parts: the parts list of the whole crossover fitted from the standard series, what each
// section's parts leave of its ideal, and the figures of the fitted crossover as response gives
// them.

#include "base/ShortestText.h"
#include "circuit/BlockTopology.h"
#include "circuit/CrossoverTransfer.h"
#include "circuit/DesignFigures.h"
#include "circuit/DiagramPlace.h"
#include "circuit/EngineeringValue.h"
#include "circuit/PartUnit.h"
#include "design/Command.h"
#include "design/CommandResults.h"
#include "design/DesignOptions.h"
#include "design/DesignWarnings.h"
#include "design/FiguresOutput.h"
#include "design/OutputFormat.h"
#include "design/StageOptions.h"
#include "design/TextTable.h"
#include "design/UsageError.h"
#include "evaluation/DesignDescription.h"
#include "evaluation/PartsList.h"
#include "parts/MonteCarloSettings.h"
#include "parts/StageFit.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

namespace crossover::design {
namespace {

using circuit::EngineeringValue;
using circuit::PartKind;
using circuit::UnitSigns;
using evaluation::ListedPart;

// CLI11 keeps a reference to ascii and writes to it while parsing, so the object has to stay alive
// at the same address from construction until the command line is read. The members are built in
// the order of their declaration, whatever the initializer list says, so the two orders are best
// kept alike.
struct PartsOptions {
    explicit PartsOptions(CLI::App& command)
        : sections(command, SectionFrequencyOptions::Need::All)
        , series(command)
        , opAmp(command)
        , format(command)
        , stages(command) {
        command.add_flag("--ascii", ascii,
                         "values without the ohm and micro signs: 16.2k, 1.5n, 4.7u, 150");
    }

    SectionFrequencyOptions sections;
    SeriesOptions series;
    OpAmpOption opAmp;
    OutputFormatOption format;
    StageOptions stages;
    bool ascii = false;
};

} // namespace

// Stands outside the unnamed namespaces, so unlike the helpers around it it has external linkage.
// The switch has no default, which lets a compiler warn about a PartKind without a case; such a
// kind would come out as "op-amp".
std::string_view KindName(PartKind kind) {
    switch (kind) {
    case PartKind::Resistor:
        return "resistor";
    case PartKind::Capacitor:
        return "capacitor";
    case PartKind::OpAmp:
        break;
    }
    return "op-amp";
}

namespace {

// Indexed by the number of a calc::SectionKind, so the names must keep that enumeration's order,
// and a further kind needs a further name before PartsJson looks it up.
constexpr std::array<std::string_view, 4> SectionKindNames{"High", "MidHigh", "MidLow", "Low"};

std::string SectionColumn(const std::optional<calc::SectionKind>& section) {
    return section ? std::string(SectionName(*section)) : "input";
}

// The dash marks a resistor or capacitor that has no series. The table leaves the cell blank for
// an op-amp, so the two cases can be told apart.
std::string SeriesText(const std::optional<parts::Series>& series) {
    return series ? std::string(parts::NameOf(*series)) : "-";
}

// An op-amp's type takes the value cell, and its series and tolerance stay blank. Every other part
// must carry tolerancePercent, even when its series is empty, because it is dereferenced without a
// test. The conditional evaluates only the side it picks, so an op-amp may leave the tolerance
// unset.
void WritePartsTable(const std::vector<ListedPart>& list, UnitSigns signs, std::ostream& out) {
    TextTable table({"section", "designator", "kind", "value", "series", "tolerance", "place"});
    for (const ListedPart& p : list) {
        const bool opAmp = p.kind == PartKind::OpAmp;
        table.AddRow({SectionColumn(p.section), p.designator, std::string(KindName(p.kind)),
                      opAmp ? p.type : EngineeringValue(p.value, p.kind, signs),
                      opAmp ? "" : SeriesText(p.series),
                      opAmp ? "" : Significant(*p.tolerancePercent, 6) + " %",
                      circuit::PlaceOf(p.index)});
    }
    table.WriteAligned(out);
}

// The f3db frequency and its error go through IfFinite and the Optional writers because they may
// have no finite value; the other figures are formatted directly.
void WriteSectionsTable(const parts::CrossoverFit& fit, std::ostream& out) {
    TextTable table({"section", "target_hz", "impedance_factor", "f3db_hz", "f3db_error_percent",
                     "worst_deviation_db", "pass_band_gain_db"});
    for (const parts::SectionFit& s : fit.sections) {
        table.AddRow({std::string(SectionName(s.section)), Significant(s.targetHz, 10),
                      Significant(s.impedanceFactor, 4),
                      OptionalHz(circuit::IfFinite(s.figures.f3dbHz), 6),
                      OptionalFixed(circuit::IfFinite(s.figures.f3dbErrorPercent), 3),
                      Fixed(s.figures.worstDeviationDb, 4), Fixed(s.figures.passBandGainDb, 4)});
    }
    table.WriteAligned(out);
}

// One row a part: a resistor or capacitor has a number in its unit, an op-amp its type in a
// column of its own, so that the value column holds numbers only.
// The stages' parts follow, their section the way and their place the stage.
void WritePartsCsv(const std::vector<ListedPart>& list, const parts::StagesFit& stages,
                   const parts::FitOptions& series, std::ostream& out) {
    // Both loops below fill their cells in this order, so a new column has to be added to the
    // header and to both rows. The percent sign is left to the heading, and a missing series is an
    // empty cell here, not the table's dash.
    TextTable table({"section", "designator", "kind", "value", "unit", "type", "series",
                     "tolerance_percent", "place"});
    for (const ListedPart& p : list) {
        const bool opAmp = p.kind == PartKind::OpAmp;
        table.AddRow({SectionColumn(p.section), p.designator, std::string(KindName(p.kind)),
                      opAmp ? "" : base::ShortestText(p.value),
                      opAmp ? "" : std::string(circuit::UnitOf(p.kind)), opAmp ? p.type : "",
                      opAmp || !p.series ? "" : std::string(parts::NameOf(*p.series)),
                      opAmp ? "" : base::ShortestText(*p.tolerancePercent),
                      circuit::PlaceOf(p.index)});
    }
    for (const circuit::BuiltStage& stage : stages.stages.stages) {
        // PartsOf gives indices into stages.stages.parts, not the parts themselves, so they hold
        // only for the StagesFit that the stage came from.
        for (const std::size_t part : circuit::PartsOf(stage)) {
            const circuit::StagePart& p = stages.stages.parts[part];
            const bool opAmp = p.kind == PartKind::OpAmp;
            // The series of a stage's part follows from its kind and the fit options. An op-amp
            // falls to the resistor side as well, but the cells below never show that result.
            const parts::Series s =
                p.kind == PartKind::Capacitor ? series.capacitors : series.resistors;
            // ToleranceOf gives a fraction, so 0.01 is written as 1; the tolerancePercent of a
            // listed part is a percentage already and is not scaled.
            table.AddRow({std::string(circuit::NameOf(stage.way)), p.designator,
                          std::string(KindName(p.kind)), opAmp ? "" : base::ShortestText(p.value),
                          opAmp ? "" : std::string(circuit::UnitOf(p.kind)),
                          opAmp ? std::string(circuit::OpAmpType) : "",
                          opAmp ? "" : std::string(parts::NameOf(s)),
                          opAmp ? "" : base::ShortestText(100 * parts::ToleranceOf(s)),
                          circuit::DescribeStage(stage)});
        }
    }
    table.WriteCsv(out);
}

nlohmann::json PartJson(const ListedPart& p, UnitSigns signs) {
    nlohmann::json json{{"designator", p.designator},
                        {"kind", KindName(p.kind)},
                        {"place", circuit::PlaceOf(p.index)}};
    // An op-amp's object ends here: it has a type but no value, unit, text, series or
    // tolerance_percent key, so a reader has to look at kind first.
    if (p.kind == PartKind::OpAmp) {
        json["type"] = p.type;
        return json;
    }
    json["value"] = p.value;
    json["unit"] = circuit::UnitOf(p.kind);
    json["text"] = EngineeringValue(p.value, p.kind, signs);
    // A part without a series keeps the key with null. Both sides are wrapped as json because the
    // conditional needs one common type.
    json["series"] = p.series ? nlohmann::json(parts::NameOf(*p.series)) : nlohmann::json(nullptr);
    json["tolerance_percent"] = *p.tolerancePercent;
    return json;
}

// Splits the list in two: resistors and capacitors go under the section they belong to, while
// op-amps and parts without a section go to fixed_parts. The two conditions exclude each other, so
// no part lands in both.
nlohmann::json PartsJson(const std::vector<ListedPart>& list, const parts::CrossoverFit& fit,
                         UnitSigns signs) {
    nlohmann::json sections = nlohmann::json::array();
    for (const parts::SectionFit& s : fit.sections) {
        nlohmann::json partsOfSection = nlohmann::json::array();
        for (const ListedPart& p : list) {
            // An empty optional never equals a section, so the parts shown as "input" in the table
            // are passed over here and picked up by the second loop.
            if (p.section == s.section && p.kind != PartKind::OpAmp) {
                partsOfSection.push_back(PartJson(p, signs));
            }
        }
        sections.push_back(
            {{"kind", SectionKindNames[static_cast<std::size_t>(s.section)]},
             {"section", SectionName(s.section)},
             {"frequency_hz", s.targetHz},
             {"impedance_factor", s.impedanceFactor},
             {"parts", partsOfSection},
             {"f3db_hz", OptionalJson(circuit::IfFinite(s.figures.f3dbHz))},
             {"f3db_error_percent", OptionalJson(circuit::IfFinite(s.figures.f3dbErrorPercent))},
             {"worst_deviation_db", s.figures.worstDeviationDb},
             {"pass_band_gain_db", s.figures.passBandGainDb}});
    }
    nlohmann::json fixed = nlohmann::json::array();
    for (const ListedPart& p : list) {
        // An op-amp comes here even if it has a section. PartJson does not write the section, so
        // only designator and place tell where it belongs.
        if (!p.section || p.kind == PartKind::OpAmp) {
            fixed.push_back(PartJson(p, signs));
        }
    }
    return {{"sections", sections}, {"fixed_parts", fixed}};
}

// The stages' parts, a row each: the way and the stage they build, then as the crossover's.
void WriteStagesTable(const parts::StagesFit& fit, const parts::FitOptions& series, UnitSigns signs,
                      std::ostream& out) {
    TextTable table({"way", "stage", "designator", "kind", "value", "series", "tolerance"});
    for (std::size_t i = 0; i < fit.stages.stages.size(); ++i) {
        const circuit::BuiltStage& stage = fit.stages.stages[i];
        for (const std::size_t part : circuit::PartsOf(stage)) {
            const circuit::StagePart& p = fit.stages.parts[part];
            const bool opAmp = p.kind == PartKind::OpAmp;
            // Must be the same choice as in WritePartsCsv and StagesJson, or the three formats
            // would name different series for one part.
            const parts::Series s =
                p.kind == PartKind::Capacitor ? series.capacitors : series.resistors;
            table.AddRow(
                {std::string(circuit::NameOf(stage.way)), circuit::DescribeStage(stage),
                 p.designator, std::string(KindName(p.kind)),
                 opAmp ? std::string(circuit::OpAmpType) : EngineeringValue(p.value, p.kind, signs),
                 opAmp ? "" : std::string(parts::NameOf(s)),
                 opAmp ? "" : Significant(100 * parts::ToleranceOf(s), 6) + " %"});
        }
    }
    table.WriteAligned(out);
}

// With no stages the result is an empty array, not null, so the key that FittedPartsJson sets can
// always be iterated.
nlohmann::json StagesJson(const parts::StagesFit& fit, const parts::FitOptions& series,
                          UnitSigns signs) {
    nlohmann::json stages = nlohmann::json::array();
    // Counted by index because worstDeviationDb runs parallel to the stages: entry i belongs to
    // stage i.
    for (std::size_t i = 0; i < fit.stages.stages.size(); ++i) {
        const circuit::BuiltStage& stage = fit.stages.stages[i];
        nlohmann::json partsOfStage = nlohmann::json::array();
        for (const std::size_t part : circuit::PartsOf(stage)) {
            const circuit::StagePart& p = fit.stages.parts[part];
            nlohmann::json json{{"designator", p.designator}, {"kind", KindName(p.kind)}};
            if (p.kind == PartKind::OpAmp) {
                json["type"] = circuit::OpAmpType;
            } else {
                const parts::Series s =
                    p.kind == PartKind::Capacitor ? series.capacitors : series.resistors;
                json["value"] = p.value;
                json["unit"] = circuit::UnitOf(p.kind);
                json["text"] = EngineeringValue(p.value, p.kind, signs);
                json["series"] = parts::NameOf(s);
                json["tolerance_percent"] = 100 * parts::ToleranceOf(s);
            }
            partsOfStage.push_back(json);
        }
        // A braced list whose elements are all pairs starting with a string becomes a JSON object,
        // so each push adds one object to the array.
        stages.push_back({{"way", circuit::NameOf(stage.way)},
                          {"stage", circuit::DescribeStage(stage)},
                          {"kind", circuit::NameOf(stage.request.kind)},
                          {"worst_deviation_db", fit.worstDeviationDb[i]},
                          {"parts", partsOfStage}});
    }
    return stages;
}

// Collects the options into one DesignInputs, fits once and writes the result in the chosen
// format. A failed fit throws before anything is written to console.out, so no partial output
// appears.
void Run(const PartsOptions& options, Console& console) {
    evaluation::DesignInputs design;
    design.corners = options.sections.ReadAll();
    design.series = options.series.Fit();
    design.model = options.opAmp.Model();
    design.opAmpType = options.opAmp.Figures();
    design.stages = options.stages.Requests();
    const base::Checked<evaluation::FittedParts> parts = evaluation::FitParts(design);
    if (!parts) {
        throw UsageError(parts.error());
    }
    // Warnings go to console.err, which leaves console.out with nothing but the table, csv or JSON
    // for a program to read.
    Warn(parts->warnings.parts, options.series.Strict(), console.err);
    Warn(parts->warnings.design, console.err);
    const UnitSigns signs = options.ascii ? UnitSigns::Ascii : UnitSigns::Unicode;
    switch (options.format.Format()) {
    case OutputFormat::Table:
        WritePartsTable(parts->list, signs, console.out);
        console.out << '\n';
        // Without stages the table and its blank line are both left out, so the sections table
        // still follows the parts after a single blank line.
        if (!parts->stages.stages.Empty()) {
            WriteStagesTable(parts->stages, design.series, signs, console.out);
            console.out << '\n';
        }
        // The fit is dereferenced without a test, here and in FittedPartsJson: a successful
        // FitParts has to have set it.
        WriteSectionsTable(*parts->chosen.fit, console.out);
        console.out << '\n';
        WriteFiguresTable(
            parts->figures,
            evaluation::DescribeDesign(design.corners, design.model, parts->chosen.note),
            console.out);
        break;
    case OutputFormat::Csv:
        // The csv keeps to one header and one kind of row, so the sections' errors and the
        // crossover's figures are found only in the other two formats.
        WritePartsCsv(parts->list, parts->stages, design.series, console.out);
        break;
    case OutputFormat::Json:
        console.out << FittedPartsJson(*parts, design, signs).dump(2) << '\n';
        break;
    }
}

} // namespace

// Extends the object from PartsJson, which already holds sections and fixed_parts, with the keys
// for the whole design. nlohmann::json sorts object keys by name, so the order of these
// assignments does not show in the dump. The design must be the one the parts were fitted from,
// since series and model are read from it and not from the result.
nlohmann::json FittedPartsJson(const evaluation::FittedParts& parts,
                               const evaluation::DesignInputs& design, UnitSigns signs) {
    nlohmann::json json = PartsJson(parts.list, *parts.chosen.fit, signs);
    json["capacitor_series"] = parts::NameOf(design.series.capacitors);
    json["resistor_series"] = parts::NameOf(design.series.resistors);
    json["opamp"] = circuit::NameOf(design.model);
    json["crossover"] = FiguresJson(parts.figures);
    json["stages"] = StagesJson(parts.stages, design.series, signs);
    return json;
}

Command AddPartsCommand(CLI::App& program) {
    return AddCommandOf<PartsOptions>(
        program, "parts",
        "the parts list of the crossover fitted from the standard series, each section's error "
        "and the figures of the fitted crossover (csv: the list alone)",
        Run);
}

} // namespace crossover::design
