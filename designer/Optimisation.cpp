#include "designer/Optimisation.h"

#include "calc/ShortestText.h"
#include "circuit/SectionName.h"
#include "designer/DesignEvaluation.h"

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

designfile::Design WithCorners(const designfile::Design& design,
                               const std::array<double, 4>& cornersHz) {
    designfile::Design changed = design;
    for (std::size_t s = 0; s < cornersHz.size(); ++s) {
        changed.corners[s] = ShortestText(cornersHz[s]);
    }
    return changed;
}

circuit::Checked<Optimisation> Optimise(const designfile::Design& design, const HeldCorners& held) {
    Optimisation answer;
    answer.startText = design.corners;
    const CommandJson optimised =
        RunCommandJson("optimise", SearchedDesign(design, held), VaryCorners);
    if (!optimised) {
        return circuit::Checked<Optimisation>::Failure(optimised.error());
    }
    for (std::size_t s = 0; s < 4; ++s) {
        answer.optimisedHz[s] = optimised.value()["corners_hz"][CornerKey(s)].get<double>();
    }
    answer.optimisedDeviationDb = optimised.value()["deviation_db"].get<double>();
    answer.optimisedSpanDb = optimised.value()["figures"]["sum"]["span_db"].get<double>();

    // The design as it stands: its deviation on the search's own grid, where a search of the
    // levels starts (a search of nothing is refused), and its sum's span as response gives it.
    const CommandJson start = RunCommandJson("optimise", design, {"--vary", "levels"});
    const CommandJson startFigures = RunCommandJson("response", design, {});
    if (start.ok() && startFigures.ok()) {
        answer.startDeviationDb = start.value()["deviation_before_db"].get<double>();
        answer.startSpanDb = startFigures.value()["sum"]["span_db"].get<double>();
    }

    const Toggles acoustic{true, false, false};
    // A corner mistyped, but searched: the answer stands without the start's curves.
    const circuit::Checked<ReadDesign> before = Read(design, acoustic);
    if (before) {
        answer.startHz = before->corners;
    }
    const circuit::Checked<ReadDesign> after =
        Read(WithCorners(design, answer.optimisedHz), acoustic);
    if (!after) {
        return answer; // a way's driver file gone since the search read it
    }
    answer.preview = NominalPicture(*after, acoustic);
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
