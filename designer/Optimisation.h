#pragma once

#include "circuit/Checked.h"
#include "design/plot/PlotData.h"
#include "designfile/DesignFile.h"

#include <array>
#include <optional>
#include <string>

namespace crossover::designer {

// Which corners the search holds at the design's values; the others it searches.
using HeldCorners = std::array<bool, 4>;

// The design the search is given: the corners not held left out, so that optimise searches
// them, as a design file without them would be searched.
designfile::Design SearchedDesign(const designfile::Design& design, const HeldCorners& held);

// The answer of optimise --vary corners for the design with the corners held, set
// beside the design as it stands. Only the corners are searched: the levels, delays and
// polarities stay the design's, so that the corners alone carry the answer into the window.
struct Optimisation {
    std::array<std::string, 4> startText;         // the corners as the design holds them
    std::optional<std::array<double, 4>> startHz; // as the commands read them, when they do
    std::array<double, 4> optimisedHz{};
    // The sum's largest deviation from the target on the optimiser's grid; of the start only
    // when its corners are a design optimise takes (in order, in the ranges).
    std::optional<double> startDeviationDb;
    double optimisedDeviationDb = 0;
    // The figures of the sum as response gives them, before (when the design reads) and after.
    std::optional<double> startSpanDb;
    double optimisedSpanDb = 0;
    // The acoustic curves of the optimised design, the start's dashed beneath when the start
    // reads.
    std::optional<plot::PlotData> preview;
};

// The evaluation's search, as optimise runs it: a few tenths of a second to seconds, for a
// worker thread. The start's figures come from the search with every corner held, which
// searches nothing and reports the design's own deviation. The one-line refusal instead, when
// the design cannot be read or searched.
circuit::Checked<Optimisation> Optimise(const designfile::Design& design, const HeldCorners& held);

// The design with the optimised corners, each in its shortest exact text.
designfile::Design WithCorners(const designfile::Design& design,
                               const std::array<double, 4>& cornersHz);

} // namespace crossover::designer
