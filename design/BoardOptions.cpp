#include "design/BoardOptions.h"

#include "design/DesignWarnings.h"

namespace crossover::design {

BoardOptions::BoardOptions(CLI::App& command)
    : sections_(command, SectionFrequencyOptions::Need::All)
    , series_(command)
    , stages_(command) {
    command.add_option("--packages", packages_, "op-amp packages: single, or dual (two a package)")
        ->check(CLI::IsMember({"single", "dual"}))
        ->capture_default_str();
    command.add_option("--footprints", footprints_, "tht (through-hole) or smd (0805, SOIC-8)")
        ->check(CLI::IsMember({"tht", "smd"}))
        ->capture_default_str();
}

Board BoardOptions::Read(std::ostream& err) const {
    const circuit::SectionFrequencies corners = sections_.ReadAll();
    const parts::FitOptions fit = series_.Fit();
    ChosenValues chosen = ChooseValues(corners, circuit::ValuePrecision::Displayed, fit);
    Warn(chosen.warnings, series_.Strict(), err);
    std::vector<std::string> stageWarnings;
    circuit::StageNetlist stages = stages_.Build(corners, fit, &stageWarnings);
    Warn(stageWarnings, series_.Strict(), err);
    return {
        fit, std::move(chosen), packages_ == "dual" ? OpAmpPackaging::Dual : OpAmpPackaging::Single,
        footprints_ == "smd" ? Mounting::SurfaceMount : Mounting::ThroughHole, std::move(stages)};
}

} // namespace crossover::design
