/*
 * Planning settles two complete circuits, one with ideal and one with fitted values, and stops at
 * the first step that fails. The analysis then takes the finished plan and draws tolerances for
 * each circuit in turn. The two halves share the array order, ideal at 0 and fitted at 1, which
 * pairs each crossover with its own stages.
 */
#include "evaluation/Tolerance.h"

#include "evaluation/DesignWarnings.h"
#include "evaluation/Stages.h"

namespace crossover::evaluation {

base::Checked<TolerancePlan> PlanTolerance(const DesignInputs& design,
                                           const parts::MonteCarloSettings& settings) {
    using Plan = base::Checked<TolerancePlan>;
    // The ideal values are those response analyses by default: as the calculator displays them.
    const base::Checked<ChosenValues> ideal =
        ChooseValues(design.corners, circuit::ValuePrecision::Displayed, std::nullopt);
    if (!ideal) {
        return Plan::Failure(ideal.error());
    }
    const base::Checked<ChosenValues> fitted =
        ChooseValues(design.corners, circuit::ValuePrecision::Displayed, design.series);
    if (!fitted) {
        return Plan::Failure(fitted.error());
    }
    base::Checked<BuiltStages> idealStages =
        BuildStages(design.stages, design.corners, std::nullopt);
    if (!idealStages) {
        return Plan::Failure(idealStages.error());
    }
    // Takes the series straight from the design, so these stages are fitted from the same one as
    // the crossover values above.
    base::Checked<BuiltStages> fittedStages =
        BuildStages(design.stages, design.corners, design.series);
    if (!fittedStages) {
        return Plan::Failure(fittedStages.error());
    }
    // The chosen values are copied, not moved, since the warnings in the last initialiser still
    // read them.
    return TolerancePlan{
        {*ideal, *fitted},
        {std::move(idealStages->netlist), std::move(fittedStages->netlist)},
        {fitted->warnings, WarningsAbout(design.corners, settings.model, ideal->values)}};
}

base::Checked<std::vector<AnalysedCrossover>>
AnalyseTolerance(const DesignInputs& design, const TolerancePlan& plan,
                 const parts::MonteCarloSettings& settings) {
    std::vector<AnalysedCrossover> crossovers;
    for (std::size_t i = 0; i < plan.crossovers.size(); ++i) {
        const ChosenValues& c = plan.crossovers[i];
        base::Checked<parts::ToleranceResult> result =
            parts::AnalyseTolerances(c.values, design.corners, settings, plan.stages[i]);
        // One failed analysis discards the results already gathered.
        if (!result) {
            return base::Checked<std::vector<AnalysedCrossover>>::Failure(result.error());
        }
        // The name follows from whether the values carry a fit, not from the index.
        crossovers.push_back({c.fit ? "fitted" : "ideal", c.note, *result});
    }
    return crossovers;
}

} // namespace crossover::evaluation
