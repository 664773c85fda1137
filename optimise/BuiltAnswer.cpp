#include "optimise/BuiltAnswer.h"

#include "optimise/DelaysAsBuilt.h"
#include "parts/StageFit.h"

#include <algorithm>
#include <cmath>

namespace crossover::optimise {
namespace {

using circuit::StageKind;
using circuit::StageRequest;

// Level changes smaller than this are no stage: a hundredth of a decibel is the answer's own
// rounding.
constexpr double LeastLevelDb = 0.005;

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
    // The design's own stages stay; the answer's join them.
    built.requests = problem.stages;
    built.offBoard = answer.trims;
    const DelayPlan plan = PlanDelays(problem.given.delaysS, answer.trims.delaysS, answer.corners);
    for (std::size_t w = 0; w < OutputCount; ++w) {
        const auto way = static_cast<Output>(w);
        std::vector<StageRequest>& stages = built.requests.ways[w];
        const double change = answer.trims.levelsDb[w] - problem.given.levelsDb[w];
        if (levels == LevelRealisation::GainStages && std::abs(change) >= LeastLevelDb) {
            const auto given =
                std::find_if(stages.begin(), stages.end(),
                             [](const StageRequest& r) { return r.kind == StageKind::Gain; });
            const double own = given == stages.end() ? 0.0 : given->gainDb;
            if (own + change < circuit::GainStageMinDb || own + change > circuit::GainStageMaxDb) {
                built.notes.push_back(std::string(circuit::NameOf(way)) + ": a level change of " +
                                      std::to_string(change) +
                                      " dB is beyond a gain stage: left to the amplifier");
            } else {
                GainOf(stages)->gainDb = std::round((own + change) * 100) / 100;
                built.offBoard.levelsDb[w] = problem.given.levelsDb[w];
            }
        }
        if (answer.trims.polarities.of[w] != problem.given.polarities.of[w]) {
            if (polarity == PolarityRealisation::InvertingStages) {
                GainOf(stages)->inverted = !GainOf(stages)->inverted;
                built.offBoard.polarities.of[w] = problem.given.polarities.of[w];
            } else {
                built.wiresSwapped[w] = true;
            }
        }
        const auto own = std::find_if(stages.begin(), stages.end(), [](const StageRequest& r) {
            return r.kind == StageKind::Allpass;
        });
        if (plan.allpassS[w] > 0 && own != stages.end()) {
            // A way holds one all-pass: the design's own takes the answer's delay too.
            own->delaySeconds += plan.allpassS[w];
        } else if (plan.allpassS[w] > 0) {
            // The all-pass goes before the gain stage, as ArrangeStages orders them.
            stages.push_back({StageKind::Allpass, 0, 0, 0, plan.allpassS[w]});
        } else if (plan.refused[w]) {
            built.notes.push_back(std::string(circuit::NameOf(way)) + ": a delay of " +
                                  std::to_string(plan.ways[w].pureS * 1e6) +
                                  " us is beyond an all-pass of the way: left as its delay");
        }
        built.offBoard.delaysS[w] = plan.ways[w].pureS;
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
    CrossoverDesign asBuilt = answer;
    asBuilt.trims = built.offBoard;
    built.objectiveDb = DeviationOf(problem, asBuilt, built.stages);
    OptimiseProblem largest = problem;
    largest.objective = DeviationMeasure::Max;
    built.deviationDb = problem.objective == DeviationMeasure::Max
                            ? built.objectiveDb
                            : DeviationOf(largest, asBuilt, built.stages);
    return built;
}

} // namespace crossover::optimise
