#pragma once

#include "circuit/PartValues.h"

#include <string>
#include <vector>

namespace crossover::design {

// Where a section's part stops being one a builder should fit: below the low limits the
// op-amps and the feed load too heavily, above the high ones resistors add noise and leakage
// tells, and such capacitors are electrolytics or large films; an active filter's corner well
// below the op-amp's bandwidth keeps the filter's shape the op-amp's gain makes.
inline constexpr double LeastResistorOhms = 1e3;
inline constexpr double MostResistorOhms = 1e6;
inline constexpr double LeastCapacitorFarads = 100e-12;
inline constexpr double MostCapacitorFarads = 10e-6;
inline constexpr double CornerBandwidthMargin = 100; // corner at most GBW / 100

// One line each, without the program's name: the four sections' parts outside the limits, in
// the order of the netlist, then the corners beyond the op-amp's bandwidth over the margin. The
// input stage's fixed parts are as designed and never named.
std::vector<std::string> BuilderWarnings(const circuit::PartValues& values,
                                         const circuit::SectionFrequencies& corners);

} // namespace crossover::design
