// parts: the parts list of the whole crossover fitted from the standard series, what each
// section's parts leave of its ideal, and the figures of the fitted crossover as response gives
// them.

#include "calc/ShortestText.h"
#include "circuit/BlockTopology.h"
#include "circuit/CrossoverTransfer.h"
#include "circuit/DesignFigures.h"
#include "circuit/DiagramPlace.h"
#include "circuit/PartUnit.h"
#include "design/ChosenValues.h"
#include "design/Command.h"
#include "design/DesignOptions.h"
#include "design/DesignWarnings.h"
#include "design/EngineeringValue.h"
#include "design/FiguresOutput.h"
#include "design/OutputFormat.h"
#include "design/StageOptions.h"
#include "design/TextTable.h"
#include "parts/MonteCarloSettings.h"
#include "parts/StageFit.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

namespace crossover::design {
namespace {

using circuit::Netlist;
using circuit::PartIndex;
using circuit::PartKind;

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

// One line of the parts list.
struct ListedPart {
    PartIndex index;
    std::optional<SectionKind> section; // none for the input stage
    std::string designator;
    PartKind kind;
    double value;                           // ohms or farads; 0 for an op-amp
    std::optional<parts::Series> series;    // none for an op-amp, or a value of no series
    std::optional<double> tolerancePercent; // none for an op-amp
    std::string type;                       // an op-amp's type, as named
};

// The block a part belongs to: its section row's, or the block its op-amp drives; nothing for
// the input stage.
std::optional<SectionKind> SectionOfPart(PartIndex part) {
    const circuit::NetlistPart& p = Netlist[part];
    if (p.source.form == circuit::ValueSource::Form::SectionRow) {
        return p.source.section;
    }
    for (std::size_t s = 0; s < 4; ++s) {
        const auto section = static_cast<SectionKind>(s);
        if (circuit::BlockOf(section).opAmp == part) {
            return section;
        }
    }
    return std::nullopt;
}

// A fitted part is a member of the series asked for. A fixed part of the input stage keeps its
// value: it is listed under the series that holds it (parts::SeriesHolding).
std::optional<parts::Series> SeriesOf(PartIndex part, double value, parts::Series asked) {
    if (Netlist[part].source.form == circuit::ValueSource::Form::SectionRow) {
        return asked;
    }
    const parts::Series holding = parts::SeriesHolding(asked, value);
    return parts::IsMember(holding, value) ? std::optional(holding) : std::nullopt;
}

std::vector<ListedPart> ListParts(const circuit::PartValues& values, const parts::FitOptions& fit,
                                  std::string_view opAmpType) {
    // The grade of each kind's series, as the tolerance analysis assumes it: what the list tells
    // to buy.
    std::vector<ListedPart> list;
    for (PartIndex i = 0; i < circuit::PartCount; ++i) {
        const PartKind kind = Netlist[i].kind;
        ListedPart part{i, SectionOfPart(i), circuit::DesignatorOf(i), kind, values[i], {}, {}, {}};
        if (kind == PartKind::OpAmp) {
            part.type = opAmpType;
        }
        if (kind != PartKind::OpAmp) {
            const bool capacitor = kind == PartKind::Capacitor;
            part.series = SeriesOf(i, values[i], capacitor ? fit.capacitors : fit.resistors);
            // The grade of the series the part is bought from: a fixed part under a series of its
            // own carries that series' grade, not the fitted parts'.
            part.tolerancePercent = 100 * parts::ToleranceOf(part.series.value_or(
                                              capacitor ? fit.capacitors : fit.resistors));
        }
        list.push_back(std::move(part));
    }
    // The input stage first, then the sections in the circuit's order, as every output gives
    // them: high, mid-high, mid-low, low; within each, the netlist's order.
    const auto rank = [](const ListedPart& p) {
        return p.section ? 1 + static_cast<int>(*p.section) : 0;
    };
    std::stable_sort(list.begin(), list.end(), [&rank](const ListedPart& a, const ListedPart& b) {
        return rank(a) < rank(b);
    });
    return list;
}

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

constexpr std::array<std::string_view, 4> SectionKindNames{"High", "MidHigh", "MidLow", "Low"};

std::string SectionColumn(const std::optional<SectionKind>& section) {
    return section ? std::string(SectionName(*section)) : "input";
}

std::string SeriesText(const std::optional<parts::Series>& series) {
    return series ? std::string(parts::NameOf(*series)) : "-";
}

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
    TextTable table({"section", "designator", "kind", "value", "unit", "type", "series",
                     "tolerance_percent", "place"});
    for (const ListedPart& p : list) {
        const bool opAmp = p.kind == PartKind::OpAmp;
        table.AddRow({SectionColumn(p.section), p.designator, std::string(KindName(p.kind)),
                      opAmp ? "" : ShortestText(p.value),
                      opAmp ? "" : std::string(circuit::UnitOf(p.kind)), opAmp ? p.type : "",
                      opAmp || !p.series ? "" : std::string(parts::NameOf(*p.series)),
                      opAmp ? "" : ShortestText(*p.tolerancePercent), circuit::PlaceOf(p.index)});
    }
    for (const circuit::BuiltStage& stage : stages.stages.stages) {
        for (const std::size_t part : circuit::PartsOf(stage)) {
            const circuit::StagePart& p = stages.stages.parts[part];
            const bool opAmp = p.kind == PartKind::OpAmp;
            const parts::Series s =
                p.kind == PartKind::Capacitor ? series.capacitors : series.resistors;
            table.AddRow({std::string(circuit::NameOf(stage.way)), p.designator,
                          std::string(KindName(p.kind)), opAmp ? "" : ShortestText(p.value),
                          opAmp ? "" : std::string(circuit::UnitOf(p.kind)),
                          opAmp ? std::string(circuit::OpAmpType) : "",
                          opAmp ? "" : std::string(parts::NameOf(s)),
                          opAmp ? "" : ShortestText(100 * parts::ToleranceOf(s)),
                          circuit::DescribeStage(stage)});
        }
    }
    table.WriteCsv(out);
}

nlohmann::json PartJson(const ListedPart& p, UnitSigns signs) {
    nlohmann::json json{{"designator", p.designator},
                        {"kind", KindName(p.kind)},
                        {"place", circuit::PlaceOf(p.index)}};
    if (p.kind == PartKind::OpAmp) {
        json["type"] = p.type;
        return json;
    }
    json["value"] = p.value;
    json["unit"] = circuit::UnitOf(p.kind);
    json["text"] = EngineeringValue(p.value, p.kind, signs);
    json["series"] = p.series ? nlohmann::json(parts::NameOf(*p.series)) : nlohmann::json(nullptr);
    json["tolerance_percent"] = *p.tolerancePercent;
    return json;
}

nlohmann::json PartsJson(const std::vector<ListedPart>& list, const parts::CrossoverFit& fit,
                         UnitSigns signs) {
    nlohmann::json sections = nlohmann::json::array();
    for (const parts::SectionFit& s : fit.sections) {
        nlohmann::json partsOfSection = nlohmann::json::array();
        for (const ListedPart& p : list) {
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

nlohmann::json StagesJson(const parts::StagesFit& fit, const parts::FitOptions& series,
                          UnitSigns signs) {
    nlohmann::json stages = nlohmann::json::array();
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
        stages.push_back({{"way", circuit::NameOf(stage.way)},
                          {"stage", circuit::DescribeStage(stage)},
                          {"kind", circuit::NameOf(stage.request.kind)},
                          {"worst_deviation_db", fit.worstDeviationDb[i]},
                          {"parts", partsOfStage}});
    }
    return stages;
}

void Run(const PartsOptions& options, Console& console) {
    const circuit::SectionFrequencies corners = options.sections.ReadAll();
    const parts::FitOptions fitOptions = options.series.Fit();
    // The precision does not matter to a fit: the values come from the series.
    const ChosenValues chosen =
        ChooseValues(corners, circuit::ValuePrecision::Displayed, fitOptions);
    Warn(chosen.warnings, options.series.Strict(), console.err);
    const parts::CrossoverFit& fit = *chosen.fit;
    const std::vector<ListedPart> list =
        ListParts(chosen.values, fitOptions, options.opAmp.Figures().name);
    const circuit::CrossoverRational crossover(chosen.values, options.opAmp.Model());
    const circuit::DesignFigures figures = circuit::FiguresOf(crossover, corners);
    Warn(WarningsAbout(corners, options.opAmp.Model(), figures), console.err);
    const UnitSigns signs = options.ascii ? UnitSigns::Ascii : UnitSigns::Unicode;
    // The stages after the outputs, fitted from the same series, with how far each strays.
    const parts::StagesFit stages =
        parts::FitStages(options.stages.Build(corners, std::nullopt), fitOptions);

    switch (options.format.Format()) {
    case OutputFormat::Table:
        WritePartsTable(list, signs, console.out);
        console.out << '\n';
        if (!stages.stages.Empty()) {
            WriteStagesTable(stages, fitOptions, signs, console.out);
            console.out << '\n';
        }
        WriteSectionsTable(fit, console.out);
        console.out << '\n';
        WriteFiguresTable(figures, DescribeDesign(corners, options.opAmp.Model(), chosen.note),
                          console.out);
        break;
    case OutputFormat::Csv:
        WritePartsCsv(list, stages, fitOptions, console.out);
        break;
    case OutputFormat::Json: {
        nlohmann::json json = PartsJson(list, fit, signs);
        json["capacitor_series"] = parts::NameOf(fitOptions.capacitors);
        json["resistor_series"] = parts::NameOf(fitOptions.resistors);
        json["opamp"] = circuit::NameOf(options.opAmp.Model());
        json["crossover"] = FiguresJson(figures);
        json["stages"] = StagesJson(stages, fitOptions, signs);
        console.out << json.dump(2) << '\n';
        break;
    }
    }
}

} // namespace

Command AddPartsCommand(CLI::App& program) {
    return AddCommandOf<PartsOptions>(
        program, "parts",
        "the parts list of the crossover fitted from the standard series, each section's error "
        "and the figures of the fitted crossover (csv: the list alone)",
        Run);
}

} // namespace crossover::design
