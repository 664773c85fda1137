#include "evaluation/Optimise.h"

namespace crossover::evaluation {

circuit::Checked<OptimiseAnswer> Optimise(const DesignInputs& design,
                                          const OptimiseSettings& settings) {
    using Answer = circuit::Checked<OptimiseAnswer>;
    if (!design.hasDrivers) {
        return Answer::Failure(NoDriverToOptimise);
    }
    optimise::OptimiseProblem problem;
    problem.givenCorners = settings.givenCorners;
    problem.searchRanges = settings.searchRanges;
    problem.vary = settings.vary;
    problem.protectDrivers = settings.protectDrivers;
    problem.targetSlopeDbPerOctave = settings.targetSlopeDbPerOctave;
    problem.band = {design.band.lowHz, design.band.highHz};
    problem.model = design.model;
    problem.precision = design.precision;
    problem.fit = design.Fit();
    problem.given.polarities = design.polarities;
    for (const circuit::Output output : circuit::Outputs) {
        const std::size_t w = static_cast<std::size_t>(output);
        const acoustic::AcousticWay& way = design.ways[output];
        problem.given.levelsDb[w] = way.levelDb;
        problem.given.delaysS[w] = way.delaySeconds;
        if (way.driver) {
            const acoustic::DriverResponse& driver = *way.driver;
            problem.drivers[w] = [&driver](double f) { return driver.At(f); };
        }
    }
    circuit::Checked<optimise::OptimiseResult> result = optimise::OptimiseCrossover(problem);
    if (!result) {
        return Answer::Failure(result.error());
    }
    // The ways of the answer: the drivers as given, with its levels and whole delays.
    DesignInputs answer = design;
    answer.corners = result->after.corners;
    answer.polarities = result->after.trims.polarities;
    for (std::size_t w = 0; w < circuit::OutputCount; ++w) {
        answer.ways.of[w].levelDb = result->after.trims.levelsDb[w];
        answer.ways.of[w].delaySeconds = result->after.trims.delaysS[w];
    }
    circuit::Checked<AcousticResponse> figures = EvaluateAcousticResponse(answer);
    if (!figures) {
        return Answer::Failure(figures.error());
    }
    Warnings warnings{{}, figures->warnings.design};
    return OptimiseAnswer{*result, std::move(answer), *figures, std::move(warnings)};
}

} // namespace crossover::evaluation
