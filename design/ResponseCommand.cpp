// response: what the whole circuit does for four corner frequencies: the figures of each output
// and of their sum, and on request a sweep of level and phase.

#include "circuit/AcSweep.h"
#include "circuit/CrossoverTransfer.h"
#include "circuit/DesignFigures.h"
#include "design/AcousticResponse.h"
#include "design/ChosenValues.h"
#include "design/Command.h"
#include "design/CornersJson.h"
#include "design/DesignOptions.h"
#include "design/DesignWarnings.h"
#include "design/DriverOptions.h"
#include "design/EarlyReflectionsOption.h"
#include "design/FiguresOutput.h"
#include "design/MessageText.h"
#include "design/OutputFormat.h"
#include "design/SpinoramaOutput.h"
#include "design/StageOptions.h"
#include "design/SweepOutput.h"
#include "design/UsageError.h"

#include <memory>
#include <nlohmann/json.hpp>

namespace crossover::design {
namespace {

using circuit::Output;

struct ResponseOptions {
    explicit ResponseOptions(CLI::App& command)
        : sections(command, SectionFrequencyOptions::Need::All)
        , circuit(command)
        , standard(command)
        , format(command, {"frd"})
        , range(command)
        , reversed(command, "outputs reversed in the sweep's sum")
        , density(command, 50)
        , drivers(command)
        , frdTrace(command)
        , stages(command)
        , earlyReflections(command, "with --cta2034") {
        command.add_flag("--sweep", sweep, "add the level and phase of each output and the sum");
        command.add_flag("--cta2034", cta2034,
                         "the curves of the acoustic sum off axis and in a room over the sweep "
                         "(on axis, listening window, early reflections, sound power, predicted "
                         "in-room, both directivity indices, each bounce), with each curve's "
                         "figures over --band");
        command.add_option("--curve", curve,
                           "NAME: with --cta2034 --format frd, the curve written: on_axis, "
                           "listening_window, early_reflections, sound_power, predicted_in_room, "
                           "sound_power_di, early_reflections_di, floor, ceiling, front_wall, "
                           "side_wall or rear_wall");
    }

    SectionFrequencyOptions sections;
    CircuitOptions circuit;
    StandardPartsOptions standard;
    OutputFormatOption format;
    SweepRangeOptions range;
    ReversedOutputsOption reversed;
    PointsPerDecadeOption density;
    DriverOptions drivers;
    FrdTraceOption frdTrace;
    StageOptions stages;
    EarlyReflectionsOption earlyReflections;
    bool sweep = false;
    bool cta2034 = false;
    std::string curve;
};

void RunSpinorama(const ResponseOptions& options, const circuit::SectionFrequencies& corners,
                  const ChosenValues& chosen, const circuit::StageNetlist& stages,
                  Console& console) {
    const acoustic::AcousticWays ways = options.drivers.Ways();
    if (!options.drivers.Active()) {
        throw UsageError("--cta2034 needs the drivers: give --polar (or --driver) for a way");
    }
    std::optional<acoustic::Curve> curve;
    if (!options.curve.empty()) {
        curve = CurveNamed(options.curve);
        if (!curve) {
            throw UsageError("--curve: \"" + Printable(options.curve) +
                             "\" is no curve: on_axis, listening_window, early_reflections, "
                             "sound_power, predicted_in_room, sound_power_di, "
                             "early_reflections_di, floor, ceiling, front_wall, side_wall or "
                             "rear_wall");
        }
    }
    if (options.format.Name() == "frd" && !curve) {
        throw UsageError("--cta2034 --format frd writes one curve: give --curve NAME");
    }
    const auto range = options.range.Range();
    const circuit::CrossoverRational crossover(chosen.values, options.circuit.Model(), stages);
    WriteSpinorama({crossover,
                    corners,
                    DescribeDesign(corners, options.circuit.Model(), chosen.note),
                    options.reversed.Polarities(),
                    ways,
                    options.drivers.Band(),
                    options.earlyReflections.Rule(),
                    {options.density.PointsPerDecade(), range.first, range.second},
                    options.format,
                    curve},
                   console);
}

void Run(const ResponseOptions& options, Console& console) {
    const circuit::SectionFrequencies corners = options.sections.ReadAll();
    const auto range = options.range.Range();
    const circuit::Polarities polarities = options.reversed.Polarities();
    const ChosenValues chosen =
        ChooseValues(corners, options.circuit.Precision(), options.standard.Fit());
    Warn(chosen.warnings, options.standard.Strict(), console.err);
    std::vector<std::string> stageWarnings;
    const circuit::StageNetlist stages =
        options.stages.Build(corners, options.standard.Fit(), &stageWarnings);
    Warn(stageWarnings, options.standard.Strict(), console.err);
    if (options.cta2034) {
        RunSpinorama(options, corners, chosen, stages, console);
        return;
    }
    if (options.drivers.Active() || options.format.Name() == "frd") {
        WriteAcousticResponse({corners,
                               chosen.values,
                               options.circuit.Model(),
                               DescribeDesign(corners, options.circuit.Model(), chosen.note),
                               polarities,
                               options.drivers.Ways(),
                               options.drivers.Band(),
                               options.drivers.Active(),
                               options.sweep,
                               {options.density.PointsPerDecade(), range.first, range.second},
                               options.format,
                               options.frdTrace.Output(),
                               stages},
                              console);
        return;
    }
    options.drivers.Ways(); // refuses the drivers' other options without a driver

    // The rational form of the circuit, which agrees with its nodal analysis to nine digits, for
    // a fraction of the work at each frequency.
    const circuit::CrossoverRational crossover(chosen.values, options.circuit.Model(), stages);
    circuit::DesignFigures figures = circuit::FiguresOf(crossover, corners);
    if (!stages.Empty()) {
        // Each output's figures measure its sections against Butterworth, which a shelf or a gain
        // after them would spoil by design: they are the sections', before the stages; the sum
        // and the sweep are the outputs' after them.
        figures.outputs =
            circuit::FiguresOf(circuit::CrossoverRational(chosen.values, options.circuit.Model()),
                               corners)
                .outputs;
    }
    Warn(WarningsAbout(corners, options.circuit.Model(), figures), console.err);
    const Sweep sweep{{options.density.PointsPerDecade(), range.first, range.second}, polarities};

    const std::string description = DescribeDesign(corners, options.circuit.Model(), chosen.note);

    switch (options.format.Format()) {
    case OutputFormat::Table:
        WriteFiguresTable(figures, description, console.out);
        if (options.sweep) {
            console.out << '\n';
            WriteSweepTable(crossover, sweep, console.out);
        }
        break;
    case OutputFormat::Csv:
        if (options.sweep) {
            WriteSweepCsv(crossover, sweep, console.out);
        } else {
            WriteFiguresCsv(figures, console.out);
        }
        break;
    case OutputFormat::Json: {
        nlohmann::ordered_json json = FiguresJson(figures);
        json["corners_hz"] = CornersJson(corners);
        json["opamp"] = circuit::NameOf(options.circuit.Model());
        if (options.sweep) {
            WriteJsonWithSweep(json, ElectricalSweep(crossover, polarities), sweep, console.out);
        } else {
            console.out << json.dump(2) << '\n';
        }
        break;
    }
    }
}

// The sweep's options without --sweep, and the parts' beside --standard, would be ignored.
void RefuseIgnored(const CLI::App& command) {
    RefuseIgnoredPartOptions(command);
    RefuseWithout(command, "--early-reflections", "--cta2034", "acts on the curves off axis");
    RefuseWithout(command, "--curve", "--cta2034", "acts on the curves off axis");
    // The curves off axis are a sweep of their own.
    if (command.count("--cta2034") != 0) {
        if (command.count("--way") != 0) {
            throw UsageError("--way acts on the sweep of the outputs: with --cta2034 give --curve");
        }
        return;
    }
    for (const std::string_view sweepOption : {"--from", "--to", "--points-per-decade"}) {
        RefuseWithout(command, sweepOption, "--sweep", "acts on the sweep only");
    }
    // With drivers the reversal acts on the acoustic sum's figures too.
    if (command.count("--driver") == 0 && command.count("--polar") == 0) {
        RefuseWithout(command, "--reverse", "--sweep", "acts on the sweep only");
    }
}

} // namespace

Command AddResponseCommand(CLI::App& program) {
    return AddCommandOf<ResponseOptions>(
        program, "response",
        "the figures of the whole circuit: each output's pass band, corners and deviation from "
        "Butterworth, and the flatness of the sum",
        Run, RefuseIgnored);
}

} // namespace crossover::design
