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
#include "design/StageOptions.h"
#include "design/TextTable.h"
#include "design/UsageError.h"
#include "noise/Headroom.h"

#include <algorithm>
#include <memory>
#include <optional>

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
                  "at which the gains are found, from 20 Hz to 20 kHz")
        , stages(command) {}

    SectionFrequencyOptions sections;
    CircuitOptions circuit;
    StandardPartsOptions standard;
    OutputFormatOption format;
    RailsOption rails;
    PointsPerDecadeOption density;
    StageOptions stages;
};

// One row of the table: a node, the op-amp that drives it (if any) and its figures.
struct Row {
    std::string node, driver;
    double largestGainDb, atHz;
    std::optional<double> largestCurrentPerVolt;
};

std::string DriverOf(const noise::NodeGain& gain) {
    return gain.opAmp ? circuit::DesignatorOf(*gain.opAmp) : std::string();
}

void Run(const HeadroomOptions& options, Console& console) {
    const circuit::SectionFrequencies corners = options.sections.ReadAll();
    const circuit::OpAmpFigures type = options.circuit.OpAmpFigures();
    const circuit::OpAmpModel model = options.circuit.Model();
    const double rails = options.rails.Volts(type);
    const ChosenValues chosen =
        ChooseValues(corners, options.circuit.Precision(), options.standard.Fit());
    Warn(chosen.warnings, options.standard.Strict(), console.err);
    const noise::NoiseAnalysis analysis(chosen.values, model, {circuit::NoiseOf(type), 0.0});
    noise::HeadroomConditions conditions;
    conditions.railVolts = rails;
    conditions.sweep.pointsPerDecade = options.density.PointsPerDecade();
    const circuit::Checked<noise::Headroom> found = noise::HeadroomOf(analysis, type, conditions);
    if (!found) {
        throw UsageError(found.error());
    }
    const noise::Headroom& headroom = *found;
    std::vector<Row> rows;
    for (const noise::NodeGain& gain : headroom.nodes) {
        rows.push_back({std::string(circuit::NameOf(gain.node)), DriverOf(gain), gain.largestGainDb,
                        gain.atHz,
                        gain.opAmp ? std::optional(gain.largestCurrentPerVolt) : std::nullopt});
    }
    std::string clipDesignator = circuit::DesignatorOf(headroom.firstClip.opAmp);
    std::string slewDesignator = circuit::DesignatorOf(headroom.slew.opAmp);
    noise::ClipLevel firstClip = headroom.firstClip;
    double slewHz = headroom.slew.frequencyHz;
    std::vector<std::string> warnings = headroom.warnings;
    std::vector<std::string> stageWarnings;
    const circuit::StageNetlist stages =
        options.stages.Build(corners, options.standard.Fit(), &stageWarnings);
    Warn(stageWarnings, options.standard.Strict(), console.err);
    if (!stages.Empty()) {
        // The stages' op-amps join the table, and every op-amp's current is the whole circuit's,
        // the stages' load on the op-amps that drive them included.
        const circuit::Checked<noise::StagedHeadroom> staged =
            noise::StagedHeadroomOf(chosen.values, model, stages, type, conditions);
        if (!staged) {
            throw UsageError(staged.error());
        }
        for (const noise::StagedOpAmp& amp : staged->opAmps) {
            const auto same = std::find_if(rows.begin(), rows.end(), [&](const Row& row) {
                return row.driver == amp.designator;
            });
            if (same != rows.end()) {
                same->largestCurrentPerVolt = amp.largestCurrentPerVolt;
            } else {
                rows.push_back({amp.node, amp.designator, amp.largestGainDb, amp.atHz,
                                amp.largestCurrentPerVolt});
            }
        }
        clipDesignator = staged->firstClip;
        firstClip.inputDbu = staged->firstClipInputDbu;
        firstClip.byCurrent = staged->firstClipByCurrent;
        slewDesignator = staged->slewLimited;
        slewHz = staged->slewLimitHz;
        warnings.insert(warnings.end(), staged->warnings.begin(), staged->warnings.end());
    }
    const double swing = rails - type.swingToRailsVolts;
    const std::string description =
        "headroom, " + DescribeDesign(corners, model, chosen.note) + "; " + std::string(type.name) +
        " on ±" + Significant(rails, 4) + " V rails, swinging ±" + Significant(swing, 4) +
        " V, slewing " + Significant(type.slewRateVoltsPerMicrosecond, 4) + " V/µs";

    const auto asTable = [&](std::ostream& out) {
        out << description << "\n\n";
        TextTable table({"node", "driven by", "largest gain dB", "at Hz", "largest mA/V"});
        for (const Row& row : rows) {
            table.AddRow(
                {row.node, row.driver, Fixed(row.largestGainDb, 2), Significant(row.atHz, 5),
                 row.largestCurrentPerVolt ? Fixed(*row.largestCurrentPerVolt * 1e3, 3) : ""});
        }
        table.WriteAligned(out);
        out << "\nfirst to clip: " << clipDesignator << ", at an input of "
            << Fixed(firstClip.inputDbu, 1) << " dBu, by its output "
            << (firstClip.byCurrent ? "current" : "swing") << "\n"
            << "slew-limited at that level above " << Significant(slewHz / 1e3, 4) << " kHz ("
            << slewDesignator << ")\n";
        for (const std::string& warning : warnings) {
            out << "warning: " << warning << '\n';
        }
    };
    const auto asCsv = [&](std::ostream& out) {
        TextTable table(
            {"node", "driven_by", "largest_gain_db", "at_hz", "largest_output_ma_per_v"});
        for (const Row& row : rows) {
            table.AddRow({row.node, row.driver, Significant(row.largestGainDb, 10),
                          Significant(row.atHz, 10),
                          row.largestCurrentPerVolt
                              ? Significant(*row.largestCurrentPerVolt * 1e3, 10)
                              : ""});
        }
        table.WriteCsv(out);
    };
    const auto asJson = [&] {
        nlohmann::json nodes = nlohmann::json::array();
        for (const Row& row : rows) {
            nlohmann::json node{{"node", row.node},
                                {"driven_by", row.driver},
                                {"largest_gain_db", row.largestGainDb},
                                {"at_hz", row.atHz}};
            if (row.largestCurrentPerVolt) {
                node["largest_output_ma_per_v"] = *row.largestCurrentPerVolt * 1e3;
            }
            nodes.push_back(node);
        }
        return nlohmann::json{{"design", description},
                              {"opamp", OpAmpJson(type, model.IsIdeal())},
                              {"rails_v", rails},
                              {"nodes", nodes},
                              {"first_clip",
                               {{"opamp", clipDesignator},
                                {"input_dbu", firstClip.inputDbu},
                                {"limit", firstClip.byCurrent ? "current" : "swing"}}},
                              {"slew_limit", {{"opamp", slewDesignator}, {"frequency_hz", slewHz}}},
                              {"warnings", warnings}};
    };
    WriteAs(options.format.Format(), {asTable, asCsv, asJson}, console.out);
}

} // namespace

Command AddHeadroomCommand(CLI::App& program) {
    return AddCommandOf<HeadroomOptions>(
        program, "headroom",
        "where the circuit clips first: every node's largest gain from 20 Hz to "
        "20 kHz, the input level at which the first op-amp clips on the rails, and "
        "its slew-rate limit",
        Run);
}

} // namespace crossover::design
