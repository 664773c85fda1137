// spice: the whole crossover as a SPICE3 deck that ngspice and gnucap run as it is.

#include "base/WholeFile.h"
#include "circuit/SpiceDeck.h"
#include "design/ChosenValues.h"
#include "design/Command.h"
#include "design/DesignOptions.h"
#include "design/DesignWarnings.h"
#include "design/NoiseOptions.h"
#include "design/StageOptions.h"
#include "design/UsageError.h"

namespace crossover::design {
namespace {

// As in the response command, CLI11 keeps references to the strings below, so the object must not
// move between construction and parsing.
struct SpiceOptions {
    explicit SpiceOptions(CLI::App& command)
        : sections(command, SectionFrequencyOptions::Need::All)
        , circuit(command)
        , standard(command)
        , range(command)
        , density(command, 20)
        , reversed(command, "outputs reversed in the sum node")
        , source(command)
        , stages(command) {
        command.add_option("-o,--output", output, "the deck's file; - for standard output")
            ->required();
        // The accepted names come from NameOf, the same function that Run compares with, so the
        // check and the lookup cannot drift apart.
        std::vector<std::string> outputs;
        for (const circuit::Output o : circuit::Outputs) {
            outputs.emplace_back(circuit::NameOf(o));
        }
        command
            .add_option("--noise", noiseOutput,
                        "add the op-amps' noise and a .noise analysis of this output (high, mid "
                        "or low) over the sweep")
            ->check(OneOf(outputs));
        // The default shown in the help is read from acNodes at this moment; its initializer has
        // already run, since members are initialized before the constructor's body.
        command
            .add_option("--ac-nodes", acNodes, "nodes printed by the AC analysis: outputs or all")
            ->check(OneOf({"outputs", "all"}))
            ->capture_default_str();
    }

    SectionFrequencyOptions sections;
    CircuitOptions circuit;
    StandardPartsOptions standard;
    SweepRangeOptions range;
    PointsPerDecadeOption density;
    ReversedOutputsOption reversed;
    SourceImpedanceOption source;
    StageOptions stages;
    std::string output;
    std::string noiseOutput;
    std::string acNodes = "outputs";
};

// Gathers the deck's contents piece by piece and turns them into text at the end. Whatever throws
// on the way does so before the output file is touched.
void Run(const SpiceOptions& options, Console& console) {
    const auto [from, to] = options.range.Range();
    const circuit::SectionFrequencies corners = options.sections.ReadAll();
    const ChosenValues chosen =
        ChooseValues(corners, options.circuit.Precision(), options.standard.Fit());
    Warn(chosen.warnings, options.standard.Strict(), console.err);
    Warn(WarningsAbout(corners, options.circuit.Model(), chosen.values), console.err);
    // Build takes the same fit as the values above, so the stages and the sections draw on the
    // same series, and it leaves its warnings in this vector.
    std::vector<std::string> stageWarnings;
    circuit::StageNetlist stages =
        options.stages.Build(corners, options.standard.Fit(), &stageWarnings);
    Warn(stageWarnings, options.standard.Strict(), console.err);
    circuit::SpiceDeckContents contents{corners,
                                        chosen.values,
                                        chosen.note,
                                        options.circuit.Model(),
                                        {options.density.PointsPerDecade(), from, to},
                                        options.reversed.Polarities()};
    const circuit::OpAmpFigures type = options.circuit.OpAmpFigures();
    contents.opAmpType = std::string(type.name);
    const double sourceOhms = options.source.Ohms();
    // At most one output matches. Without --noise the name is empty, none matches and
    // contents.noise stays unset. The noise analysis takes the same range and density as the AC
    // sweep.
    for (const circuit::Output o : circuit::Outputs) {
        if (options.noiseOutput == circuit::NameOf(o)) {
            contents.noise = circuit::SpiceNoise{type.name,
                                                 circuit::NoiseOf(type),
                                                 o,
                                                 sourceOhms,
                                                 options.density.PointsPerDecade(),
                                                 from,
                                                 to};
        }
    }
    // Has to follow the loop, which is what sets contents.noise. An impedance of 0 passes without
    // --noise, as it changes nothing.
    if (!contents.noise && sourceOhms > 0) {
        throw UsageError("--source-impedance: only the deck with --noise has a source impedance");
    }
    contents.printAllNodes = options.acNodes == "all";
    // The netlist is moved out here, so stages must not be read after this line.
    contents.stages = std::move(stages);
    const std::string deck = circuit::SpiceDeck(contents);
    // A failed write to standard output is not noticed here: RunDesign flushes the stream after
    // the command and reports it. A file's error comes back from WriteWholeFile and is thrown
    // below, which also ends in status 2.
    if (options.output == "-") {
        console.out << deck;
    } else {
        if (const base::Checked<void> written = base::WriteWholeFile(options.output, deck);
            !written) {
            throw RunError(written.error());
        }
    }
}

} // namespace

Command AddSpiceCommand(CLI::App& program) {
    return AddCommandOf<SpiceOptions>(program, "spice", "write a SPICE deck of the whole crossover",
                                      Run, RefuseIgnoredPartOptions);
}

} // namespace crossover::design
