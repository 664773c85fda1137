/*
 * Registers the command-line options that describe a board and turns the parsed values into a
 * fitted Board. Construction only binds options to members; Read must wait until CLI11 has parsed.
 * It picks the op-amp part, fits the crossover, then builds the stages with the same corners and
 * fit.
 */
#include "design/BoardOptions.h"

#include "design/DesignWarnings.h"
#include "design/MessageText.h"
#include "design/UsageError.h"

namespace crossover::design {

// CLI11 keeps references to these members, so the object must stay in place until parsing is over.
BoardOptions::BoardOptions(CLI::App& command)
    : sections_(command, SectionFrequencyOptions::Need::All)
    , series_(command)
    , stages_(command) {
    command
        .add_option("--packages", packages_,
                    "op-amp packages: single, or dual (two a package); by default the one the "
                    "type named comes in, a single where it comes in both")
        ->check(CLI::IsMember({"single", "dual"}));
    command
        .add_option("--opamp-type", type_,
                    "op-amp type to buy, by its name or a part number (OPA134, OPA2134)")
        ->capture_default_str();
    command.add_option("--footprints", footprints_, "tht (through-hole) or smd (0805, SOIC-8)")
        ->check(CLI::IsMember({"tht", "smd"}))
        ->capture_default_str();
}

Board BoardOptions::Read(std::ostream& err) const {
    const circuit::SectionFrequencies corners = sections_.ReadAll();
    const parts::FitOptions fit = series_.Fit();
    // packages_ is empty when the option was not given, which leaves the choice to the type.
    const base::Checked<board::OpAmpPart> part = board::OpAmpPartOf(type_, packages_);
    if (!part) {
        throw UsageError(base::Printable(part.error()));
    }
    ChosenValues chosen = ChooseValues(corners, circuit::ValuePrecision::Displayed, fit);
    // Comes before chosen is moved into the result, while its warnings are still there to read.
    Warn(chosen.warnings, series_.Strict(), err);
    std::vector<std::string> stageWarnings;
    circuit::StageNetlist stages = stages_.Build(corners, fit, &stageWarnings);
    Warn(stageWarnings, series_.Strict(), err);
    return {fit,
            std::move(chosen),
            part->packaging,
            footprints_ == "smd" ? board::Mounting::SurfaceMount : board::Mounting::ThroughHole,
            std::string(part->number),
            std::move(stages)};
}

} // namespace crossover::design
