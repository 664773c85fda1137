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

// A design's stages after each output, each way's in its order as a design file holds them
// ("shelf=115:-6", "invert"), checked and arranged as the stage options arrange theirs; throws
// UsageError naming the option of the stage at fault.
circuit::StageRequests
ReadStages(const std::array<std::vector<std::string>, circuit::OutputCount>& wayStages);

class StageOptions {
public:
    explicit StageOptions(CLI::App& command);

    // A design file's stages, each way's in the file's order as the file holds them
    // ("shelf=115:-6", "invert"). They stand for the ways whose stages the command line does not
    // give: any stage option naming a way replaces all of the file's stages of that way.
    void TakeDesignFileStages(
        const std::array<std::vector<std::string>, circuit::OutputCount>& fileStages);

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
    // The design file's stages of each way, in its order: which option each is, and its value as
    // that option takes it (WAY=VALUE, or WAY for --invert).
    std::array<std::vector<std::pair<std::size_t, std::string>>, circuit::OutputCount> file_;
};

} // namespace crossover::design
