// headroom: where the circuit clips first. Every node's largest gain from the input across the
// band, the input level at which the first op-amp reaches its output swing on the rails, the
// slew-rate-limited frequency at that level, and a warning for a stage that peaks.

#include "circuit/PartValues.h"
#include "design/Command.h"
#include "design/CommandResults.h"
#include "design/DesignOptions.h"
#include "design/DesignWarnings.h"
#include "design/NoiseOptions.h"
#include "design/OutputForms.h"
#include "design/StageOptions.h"
#include "design/TextTable.h"
#include "design/UsageError.h"
#include "evaluation/Headroom.h"
#include "noise/Headroom.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace crossover::design {
namespace {

// The option members register themselves on the subcommand from their constructors, and
// RailsOption, for one, gives CLI11 a reference to its own text. The object must stay at the
// address where it was built until parsing is over: a copy made earlier would keep the defaults
// instead of what was typed.
struct HeadroomOptions {
    explicit HeadroomOptions(CLI::App& command)
        : sections(command, SectionFrequencyOptions::Need::All)
        , circuit(command)
        , standard(command)
        , format(command)
        , rails(command)
        , density(command, noise::HeadroomConditions{}.sweep.pointsPerDecade,
                  "at which the gains are found, from 20 Hz to 20 kHz")
        , stages(command) {}

    SectionFrequencyOptions sections;
    CircuitOptions circuit;
    StandardPartsOptions standard;
    OutputFormatOption format;
    RailsOption rails;
    // Its default comes from a default-built HeadroomConditions, so the help text and an analysis
    // run with default conditions agree on one number.
    PointsPerDecadeOption density;
    StageOptions stages;
};

} // namespace

// The rails are read from the result, so the text tells what was analysed. The swing is what is
// left of each rail: 15 V rails with a swingToRailsVolts of 1.5 read as swinging ±13.5 V. Both the
// table and HeadroomJson open with this line.
std::string HeadroomDescription(const evaluation::HeadroomResult& result,
                                const evaluation::DesignInputs& design) {
    const circuit::OpAmpFigures& type = design.opAmpType;
    const double rails = result.conditions.railVolts;
    const double swing = rails - type.swingToRailsVolts;
    return "headroom, " + DescribeDesign(design.corners, design.model, result.chosen.note) + "; " +
           std::string(type.name) + " on ±" + Significant(rails, 4) + " V rails, swinging ±" +
           Significant(swing, 4) + " V, slewing " +
           Significant(type.slewRateVoltsPerMicrosecond, 4) + " V/µs";
}

namespace {

// Gathers the design and the conditions, analyses them once, and lets the chosen format write the
// one result. A failed analysis ends as a UsageError before anything reaches console.out, and
// warnings go to console.err, so a CSV or JSON stream stays parseable.
void Run(const HeadroomOptions& options, Console& console) {
    evaluation::DesignInputs design;
    design.corners = options.sections.ReadAll();
    // Read before the rails, because RailsOption::Volts checks the supply against this type's
    // swing.
    design.opAmpType = options.circuit.OpAmpFigures();
    design.model = options.circuit.Model();
    noise::HeadroomConditions conditions;
    conditions.railVolts = options.rails.Volts(design.opAmpType);
    conditions.sweep.pointsPerDecade = options.density.PointsPerDecade();
    design.precision = options.circuit.Precision();
    // Without a fit, series and standard keep the defaults of DesignInputs; the two are set
    // together so that standard is not turned on without the series asked for.
    if (const std::optional<parts::FitOptions> fit = options.standard.Fit()) {
        design.series = *fit;
        design.standard = true;
    }
    design.stages = options.stages.Requests();
    const base::Checked<evaluation::HeadroomResult> result =
        evaluation::AnalyseHeadroom(design, conditions);
    if (!result) {
        throw UsageError(result.error());
    }
    Warn(result->warnings.parts, options.standard.Strict(), console.err);
    Warn(result->warnings.design, console.err);
    const std::string description = HeadroomDescription(*result, design);

    const evaluation::HeadroomResult& h = *result;
    const auto asTable = [&](std::ostream& out) {
        out << description << "\n\n";
        TextTable table({"node", "driven by", "largest gain dB", "at Hz", "largest mA/V"});
        for (const evaluation::HeadroomRow& row : h.rows) {
            // The current is held in amperes per volt of input and shown in milliamperes: 0.00123
            // prints as 1.230. A row without a current figure gets an empty cell, which keeps the
            // column count.
            table.AddRow(
                {row.node, row.driver, Fixed(row.largestGainDb, 2), Significant(row.atHz, 5),
                 row.largestCurrentPerVolt ? Fixed(*row.largestCurrentPerVolt * 1e3, 3) : ""});
        }
        table.WriteAligned(out);
        out << "\nfirst to clip: " << h.firstClip << ", at an input of "
            << Fixed(h.clip.inputDbu, 1) << " dBu, by its output "
            << (h.clip.byCurrent ? "current" : "swing") << "\n"
            << "slew-limited at that level above " << Significant(h.slewLimitHz / 1e3, 4)
            << " kHz (" << h.slewLimited << ")\n";
        for (const std::string& warning : h.peaks) {
            out << "warning: " << warning << '\n';
        }
    };
    // The CSV holds the node rows only, at ten digits. The first clip, the slew limit and the
    // peaking warnings are found in the table and the JSON.
    const auto asCsv = [&](std::ostream& out) {
        TextTable table(
            {"node", "driven_by", "largest_gain_db", "at_hz", "largest_output_ma_per_v"});
        for (const evaluation::HeadroomRow& row : h.rows) {
            table.AddRow({row.node, row.driver, Significant(row.largestGainDb, 10),
                          Significant(row.atHz, 10),
                          row.largestCurrentPerVolt
                              ? Significant(*row.largestCurrentPerVolt * 1e3, 10)
                              : ""});
        }
        table.WriteCsv(out);
    };
    const auto asJson = [&] { return HeadroomJson(*result, design); };
    // The writers stand in the order table, CSV, JSON. They capture locals of Run by reference, so
    // they may be used only while this call lasts.
    WriteAs(options.format.Format(), {asTable, asCsv, asJson}, console.out);
}

} // namespace

nlohmann::json HeadroomJson(const evaluation::HeadroomResult& result,
                            const evaluation::DesignInputs& design) {
    const circuit::OpAmpFigures& type = design.opAmpType;
    const circuit::OpAmpModel& model = design.model;
    nlohmann::json nodes = nlohmann::json::array();
    for (const evaluation::HeadroomRow& row : result.rows) {
        nlohmann::json node{{"node", row.node},
                            {"driven_by", row.driver},
                            {"largest_gain_db", row.largestGainDb},
                            {"at_hz", row.atHz}};
        // A node without a current figure lacks the key altogether, so a reader has to test for
        // its presence and not for null.
        if (row.largestCurrentPerVolt) {
            node["largest_output_ma_per_v"] = *row.largestCurrentPerVolt * 1e3;
        }
        nodes.push_back(node);
    }
    return nlohmann::json{
        {"design", HeadroomDescription(result, design)},
        {"opamp", OpAmpJson(type, model.IsIdeal())},
        {"rails_v", result.conditions.railVolts},
        {"nodes", nodes},
        {"first_clip",
         {{"opamp", result.firstClip},
          {"input_dbu", result.clip.inputDbu},
          {"limit", result.clip.byCurrent ? "current" : "swing"}}},
        {"slew_limit", {{"opamp", result.slewLimited}, {"frequency_hz", result.slewLimitHz}}},
        {"warnings", result.peaks}};
}

Command AddHeadroomCommand(CLI::App& program) {
    return AddCommandOf<HeadroomOptions>(
        program, "headroom",
        "where the circuit clips first: every node's largest gain from 20 Hz to "
        "20 kHz, the input level at which the first op-amp clips on the rails, and "
        "its slew-rate limit",
        Run);
}

} // namespace crossover::design
