#pragma once

#include "circuit/DesignFigures.h"
#include "circuit/OpAmpModel.h"
#include "circuit/PartValues.h"

#include <string>
#include <vector>

namespace crossover::evaluation {

// Above this corner the single-pole op-amps have less than 40 dB of loop gain left (their
// gain-bandwidth over 100), and a section no longer has the shape its values were chosen for.
inline constexpr double OpAmpReachHz = circuit::SinglePoleGainBandwidthHz / 100;

// What is wrong with a design that can still be built: crossed or coinciding mid-range corners,
// a high corner at or below the low one, a corner beyond the op-amps' reach, an output with no
// pass band (and so no -3 dB point) or whose level cannot be computed. One line each, without
// the program's name; none for a sound design.
std::vector<std::string> WarningsAbout(const circuit::SectionFrequencies& corners,
                                       circuit::OpAmpModel model,
                                       const circuit::DesignFigures& figures);

// The same for a command that has no figures of its own: they are computed from the values.
std::vector<std::string> WarningsAbout(const circuit::SectionFrequencies& corners,
                                       circuit::OpAmpModel model,
                                       const circuit::PartValues& values);

// Where a section's part stops being one a builder should fit: below the low limits the
// op-amps and the feed load too heavily, above the high ones resistors add noise and leakage
// tells, and such capacitors are electrolytics or large films; an active filter's corner well
// below the op-amp's bandwidth keeps the filter's shape the op-amp's gain makes.
inline constexpr double LeastResistorOhms = 1e3;
inline constexpr double MostResistorOhms = 1e6;
inline constexpr double LeastCapacitorFarads = 100e-12;
inline constexpr double MostCapacitorFarads = 10e-6;
inline constexpr double CornerBandwidthMargin = 100; // corner at most GBW / 100

// What is wrong with fitted parts that a builder should not fit: the four sections' parts
// outside the limits, in the order of the netlist, then the corners beyond the op-amp's
// bandwidth over the margin. The input stage's fixed parts are as designed and never named.
// One line each, without the program's name.
std::vector<std::string> WarningsAboutParts(const circuit::PartValues& values,
                                            const circuit::SectionFrequencies& corners);

} // namespace crossover::evaluation
