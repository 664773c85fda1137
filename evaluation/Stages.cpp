/*
 * Builds the stages from their closed form first and fits standard parts to that result only when
 * a series is given. The overload for a whole design takes its fit from the design and ends in the
 * same path. A build failure is passed on before any fitting.
 */
#include "evaluation/Stages.h"

#include "base/NumberText.h"
#include "parts/StageFit.h"

namespace crossover::evaluation {

base::Checked<BuiltStages> BuildStages(const circuit::StageRequests& requests,
                                       const circuit::SectionFrequencies& corners,
                                       const std::optional<parts::FitOptions>& fit) {
    // Without requests the corners are never looked at, so they cannot cause a failure here.
    if (requests.Empty()) {
        return BuiltStages{};
    }
    auto built = circuit::BuildStages(requests, corners);
    if (!built) {
        return base::Checked<BuiltStages>::Failure(built.error());
    }
    if (!fit) {
        return BuiltStages{std::move(*built), {}};
    }
    parts::StagesFit fitted = parts::FitStages(*built, *fit);
    std::vector<std::string> warnings;
    // The deviations run parallel to the fitted stages, so one index serves both. A stage at
    // exactly 0.1 dB gets no warning.
    for (std::size_t i = 0; i < fitted.stages.stages.size(); ++i) {
        if (fitted.worstDeviationDb[i] > 0.1) {
            const circuit::BuiltStage& stage = fitted.stages.stages[i];
            warnings.push_back(std::string(circuit::NameOf(stage.way)) + " way, " +
                               circuit::DescribeStage(stage) + ": the standard parts stray " +
                               base::Significant(fitted.worstDeviationDb[i], 2) +
                               " dB from it; parts of a finer series hold it closer");
        }
    }
    // The stages are moved out only now, because the loop above still reads them.
    return BuiltStages{std::move(fitted.stages), std::move(warnings)};
}

base::Checked<BuiltStages> BuildStages(const DesignInputs& design) {
    return BuildStages(design.stages, design.corners, design.Fit());
}

} // namespace crossover::evaluation
