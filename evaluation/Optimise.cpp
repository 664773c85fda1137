/*
 * Turns a design with drivers into a search problem, runs the search and evaluates its answer.
 * Optimise hands over each driver's response without its level and delay, which go in separately
 * as the given trims, and for a target off axis adds one weighted set of responses per direction.
 * The design found is then split into stages on the board and trims off it, written into a copy of
 * the input design and run through EvaluateAcousticResponse, so the figures describe the answer as
 * built. A refusal at any of these steps returns its reason.
 */
#include "evaluation/Optimise.h"

#include <algorithm>
#include <memory>
#include <span>

namespace crossover::evaluation {
namespace {

// A way as the search takes it: its driver toward the listener without the trim and delay that
// the search varies.
acoustic::AcousticWay Untrimmed(const acoustic::AcousticWay& way) {
    // Left in, the level and delay would count twice, since Optimise also passes them in
    // problem.given.
    acoustic::AcousticWay untrimmed = way;
    untrimmed.levelDb = 0;
    untrimmed.delaySeconds = 0;
    return untrimmed;
}

} // namespace

bool OffAxis(const acoustic::AcousticWays& ways) {
    return std::any_of(ways.of.begin(), ways.of.end(), [](const acoustic::AcousticWay& w) {
        const auto& c = w.placement.positionMetres;
        return w.polar != nullptr || c[0] != 0 || c[1] != 0 || c[2] != 0;
    });
}

bool HasPolarSet(const acoustic::AcousticWays& ways) {
    return std::any_of(ways.of.begin(), ways.of.end(),
                       [](const acoustic::AcousticWay& w) { return w.polar != nullptr; });
}

base::Checked<OptimiseAnswer> Optimise(const DesignInputs& design,
                                       const OptimiseSettings& settings) {
    using Answer = base::Checked<OptimiseAnswer>;
    if (!design.hasDrivers) {
        return Answer::Failure(NoDriverToOptimise);
    }
    if (settings.target != acoustic::Curve::OnAxis && !HasPolarSet(design.ways)) {
        return Answer::Failure("the curve off axis needs the drivers' polar sets");
    }
    optimise::OptimiseProblem problem;
    problem.givenCorners = settings.givenCorners;
    problem.searchRanges = settings.searchRanges;
    problem.vary = settings.vary;
    problem.protectDrivers = settings.protectDrivers;
    problem.targetSlopeDbPerOctave = settings.targetSlopeDbPerOctave;
    problem.objective = settings.objective;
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
        // The test is on the design as a whole: one way with a polar set or a nonzero coordinate
        // makes all of them go through FactorAt.
        if (OffAxis(design.ways)) {
            auto untrimmed = std::make_shared<const acoustic::AcousticWay>(Untrimmed(way));
            // The closure shares ownership of the copy, which would otherwise end with this pass
            // of the loop.
            problem.drivers[w] = [untrimmed](double f) { return untrimmed->FactorAt(f); };
        } else if (way.driver) {
            const acoustic::DriverResponse& driver = *way.driver;
            // A reference is enough here, because design outlives problem, which is local to this
            // call. A way with no driver leaves its function unset.
            problem.drivers[w] = [&driver](double f) { return driver.At(f); };
        }
    }
    if (settings.target != acoustic::Curve::OnAxis) {
        const auto weights = acoustic::CurveWeights(settings.target, settings.earlyReflections);
        for (std::size_t d = 0; d < acoustic::DirectionCount; ++d) {
            // A direction of weight 0 adds nothing to the curve, so it gets no responses to
            // evaluate.
            if (weights[d] == 0) {
                continue;
            }
            const acoustic::Direction direction = acoustic::SpinDirections()[d];
            optimise::WeightedDirection weighted{weights[d], {}};
            for (std::size_t w = 0; w < circuit::OutputCount; ++w) {
                auto untrimmed =
                    std::make_shared<const acoustic::AcousticWay>(Untrimmed(design.ways.of[w]));
                weighted.drivers[w] = [untrimmed, direction](double f) {
                    acoustic::Complex factor;
                    // FactorsToward works on spans, so the single frequency and its result are
                    // passed as spans of one.
                    untrimmed->FactorsToward(direction, std::span<const double>(&f, 1),
                                             std::span<acoustic::Complex>(&factor, 1));
                    return factor;
                };
            }
            problem.directions.push_back(std::move(weighted));
        }
    }
    base::Checked<optimise::OptimiseResult> result = optimise::OptimiseCrossover(problem);
    if (!result) {
        return Answer::Failure(result.error());
    }
    base::Checked<optimise::BuiltAnswer> built =
        optimise::BuildAnswer(problem, result->after, settings.levels, settings.polarity);
    if (!built) {
        return Answer::Failure(built.error());
    }
    // The answer as built: its stages on the board, the rest off it; the ways of the answer are
    // the drivers as given, with the trims off the board and whole delays.
    optimise::CrossoverDesign asBuilt = result->after;
    // What became a stage must not stay as a trim too: a -3 dB gain stage with its trim kept would
    // give -6 dB.
    asBuilt.trims = built->offBoard;
    DesignInputs answer = design;
    answer.corners = asBuilt.corners;
    answer.polarities = asBuilt.trims.polarities;
    // These replace the stages the design came with.
    answer.stages = built->requests;
    for (std::size_t w = 0; w < circuit::OutputCount; ++w) {
        answer.ways.of[w].levelDb = asBuilt.trims.levelsDb[w];
        answer.ways.of[w].delaySeconds = asBuilt.trims.delaysS[w];
    }
    base::Checked<AcousticResponse> figures = EvaluateAcousticResponse(answer);
    if (!figures) {
        return Answer::Failure(figures.error());
    }
    // The warnings about parts stay in figures; only those about the design are repeated here.
    Warnings warnings{{}, figures->warnings.design};
    return OptimiseAnswer{*result,           std::move(*built), std::move(asBuilt),
                          std::move(answer), *figures,          std::move(warnings)};
}

} // namespace crossover::evaluation
