#pragma once

#include "circuit/OutputStages.h"
#include "parts/SectionFit.h"

#include <CLI/CLI.hpp>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crossover::design {

// The options of the stages after each output, each naming its way: --gain WAY=DB,
// --invert WAY, --allpass WAY=TIME, --shelf WAY=FREQ:DB and --notch WAY=FREQ:DB:Q. Each may be
// given more than once; a way's shelves and notches stand in the order given.
inline constexpr std::array<std::string_view, 5> StageOptionNames{"--shelf", "--notch", "--allpass",
                                                                  "--gain", "--invert"};

// Where the design file's stage options are listed in the file's order, for Requests to keep it.
inline constexpr std::string_view DesignStageOrderOption = "--design-stage-order";

class StageOptions {
public:
    explicit StageOptions(CLI::App& command);

    // Checked and arranged in the circuit's order; throws UsageError naming the option at fault.
    circuit::StageRequests Requests() const;
    // The stages built for the corners, with the ideal values or fitted from the series; throws
    // UsageError for a stage that cannot be built. warnings, when given, gets a line for each
    // fitted stage that strays more than 0.1 dB from its closed form.
    circuit::StageNetlist Build(const circuit::SectionFrequencies& corners,
                                const std::optional<parts::FitOptions>& fit,
                                std::vector<std::string>* warnings = nullptr) const;

private:
    const CLI::App& command_;
    std::array<std::vector<std::string>, StageOptionNames.size()> values_;
    std::vector<std::string> fileOrder_;
};

} // namespace crossover::design
