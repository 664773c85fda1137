#include "designer/Optimisation.h"

#include "circuit/SectionName.h"
#include "designer/DesignEvaluation.h"

#include <charconv>

namespace crossover::designer {
namespace {

// Only the corners: the window's Apply writes them alone.
const std::vector<std::string> VaryCorners{"--vary", "corners"};

std::string CornerKey(std::size_t s) {
    return std::string(circuit::SectionName(static_cast<SectionKind>(s)));
}

} // namespace

designfile::Design SearchedDesign(const designfile::Design& design, const HeldCorners& held) {
    designfile::Design searched = design;
    for (std::size_t s = 0; s < held.size(); ++s) {
        if (!held[s]) {
            searched.corners[s].clear();
        }
    }
    return searched;
}

std::string ShortestText(double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

designfile::Design WithCorners(const designfile::Design& design,
                               const std::array<double, 4>& cornersHz) {
    designfile::Design changed = design;
    for (std::size_t s = 0; s < cornersHz.size(); ++s) {
        changed.corners[s] = ShortestText(cornersHz[s]);
    }
    return changed;
}

Optimisation Optimise(const designfile::Design& design, const HeldCorners& held) {
    Optimisation answer;
    answer.startText = design.corners;
    const CommandJson optimised =
        RunCommandJson("optimise", SearchedDesign(design, held), VaryCorners);
    if (!optimised.error.empty()) {
        answer.error = optimised.error;
        return answer;
    }
    for (std::size_t s = 0; s < 4; ++s) {
        answer.optimisedHz[s] = optimised.json["corners_hz"][CornerKey(s)].get<double>();
    }
    answer.optimisedDeviationDb = optimised.json["deviation_db"].get<double>();
    answer.optimisedSpanDb = optimised.json["figures"]["sum"]["span_db"].get<double>();

    // Every corner given: nothing to search, the design's own deviation on the same grid.
    const CommandJson start = RunCommandJson("optimise", design, VaryCorners);
    if (start.error.empty()) {
        answer.startDeviationDb = start.json["deviation_before_db"].get<double>();
        answer.startSpanDb = start.json["figures"]["sum"]["span_db"].get<double>();
    }

    const Toggles acoustic{true, false, false};
    std::optional<ReadDesign> before;
    try {
        before = Read(design, acoustic);
        answer.startHz = before->corners;
    } catch (const std::exception&) {
        // A corner mistyped, but searched: the answer stands without the start's curves.
    }
    try {
        answer.preview =
            NominalPicture(Read(WithCorners(design, answer.optimisedHz), acoustic), acoustic);
    } catch (const std::exception&) {
        return answer; // a way's driver file gone since the search read it
    }
    answer.preview->title = "optimised";
    if (before) {
        const plot::PlotData start = NominalPicture(*before, acoustic);
        for (std::size_t k = 0; k < answer.preview->curves.size() && k < start.curves.size(); ++k) {
            answer.preview->curves[k].ideal = start.curves[k].points;
        }
        answer.preview->idealLabel = "start";
        answer.preview->title = "optimised, the start dashed";
    }
    return answer;
}

} // namespace crossover::designer
