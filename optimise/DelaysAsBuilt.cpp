/*
 * Divides each way's searched delay, shifted so that none is negative, between an all-pass and a
 * pure delay. A way that gets no all-pass keeps everything as pure delay.
 */
#include "optimise/DelaysAsBuilt.h"

#include "circuit/OutputStages.h"

#include <algorithm>

namespace crossover::optimise {
namespace {

// Shorter than this a searched delay is no stage: half the shortest all-pass delay.
constexpr double LeastDelaySeconds = 0.5e-6;

} // namespace

DelayPlan PlanDelays(const std::array<double, OutputCount>& givenS,
                     const std::array<double, OutputCount>& trimsS,
                     const circuit::SectionFrequencies& corners) {
    std::array<double, OutputCount> searched{};
    for (std::size_t w = 0; w < OutputCount; ++w) {
        searched[w] = trimsS[w] - givenS[w];
    }
    const double shift = std::max(0.0, -std::min({searched[0], searched[1], searched[2]}));
    DelayPlan plan;
    for (std::size_t w = 0; w < OutputCount; ++w) {
        const double delay = searched[w] + shift;
        WayDelay& way = plan.ways[w];
        // Set before the early exits, so a delay too short or refused is still carried whole.
        way.pureS = givenS[w] + delay;
        if (delay < LeastDelaySeconds) {
            continue;
        }
        const double seconds = std::max(delay, circuit::AllpassMinSeconds);
        const int sections = circuit::AllpassSectionsFor(
            seconds, circuit::BandEdgeHz(static_cast<Output>(w), corners));
        if (seconds > circuit::AllpassMaxSeconds || sections > circuit::MaxAllpassSections) {
            plan.refused[w] = true;
            continue;
        }
        plan.allpassS[w] = seconds;
        // If the stage was lengthened to the minimum, this falls below the given delay by the
        // excess.
        way.pureS = givenS[w] + delay - seconds;
        way.sections = sections;
        // For example, 60 µs over 3 sections gives 10 µs.
        way.sectionSeconds = seconds / (2 * sections);
    }
    return plan;
}

} // namespace crossover::optimise
