#include "evaluation/Tolerance.h"

#include "evaluation/DesignWarnings.h"

namespace crossover::evaluation {

circuit::Checked<TolerancePlan> PlanTolerance(const DesignInputs& design,
                                              const parts::MonteCarloSettings& settings) {
    using Plan = circuit::Checked<TolerancePlan>;
    // The ideal values are those response analyses by default: as the calculator displays them.
    const circuit::Checked<ChosenValues> ideal =
        ChooseValues(design.corners, circuit::ValuePrecision::Displayed, std::nullopt);
    if (!ideal) {
        return Plan::Failure(ideal.error());
    }
    const circuit::Checked<ChosenValues> fitted =
        ChooseValues(design.corners, circuit::ValuePrecision::Displayed, design.series);
    if (!fitted) {
        return Plan::Failure(fitted.error());
    }
    return TolerancePlan{
        {*ideal, *fitted},
        {fitted->warnings, WarningsAbout(design.corners, settings.model, ideal->values)}};
}

circuit::Checked<std::vector<AnalysedCrossover>>
AnalyseTolerance(const DesignInputs& design, const TolerancePlan& plan,
                 const parts::MonteCarloSettings& settings) {
    std::vector<AnalysedCrossover> crossovers;
    for (const ChosenValues& c : plan.crossovers) {
        circuit::Checked<parts::ToleranceResult> result =
            parts::AnalyseTolerances(c.values, design.corners, settings);
        if (!result) {
            return circuit::Checked<std::vector<AnalysedCrossover>>::Failure(result.error());
        }
        crossovers.push_back({c.fit ? "fitted" : "ideal", c.note, *result});
    }
    return crossovers;
}

} // namespace crossover::evaluation
