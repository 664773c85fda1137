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
#include "design/TextTable.h"
#include "design/UsageError.h"
#include "evaluation/Headroom.h"
#include "noise/Headroom.h"

#include <memory>

namespace crossover::design {
namespace {

struct HeadroomOptions {
    explicit HeadroomOptions(CLI::App& command)
        : sections(command, SectionFrequencyOptions::Need::All)
        , circuit(command)
        , standard(command)
        , format(command)
        , rails(command)
        , density(command, noise::HeadroomConditions{}.sweep.pointsPerDecade,
                  "at which the gains are found, from 20 Hz to 20 kHz") {}

    SectionFrequencyOptions sections;
    CircuitOptions circuit;
    StandardPartsOptions standard;
    OutputFormatOption format;
    RailsOption rails;
    PointsPerDecadeOption density;
};

std::string DriverOf(const noise::NodeGain& gain) {
    return gain.opAmp ? circuit::DesignatorOf(*gain.opAmp) : std::string();
}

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

void Run(const HeadroomOptions& options, Console& console) {
    evaluation::DesignInputs design;
    design.corners = options.sections.ReadAll();
    design.opAmpType = options.circuit.OpAmpFigures();
    design.model = options.circuit.Model();
    noise::HeadroomConditions conditions;
    conditions.railVolts = options.rails.Volts(design.opAmpType);
    conditions.sweep.pointsPerDecade = options.density.PointsPerDecade();
    design.precision = options.circuit.Precision();
    if (const std::optional<parts::FitOptions> fit = options.standard.Fit()) {
        design.series = *fit;
        design.standard = true;
    }
    const circuit::Checked<evaluation::HeadroomResult> result =
        evaluation::AnalyseHeadroom(design, conditions);
    if (!result) {
        throw UsageError(result.error());
    }
    Warn(result->warnings.parts, options.standard.Strict(), console.err);
    const noise::Headroom& headroom = result->headroom;
    const std::string clipDesignator = circuit::DesignatorOf(headroom.firstClip.opAmp);
    const std::string slewDesignator = circuit::DesignatorOf(headroom.slew.opAmp);
    const std::string description = HeadroomDescription(*result, design);

    const auto asTable = [&](std::ostream& out) {
        out << description << "\n\n";
        TextTable table({"node", "driven by", "largest gain dB", "at Hz", "largest mA/V"});
        for (const noise::NodeGain& gain : headroom.nodes) {
            table.AddRow({std::string(circuit::NameOf(gain.node)), DriverOf(gain),
                          Fixed(gain.largestGainDb, 2), Significant(gain.atHz, 5),
                          gain.opAmp ? Fixed(gain.largestCurrentPerVolt * 1e3, 3) : ""});
        }
        table.WriteAligned(out);
        out << "\nfirst to clip: " << clipDesignator << ", at an input of "
            << Fixed(headroom.firstClip.inputDbu, 1) << " dBu, by its output "
            << (headroom.firstClip.byCurrent ? "current" : "swing") << "\n"
            << "slew-limited at that level above "
            << Significant(headroom.slew.frequencyHz / 1e3, 4) << " kHz (" << slewDesignator
            << ")\n";
        for (const std::string& warning : headroom.warnings) {
            out << "warning: " << warning << '\n';
        }
    };
    const auto asCsv = [&](std::ostream& out) {
        TextTable table(
            {"node", "driven_by", "largest_gain_db", "at_hz", "largest_output_ma_per_v"});
        for (const noise::NodeGain& gain : headroom.nodes) {
            table.AddRow({std::string(circuit::NameOf(gain.node)), DriverOf(gain),
                          Significant(gain.largestGainDb, 10), Significant(gain.atHz, 10),
                          gain.opAmp ? Significant(gain.largestCurrentPerVolt * 1e3, 10) : ""});
        }
        table.WriteCsv(out);
    };
    const auto asJson = [&] { return HeadroomJson(*result, design); };
    WriteAs(options.format.Format(), {asTable, asCsv, asJson}, console.out);
}

} // namespace

nlohmann::json HeadroomJson(const evaluation::HeadroomResult& result,
                            const evaluation::DesignInputs& design) {
    const noise::Headroom& headroom = result.headroom;
    const circuit::OpAmpFigures& type = design.opAmpType;
    const circuit::OpAmpModel& model = design.model;
    const double rails = result.conditions.railVolts;
    const std::string clipDesignator = circuit::DesignatorOf(headroom.firstClip.opAmp);
    const std::string slewDesignator = circuit::DesignatorOf(headroom.slew.opAmp);
    const std::string description = HeadroomDescription(result, design);
    nlohmann::json nodes = nlohmann::json::array();
    for (const noise::NodeGain& gain : headroom.nodes) {
        nlohmann::json node{{"node", circuit::NameOf(gain.node)},
                            {"driven_by", DriverOf(gain)},
                            {"largest_gain_db", gain.largestGainDb},
                            {"at_hz", gain.atHz}};
        if (gain.opAmp) {
            node["largest_output_ma_per_v"] = gain.largestCurrentPerVolt * 1e3;
        }
        nodes.push_back(node);
    }
    return nlohmann::json{
        {"design", description},
        {"opamp", OpAmpJson(type, model.IsIdeal())},
        {"rails_v", rails},
        {"nodes", nodes},
        {"first_clip",
         {{"opamp", clipDesignator},
          {"input_dbu", headroom.firstClip.inputDbu},
          {"limit", headroom.firstClip.byCurrent ? "current" : "swing"}}},
        {"slew_limit", {{"opamp", slewDesignator}, {"frequency_hz", headroom.slew.frequencyHz}}},
        {"warnings", headroom.warnings}};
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
