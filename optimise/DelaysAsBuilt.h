#pragma once

#include "circuit/PartValues.h"
#include "optimise/FlatnessObjective.h"

#include <array>

namespace crossover::optimise {

// How much of each way's searched delay an all-pass stage holds: the searched delays shifted so
// that none is negative (only their differences are heard), each that is long enough built as
// one all-pass of at least the shortest stage's delay, where one fits the way up to its band
// edge; what is left stays a pure delay off the board. The search scores its trims through this,
// and the answer is built from it, so that what the search optimised is what is built.
struct DelayPlan {
    std::array<WayDelay, OutputCount> ways;
    // The all-pass delay asked of each way, 0 for none; and each way whose delay wanted one that
    // could not be built (too long, or too many sections up to its band edge).
    std::array<double, OutputCount> allpassS{};
    std::array<bool, OutputCount> refused{};
};

// given: the delays as given; trims: the delays as searched (whole: given plus searched).
DelayPlan PlanDelays(const std::array<double, OutputCount>& givenS,
                     const std::array<double, OutputCount>& trimsS,
                     const circuit::SectionFrequencies& corners);

} // namespace crossover::optimise
