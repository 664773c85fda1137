// kicad: the whole board as a KiCad netlist, to lay out from.

#include "design/ChosenValues.h"
#include "design/Command.h"
#include "design/DesignOptions.h"
#include "design/DesignWarnings.h"
#include "design/KicadNetlist.h"
#include "design/WholeFile.h"

#include <memory>

namespace crossover::design {
namespace {

struct KicadOptions {
    explicit KicadOptions(CLI::App& command)
        : sections(command, SectionFrequencyOptions::Need::All)
        , series(command) {
        command
            .add_option("--packages", packages, "op-amp packages: single, or dual (two a package)")
            ->check(CLI::IsMember({"single", "dual"}))
            ->capture_default_str();
        command.add_option("--footprints", footprints, "tht (through-hole) or smd (0805, SOIC-8)")
            ->check(CLI::IsMember({"tht", "smd"}))
            ->capture_default_str();
        command.add_option("-o,--output", output, "the netlist's file; - for standard output")
            ->required();
    }

    SectionFrequencyOptions sections;
    SeriesOptions series;
    std::string packages = "single";
    std::string footprints = "tht";
    std::string output;
};

void Run(const KicadOptions& options, Console& console) {
    const circuit::SectionFrequencies corners = options.sections.ReadAll();
    const parts::FitOptions fit = options.series.Fit();
    const ChosenValues chosen = ChooseValues(corners, circuit::ValuePrecision::Displayed, fit);
    Warn(chosen.warnings, options.series.Strict(), console.err);
    const std::string netlist =
        KicadNetlist(chosen.values, fit,
                     options.packages == "dual" ? OpAmpPackaging::Dual : OpAmpPackaging::Single,
                     options.footprints == "smd" ? Mounting::SurfaceMount : Mounting::ThroughHole);
    if (options.output == "-") {
        console.out << netlist;
    } else {
        WriteWholeFile(options.output, netlist);
    }
}

} // namespace

Command AddKicadCommand(CLI::App& program) {
    return AddCommandOf<KicadOptions>(
        program, "kicad",
        "write the fitted crossover's board as a KiCad netlist: parts with footprints, "
        "op-amp packages, decoupling, connectors and the rails",
        Run);
}

} // namespace crossover::design
