#pragma once

#include "base/Checked.h"
#include "calc/SectionKind.h"
#include "optimise/FlatnessObjective.h"

#include <array>
#include <optional>
#include <utility>

namespace crossover::optimise {

using circuit::SectionFrequencies;

// The way whose driver each section's corner guards, in the order of SectionKind: the high
// output's high-pass the tweeter, both mid-range sections the mid-range, the low-pass the woofer.
inline constexpr std::array<Output, 4> WayOfSection{Output::High, Output::Mid, Output::Mid,
                                                    Output::Low};

// The order of a three-way: each pair's first corner lies below its second. The low output's
// low-pass and the mid-range's high-pass below the mid-range's low-pass; the mid-range's
// high-pass below the high output's high-pass. Nothing orders the low-pass against the
// mid-range's high-pass, nor the two upper corners against each other: outputs may overlap.
inline constexpr std::array<std::pair<calc::SectionKind, calc::SectionKind>, 3> CornerOrder{{
    {calc::SectionKind::MidHigh, calc::SectionKind::MidLow},
    {calc::SectionKind::Low, calc::SectionKind::MidLow},
    {calc::SectionKind::MidHigh, calc::SectionKind::High},
}};

bool InOrder(const SectionFrequencies& corners);

// How far the corners stray from the order, in octaves (0 when in order, or only just out of it).
double OrderViolationOctaves(const SectionFrequencies& corners);

// Where each corner may lie: a corner given is held at its value; one searched lies in its search
// range, narrowed by its driver's protection limit when there is one.
struct CornerSpace {
    std::array<FrequencyRange, 4> ranges;
    std::array<bool, 4> fixed{};
    // The protection limit of each searched corner: the lowest a high-pass may go, the highest a
    // low-pass may go. Nothing without a driver, without protection, or for a corner given.
    std::array<std::optional<double>, 4> protectionLimitsHz;
};

// The space of the corners, or why there is none: a range with nothing in it (also after
// protection), corners given out of order, or ranges that admit no corners in order.
base::Checked<CornerSpace> MakeCornerSpace(const std::array<std::optional<double>, 4>& given,
                                           const std::array<FrequencyRange, 4>& searchRanges,
                                           const Drivers& drivers, FrequencyRange band,
                                           bool protectDrivers);

} // namespace crossover::optimise
