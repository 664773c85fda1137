// headroom: where the circuit clips first. Every node's largest gain from the input across the
// band, the input level at which the first op-amp reaches its output swing on the rails, the
// slew-rate-limited frequency at that level, and a warning for a stage that peaks.

#include "circuit/PartValues.h"
#include "design/ChosenValues.h"
#include "design/Command.h"
#include "design/DesignOptions.h"
#include "design/DesignWarnings.h"
#include "design/NoiseOptions.h"
#include "design/OutputForms.h"
#include "design/TextTable.h"
#include "design/UsageError.h"
#include "noise/Headroom.h"

#include <memory>

namespace crossover::design {
namespace {

// Members are initialised in the order of their declarations below, whatever the list here says,
// so that order is the one in which they get hold of the command. The default density is taken
// from HeadroomConditions, which keeps it at one value for the option and the analysis.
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

// A node that no op-amp drives gives an empty text: a blank cell in the table and the CSV, an
// empty string in JSON.
std::string DriverOf(const noise::NodeGain& gain) {
    return gain.opAmp ? circuit::DesignatorOf(*gain.opAmp) : std::string();
}

// Reads the options, chooses the parts, finds the headroom and only then writes, so each error
// thrown here comes before any output on console.out.
void Run(const HeadroomOptions& options, Console& console) {
    const circuit::SectionFrequencies corners = options.sections.ReadAll();
    // The type and the model are separate: even with an ideal model the swing, the slew rate and
    // the noise figures come from the type.
    const circuit::OpAmpFigures type = options.circuit.OpAmpFigures();
    const circuit::OpAmpModel model = options.circuit.Model();
    const double rails = options.rails.Volts(type);
    const ChosenValues chosen =
        ChooseValues(corners, options.circuit.Precision(), options.standard.Fit());
    // Stands before the analysis because with --strict the first warning ends the command here;
    // otherwise the warnings go to standard error and the work continues.
    Warn(chosen.warnings, options.standard.Strict(), console.err);
    // The headroom is found from the noise analysis of the same circuit, which is why the op-amp's
    // noise figures are needed although no noise is reported.
    const noise::NoiseAnalysis analysis(chosen.values, model, {circuit::NoiseOf(type), 0.0});
    // Only the rails and the density are replaced; the ends of the sweep keep their defaults.
    noise::HeadroomConditions conditions;
    conditions.railVolts = rails;
    conditions.sweep.pointsPerDecade = options.density.PointsPerDecade();
    const circuit::Checked<noise::Headroom> found = noise::HeadroomOf(analysis, type, conditions);
    if (!found) {
        throw UsageError(found.error());
    }
    const noise::Headroom& headroom = *found;
    // For the description alone: 15 V rails and an op-amp that stops 2 V short of them give ±13 V.
    // HeadroomOf gets the rails and the type, not this result, so changing it here would not move
    // the clipping level.
    const double swing = rails - type.swingToRailsVolts;
    const std::string clipDesignator = circuit::DesignatorOf(headroom.firstClip.opAmp);
    const std::string slewDesignator = circuit::DesignatorOf(headroom.slew.opAmp);
    const std::string description =
        "headroom, " + DescribeDesign(corners, model, chosen.note) + "; " + std::string(type.name) +
        " on ±" + Significant(rails, 4) + " V rails, swinging ±" + Significant(swing, 4) +
        " V, slewing " + Significant(type.slewRateVoltsPerMicrosecond, 4) + " V/µs";

    // The three writers capture Run's locals by reference, so they may be used only while Run is
    // active.
    const auto asTable = [&](std::ostream& out) {
        out << description << "\n\n";
        TextTable table({"node", "driven by", "largest gain dB", "at Hz", "largest mA/V"});
        for (const noise::NodeGain& gain : headroom.nodes) {
            // The current is in amperes per volt of input, so 0.0025 is shown as 2.5 mA/V. Without
            // an op-amp there is no output current to give, and the cell stays blank rather than
            // showing a zero.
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
        // These warnings come from the analysis and are part of the result, so they go to the
        // output itself and --strict does not act on them. Those about the chosen parts went
        // through Warn before.
        for (const std::string& warning : headroom.warnings) {
            out << "warning: " << warning << '\n';
        }
    };
    // One row a node and nothing else: the description, the first to clip, the slew limit and the
    // analysis's warnings are in the table and JSON forms only.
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
    const auto asJson = [&] {
        nlohmann::json nodes = nlohmann::json::array();
        for (const noise::NodeGain& gain : headroom.nodes) {
            nlohmann::json node{{"node", circuit::NameOf(gain.node)},
                                {"driven_by", DriverOf(gain)},
                                {"largest_gain_db", gain.largestGainDb},
                                {"at_hz", gain.atHz}};
            // The key is left out for a node without an op-amp, where the table has a blank cell,
            // so a reader must not expect it in every node.
            if (gain.opAmp) {
                node["largest_output_ma_per_v"] = gain.largestCurrentPerVolt * 1e3;
            }
            nodes.push_back(node);
        }
        // Unlike the table, JSON carries the figures unrounded and in base units: the slew limit
        // is in Hz here and in kHz there.
        return nlohmann::json{
            {"design", description},
            {"opamp", OpAmpJson(type, model.IsIdeal())},
            {"rails_v", rails},
            {"nodes", nodes},
            {"first_clip",
             {{"opamp", clipDesignator},
              {"input_dbu", headroom.firstClip.inputDbu},
              {"limit", headroom.firstClip.byCurrent ? "current" : "swing"}}},
            {"slew_limit",
             {{"opamp", slewDesignator}, {"frequency_hz", headroom.slew.frequencyHz}}},
            {"warnings", headroom.warnings}};
    };
    // The order of the braces matters: table, CSV, JSON. The first two write to the stream they
    // are given, the last returns its value.
    WriteAs(options.format.Format(), {asTable, asCsv, asJson}, console.out);
}

} // namespace

// The band of 20 Hz to 20 kHz is only words in this text and in the density option's. Run leaves
// the sweep's ends at their defaults, so a change to those must be carried into both texts.
Command AddHeadroomCommand(CLI::App& program) {
    return AddCommandOf<HeadroomOptions>(
        program, "headroom",
        "where the circuit clips first: every node's largest gain from 20 Hz to "
        "20 kHz, the input level at which the first op-amp clips on the rails, and "
        "its slew-rate limit",
        Run);
}

} // namespace crossover::design
