#pragma once

#include "base/Checked.h"
#include "circuit/OutputStages.h"
#include "evaluation/DesignInputs.h"

#include <string>
#include <vector>

namespace crossover::evaluation {

// The design's stages after the outputs, built for its corners with the ideal values or fitted
// from its series, and a line for each fitted stage that strays more than 0.1 dB from its
// closed form (a part to buy from a finer series).
struct BuiltStages {
    circuit::StageNetlist netlist;
    std::vector<std::string> warnings;
};

// fit: the series to fit the stages from, or nothing for their ideal values. The reason
// instead for a stage that cannot be built at the corners.
base::Checked<BuiltStages> BuildStages(const circuit::StageRequests& requests,
                                       const circuit::SectionFrequencies& corners,
                                       const std::optional<parts::FitOptions>& fit);

// The design's own: fitted with standard, as the analyses of the circuit as built take them.
base::Checked<BuiltStages> BuildStages(const DesignInputs& design);

} // namespace crossover::evaluation
