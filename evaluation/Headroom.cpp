#include "evaluation/Headroom.h"

namespace crossover::evaluation {

circuit::Checked<HeadroomResult> AnalyseHeadroom(const DesignInputs& design,
                                                 const noise::HeadroomConditions& conditions) {
    using Result = circuit::Checked<HeadroomResult>;
    circuit::Checked<ChosenValues> chosen =
        ChooseValues(design.corners, design.precision, design.Fit());
    if (!chosen) {
        return Result::Failure(chosen.error());
    }
    const noise::NoiseAnalysis analysis(chosen->values, design.model,
                                        {circuit::NoiseOf(design.opAmpType), 0.0});
    circuit::Checked<noise::Headroom> found =
        noise::HeadroomOf(analysis, design.opAmpType, conditions);
    if (!found) {
        return Result::Failure(found.error());
    }
    return HeadroomResult{*chosen, conditions, *found, {chosen->warnings, {}}};
}

} // namespace crossover::evaluation
