#pragma once

#include "base/Checked.h"
#include "designfile/DesignFile.h"
#include "plot/PlotData.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace crossover::designer {

// Which corners the search holds at the design's values; the others it searches.
using HeldCorners = std::array<bool, 4>;

// The search as optimise offers it: what varies beside the corners not held, where the corners
// are searched (--search-range, as typed: LOW-HIGH or CORNER=LOW-HIGH, several apart by
// blanks; empty for the command's own), the objective's target slope (empty: flat) and the
// drivers' protection, and whether the fitted parts are searched with.
struct SearchChoices {
    HeldCorners held{};
    bool corners = true;
    bool levels = false;
    bool polarity = false;
    bool delays = false;
    std::string searchRange;
    std::string targetSlope;
    bool protectDrivers = true;
    bool standard = false;
};

// optimise's options beside --design for the choices: --vary and the others given.
std::vector<std::string> SearchOptions(const SearchChoices& choices);

// The design the search is given: the corners not held left out, so that optimise searches
// them, as a design file without them would be searched.
designfile::Design SearchedDesign(const designfile::Design& design, const HeldCorners& held);

// The answer of optimise --format json --vary corners for the design with the corners held, set
// beside the design as it stands. Only the corners are searched: the levels, delays and
// polarities stay the design's, so that the corners alone carry the answer into the window.
struct Optimisation {
    std::array<std::string, 4> startText;         // the corners as the design holds them
    std::optional<std::array<double, 4>> startHz; // as the commands read them, when they do
    std::array<double, 4> optimisedHz{};
    // The sum's largest deviation from the target on the optimiser's grid; of the start only
    // when its corners are a design optimise takes (in order, in the ranges).
    std::optional<double> startObjectiveDb;
    double optimisedObjectiveDb = 0;
    // The sum's largest deviation from its mean as response gives it (signed), before and
    // after, so that the start's is response's for the same design.
    std::optional<double> startDeviationDb;
    double optimisedDeviationDb = 0;
    // The levels (dB), polarities and delays (s) of the high, mid and low ways when the search
    // varied them.
    std::optional<std::array<double, 3>> levelsDb;
    std::optional<std::array<bool, 3>> reversed;
    std::optional<std::array<double, 3>> delaysS;
    // The figures of the sum as response gives them, before (when the design reads) and after.
    std::optional<double> startSpanDb;
    double optimisedSpanDb = 0;
    // The acoustic curves of the optimised design, the start's dashed beneath when the start
    // reads.
    std::optional<plot::PlotData> preview;
};

// Runs optimise through the companion's own entry point: a few tenths of a second to seconds,
// for a worker thread. The start's figures come from optimise run with every corner held,
// which searches nothing and reports the design's own deviation.
// optimise's one-line refusal instead, when it refuses.
base::Checked<Optimisation> Optimise(const designfile::Design& design,
                                     const SearchChoices& choices);

// The design with the answer: its corners not held, and the levels, polarities and delays it
// varied (a delay in ms, the way's offset then left out as the delay holds it).
designfile::Design WithAnswer(const designfile::Design& design, const Optimisation& answer,
                              const HeldCorners& held);

} // namespace crossover::designer
