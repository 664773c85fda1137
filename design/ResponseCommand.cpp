// response: what the whole circuit does for four corner frequencies: the figures of each output
// and of their sum, and on request a sweep of level and phase.

#include "circuit/AcSweep.h"
#include "circuit/CrossoverTransfer.h"
#include "circuit/DesignFigures.h"
#include "design/AcousticResponse.h"
#include "design/Command.h"
#include "design/CommandResults.h"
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
#include "evaluation/Response.h"
#include "evaluation/Stages.h"

#include <memory>
#include <nlohmann/json.hpp>

namespace crossover::design {
namespace {

using circuit::Output;

// The options register themselves on the command as the members are constructed, and CLI11 writes
// --sweep, --cta2034 and --curve straight into the fields below. The object therefore has to stay
// where it was built until parsing is done.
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

    // Members are constructed in the order they are declared here, whatever the order of the
    // initializer list, so moving one moves its options among those registered on the command.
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
    // Empty stands for not given: an empty NAME on the command line is taken as no curve at all,
    // not refused as an unknown one.
    std::string curve;
};

// The --cta2034 branch of Run. It chooses the values and builds the stages itself instead of
// calling one of the Evaluate functions, because WriteSpinorama needs the circuit to evaluate it
// at frequencies of its own choosing. Problems of the parts are found before those of the drivers,
// the curve and the format, so warnings may already stand on standard error when a later check
// throws.
void RunSpinorama(const ResponseOptions& options, const evaluation::DesignInputs& design,
                  Console& console) {
    const base::Checked<evaluation::ChosenValues> checked =
        evaluation::ChooseValues(design.corners, design.precision, design.Fit());
    if (!checked) {
        throw UsageError(checked.error());
    }
    const evaluation::ChosenValues& chosen = *checked;
    Warn(chosen.warnings, options.standard.Strict(), console.err);
    const base::Checked<evaluation::BuiltStages> stages = evaluation::BuildStages(design);
    if (!stages) {
        throw UsageError(base::Printable(stages.error()));
    }
    Warn(stages->warnings, options.standard.Strict(), console.err);
    if (!design.hasDrivers) {
        throw UsageError("--cta2034 needs the drivers: give --polar (or --driver) for a way");
    }
    // The name is checked whatever the format, so a misspelt --curve is refused even where CSV,
    // JSON or the table would write all the curves.
    std::optional<acoustic::Curve> curve;
    if (!options.curve.empty()) {
        curve = CurveNamed(options.curve);
        if (!curve) {
            throw UsageError("--curve: \"" + base::Printable(options.curve) +
                             "\" is no curve: on_axis, listening_window, early_reflections, "
                             "sound_power, predicted_in_room, sound_power_di, "
                             "early_reflections_di, floor, ceiling, front_wall, side_wall or "
                             "rear_wall");
        }
    }
    // An FRD file holds one level per frequency, so the curve has to be named. This check also
    // means that the fallback to the on-axis curve in WriteSpinorama is not reached from this
    // command.
    if (options.format.Name() == "frd" && !curve) {
        throw UsageError("--cta2034 --format frd writes one curve: give --curve NAME");
    }
    const auto range = options.range.Range();
    const circuit::CrossoverRational crossover(chosen.values, design.model, stages->netlist);
    // Two ranges travel in the request: the band, over which each curve's figures are taken, and
    // the sweep's own range and density. Changing --from or --to leaves the figures as they are.
    WriteSpinorama({crossover,
                    design.corners,
                    DescribeDesign(design.corners, design.model, chosen.note),
                    design.polarities,
                    design.ways,
                    design.band,
                    options.earlyReflections.Rule(),
                    {options.density.PointsPerDecade(), range.first, range.second},
                    options.format,
                    curve},
                   console);
}

// Gathers the options into one DesignInputs, then takes one of three ways: the curves off axis,
// the acoustic response or the purely electrical one. The options are read before the ways part,
// so a value that its reader refuses is refused in each of them.
void Run(const ResponseOptions& options, Console& console) {
    evaluation::DesignInputs design;
    design.corners = options.sections.ReadAll();
    const auto range = options.range.Range();
    design.polarities = options.reversed.Polarities();
    design.precision = options.circuit.Precision();
    design.model = options.circuit.Model();
    // Without a fit, series and standard keep the defaults of DesignInputs.
    if (const std::optional<parts::FitOptions> fit = options.standard.Fit()) {
        design.series = *fit;
        design.standard = true;
    }
    // refuses the drivers' other options without a driver
    design.ways = options.drivers.ReadWays();
    design.band = options.drivers.Band();
    design.hasDrivers = options.drivers.Active();
    design.stages = options.stages.Requests();
    // Comes first, so that --cta2034 wins over the other two ways. --sweep is not consulted here,
    // since the curves are a sweep already.
    if (options.cta2034) {
        RunSpinorama(options, design, console);
        return;
    }
    const circuit::AcSweep points{options.density.PointsPerDecade(), range.first, range.second};
    // FRD output goes this way even without drivers, so the electrical branch below never has to
    // deal with that format.
    if (design.hasDrivers || options.format.Name() == "frd") {
        const base::Checked<evaluation::AcousticResponse> response =
            evaluation::EvaluateAcousticResponse(design);
        if (!response) {
            throw UsageError(response.error());
        }
        Warn(response->warnings.parts, options.standard.Strict(), console.err);
        WriteAcousticResponse(
            {design, *response, options.sweep, points, options.format, options.frdTrace.Output()},
            console);
        return;
    }
    const base::Checked<evaluation::ElectricalResponse> response =
        evaluation::EvaluateResponse(design);
    if (!response) {
        throw UsageError(response.error());
    }
    Warn(response->warnings.parts, options.standard.Strict(), console.err);
    // The strict setting goes with the warnings about parts; those about the design itself are
    // printed without it.
    Warn(response->warnings.design, console.err);
    const std::string description =
        DescribeDesign(design.corners, design.model, response->chosen.note);
    const circuit::DesignFigures& figures = response->figures;
    // One callback for each format: table and CSV write to the stream they are given, while the
    // JSON one returns its object. They capture locals by reference and so are good only during
    // this call.
    WriteResponse(options.format.Format(),
                  {[&](std::ostream& out) { WriteFiguresTable(figures, description, out); },
                   [&](std::ostream& out) { WriteFiguresCsv(figures, out); },
                   [&] { return ResponseJson(*response, design); }},
                  options.sweep, ElectricalSweep(response->circuit, design.polarities),
                  {points, design.polarities}, console.out);
}

// The sweep's options without --sweep, and the parts' beside --standard, would be ignored.
void RefuseIgnored(const CLI::App& command) {
    // Runs on the parsed command, and looks at whether an option was given, not at its value: an
    // option that repeats its default is refused like any other.
    RefuseIgnoredPartOptions(command);
    RefuseWithout(command, "--early-reflections", "--cta2034", "acts on the curves off axis");
    RefuseWithout(command, "--curve", "--cta2034", "acts on the curves off axis");
    // The curves off axis are a sweep of their own.
    if (command.count("--cta2034") != 0) {
        if (command.count("--way") != 0) {
            throw UsageError("--way acts on the sweep of the outputs: with --cta2034 give --curve");
        }
        // Leaves before the checks on --sweep, because range, density and reversal all act on the
        // curves off axis. So --cta2034 --from 100 is accepted, while --from 100 with neither flag
        // is refused.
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

// The object keeps the order of insertion, so the figures come first, then the corners and the
// op-amp; moving a line here changes the order of the output.
nlohmann::ordered_json ResponseJson(const evaluation::ElectricalResponse& response,
                                    const evaluation::DesignInputs& design) {
    nlohmann::ordered_json json = FiguresJson(response.figures);
    json["corners_hz"] = CornersJson(design.corners);
    json["opamp"] = circuit::NameOf(design.model);
    return json;
}

// RunDesign leaves this command's options unbuilt when the command line begins with another
// command's name and names no second one, so nothing outside the command may count on them being
// there.
Command AddResponseCommand(CLI::App& program) {
    return AddCommandOf<ResponseOptions>(
        program, "response",
        "the figures of the whole circuit: each output's pass band, corners and deviation from "
        "Butterworth, and the flatness of the sum",
        Run, RefuseIgnored);
}

} // namespace crossover::design
