#pragma once

#include "optimise/FlatnessObjective.h"

#include <optional>

namespace crossover::optimise {

// How far a driver's level may fall below its own level before a corner must keep clear of it,
// and by how much clear: a high-pass corner at least an octave above where its driver has fallen
// 10 dB, a low-pass corner at least an octave below the same point at the top. Below that point
// a tweeter nears its resonance, where it distorts and fails.
inline constexpr double ProtectionFallDb = 10.0;
inline constexpr double ProtectionMarginOctaves = 1.0;

// Where a driver's level has fallen ProtectionFallDb below its own level, searched outward from
// its loudest point in the band over the frequencies of scan. Its own level is the mean of its
// level in dB over the band's points within ProtectionFallDb of its loudest point there, so that
// neither its roll-offs inside the band nor a resonance's peak set it. Nothing on a side where it
// does not fall that far within scan; nothing at all for a flat driver.
struct DriverEdges {
    std::optional<double> lowerHz, upperHz;
};

DriverEdges EdgesOf(const DriverFunction& driver, FrequencyRange band, FrequencyRange scan);

} // namespace crossover::optimise
