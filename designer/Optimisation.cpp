#include "designer/Optimisation.h"

#include "calc/ShortestText.h"
#include "circuit/SectionName.h"
#include "designer/DesignEvaluation.h"
#include "evaluation/Optimise.h"

namespace crossover::designer {
namespace {

// Only the corners: the window's Apply writes them alone.
constexpr optimise::Varied CornersOnly{true, false, false, false};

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
    const circuit::Checked<SearchedInputs> searched = ReadSearched(SearchedDesign(design, held));
    if (!searched) {
        return circuit::Checked<Optimisation>::Failure(searched.error());
    }
    evaluation::OptimiseSettings settings;
    settings.givenCorners = searched->given;
    settings.vary = CornersOnly;
    const circuit::Checked<evaluation::OptimiseAnswer> optimised =
        evaluation::Optimise(searched->inputs, settings);
    if (!optimised) {
        return circuit::Checked<Optimisation>::Failure(optimised.error());
    }
    answer.optimisedHz = optimised->result.after.corners;
    answer.optimisedDeviationDb = optimised->result.deviationDb;
    answer.optimisedSpanDb = optimised->figures.figures.sum.SpanDb();

    // Every corner given: nothing to search, the design's own deviation on the same grid.
    if (const circuit::Checked<SearchedInputs> start = ReadSearched(design); start) {
        settings.givenCorners = start->given;
        if (const auto own = evaluation::Optimise(start->inputs, settings); own) {
            answer.startDeviationDb = own->result.deviationBeforeDb;
            answer.startSpanDb = own->figures.figures.sum.SpanDb();
        }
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
