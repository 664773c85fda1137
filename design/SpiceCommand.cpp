// spice: the whole crossover as a SPICE3 deck that ngspice and LTspice run as it is.

#include "circuit/SpiceDeck.h"
#include "design/ChosenValues.h"
#include "design/Command.h"
#include "design/DesignOptions.h"
#include "design/WholeFile.h"

#include <memory>

namespace crossover::design {
namespace {

struct SpiceOptions {
    explicit SpiceOptions(CLI::App& command)
        : sections(command, SectionFrequencyOptions::Need::All)
        , circuit(command)
        , standard(command)
        , range(command) {
        command.add_option("--points-per-decade", pointsPerDecade, "points a decade of the sweep")
            ->check(CLI::Range(1, 10000))
            ->capture_default_str();
        command.add_option("-o,--output", output, "the deck's file; - for standard output")
            ->required();
    }

    SectionFrequencyOptions sections;
    CircuitOptions circuit;
    StandardPartsOptions standard;
    SweepRangeOptions range;
    int pointsPerDecade = 20;
    std::string output;
};

void Run(const SpiceOptions& options, Console& console) {
    const auto [from, to] = options.range.Range();
    const circuit::SectionFrequencies corners = options.sections.ReadAll();
    const ChosenValues chosen =
        ChooseValues(corners, options.circuit.Precision(), options.standard.Fit());
    SayWarnings(chosen, options.standard.Strict(), console.err);
    const std::string deck = circuit::SpiceDeck({corners,
                                                 chosen.values,
                                                 chosen.note,
                                                 options.circuit.Model(),
                                                 {options.pointsPerDecade, from, to}});
    if (options.output == "-") {
        console.out << deck;
    } else {
        WriteWholeFile(options.output, deck);
    }
}

} // namespace

Command AddSpiceCommand(CLI::App& program) {
    CLI::App* command =
        program.add_subcommand("spice", "write a SPICE deck of the whole crossover");
    auto options = std::make_shared<SpiceOptions>(*command);
    return {command, [options](Console& console) { Run(*options, console); }};
}

} // namespace crossover::design
