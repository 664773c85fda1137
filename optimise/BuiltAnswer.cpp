/*
 * Splits a search's answer into stages on the board and trims left off it, then scores the result.
 * Each way's level, polarity and delay changes are taken against the given trims and become stage
 * requests where they can. The requests are then arranged, built and, if the problem asks, fitted
 * to parts. The score uses those stages together with the remaining trims.
 */
#include "optimise/BuiltAnswer.h"

#include "parts/StageFit.h"

#include <algorithm>
#include <cmath>

namespace crossover::optimise {
namespace {

using circuit::StageKind;
using circuit::StageRequest;

// Changes smaller than these are no stage: a hundredth of a decibel is the answer's own
// rounding, half a microsecond below the shortest all-pass delay.
constexpr double LeastLevelDb = 0.005;
constexpr double LeastDelaySeconds = 0.5e-6;

// Finds the way's gain stage or appends one, so that a level change and an inversion share a
// single stage. The pointer is good only until the vector next grows.
StageRequest* GainOf(std::vector<StageRequest>& way) {
    for (StageRequest& r : way) {
        if (r.kind == StageKind::Gain) {
            return &r;
        }
    }
    way.push_back({StageKind::Gain});
    return &way.back();
}

} // namespace

base::Checked<BuiltAnswer> BuildAnswer(const OptimiseProblem& problem,
                                       const CrossoverDesign& answer, LevelRealisation levels,
                                       PolarityRealisation polarity) {
    BuiltAnswer built;
    // Starts with the whole answer off the board; each change that becomes a stage is then set
    // back to its given value, so nothing is applied twice.
    built.offBoard = answer.trims;
    // The searched part of each way's delay; the low way's is never searched.
    std::array<double, OutputCount> searched{};
    for (std::size_t w = 0; w < OutputCount; ++w) {
        searched[w] = answer.trims.delaysS[w] - problem.given.delaysS[w];
    }
    // Adds the same delay to every way so that the earliest lands on zero: searched delays of 0,
    // -20 and 30 µs get a shift of 20 and become 20, 0 and 50.
    const double shift = std::max(0.0, -std::min({searched[0], searched[1], searched[2]}));
    for (std::size_t w = 0; w < OutputCount; ++w) {
        const auto way = static_cast<Output>(w);
        std::vector<StageRequest>& stages = built.requests.ways[w];
        const double change = answer.trims.levelsDb[w] - problem.given.levelsDb[w];
        if (levels == LevelRealisation::GainStages && std::abs(change) >= LeastLevelDb) {
            if (change < circuit::GainStageMinDb || change > circuit::GainStageMaxDb) {
                built.notes.push_back(std::string(circuit::NameOf(way)) + ": a level change of " +
                                      std::to_string(change) +
                                      " dB is beyond a gain stage: left to the amplifier");
            } else {
                // Rounded to a hundredth of a decibel, so 1.234 dB is requested as 1.23.
                GainOf(stages)->gainDb = std::round(change * 100) / 100;
                built.offBoard.levelsDb[w] = problem.given.levelsDb[w];
            }
        }
        if (answer.trims.polarities.of[w] != problem.given.polarities.of[w]) {
            if (polarity == PolarityRealisation::InvertingStages) {
                GainOf(stages)->inverted = true;
                built.offBoard.polarities.of[w] = problem.given.polarities.of[w];
            } else {
                // The reversed polarity stays in offBoard here, so the score still counts it.
                built.wiresSwapped[w] = true;
            }
        }
        const double delay = searched[w] + shift;
        if (delay >= LeastDelaySeconds) {
            // A delay between the least worth building and the shortest all-pass is raised to the
            // shortest.
            const double seconds = std::max(delay, circuit::AllpassMinSeconds);
            circuit::StageRequests one;
            one.ways[w] = {{StageKind::Allpass, 0, 0, 0, seconds}};
            // A trial build of this all-pass alone, so that one that cannot be built costs the way
            // a note and not the whole answer.
            const auto fits = circuit::BuildStages(one, answer.corners);
            if (seconds <= circuit::AllpassMaxSeconds && fits) {
                // The all-pass goes before the gain stage, as the circuit orders them.
                stages.insert(stages.begin(), {StageKind::Allpass, 0, 0, 0, seconds});
                // What the stage does not hold, which is less than the given delay when the stage
                // was lengthened to the minimum.
                built.offBoard.delaysS[w] = problem.given.delaysS[w] + delay - seconds;
            } else {
                built.notes.push_back(
                    std::string(circuit::NameOf(way)) + ": " +
                    (fits ? std::string("the delay is beyond an all-pass") : fits.error()) +
                    ": left as the way's delay");
                built.offBoard.delaysS[w] = problem.given.delaysS[w] + delay;
            }
        } else {
            built.offBoard.delaysS[w] = problem.given.delaysS[w] + delay;
        }
    }
    const auto arranged = circuit::ArrangeStages(built.requests);
    if (!arranged) {
        return base::Checked<BuiltAnswer>::Failure(arranged.error());
    }
    built.requests = *arranged;
    const auto stages = circuit::BuildStages(built.requests, answer.corners);
    if (!stages) {
        return base::Checked<BuiltAnswer>::Failure(stages.error());
    }
    built.stages = problem.fit ? parts::FitStages(*stages, *problem.fit).stages : *stages;
    // The score takes the off-board trims in place of the answer's, because the stages now supply
    // the rest.
    CrossoverDesign asBuilt = answer;
    asBuilt.trims = built.offBoard;
    built.objectiveDb = DeviationOf(problem, asBuilt, built.stages);
    // The largest deviation needs a second scoring only when the objective is another measure.
    OptimiseProblem largest = problem;
    largest.objective = DeviationMeasure::Max;
    built.deviationDb = problem.objective == DeviationMeasure::Max
                            ? built.objectiveDb
                            : DeviationOf(largest, asBuilt, built.stages);
    return built;
}

} // namespace crossover::optimise
