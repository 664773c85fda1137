#pragma once

#include "circuit/DesignFigures.h"
#include "circuit/OpAmpModel.h"
#include "circuit/PartValues.h"

#include <ostream>
#include <string>
#include <vector>

namespace crossover::design {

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

// Each warning as one line of standard error, "virir-design: warning: ...". The command goes on
// and exits 0: its figures are true, only the design is not what was meant.
void Warn(const std::vector<std::string>& warnings, std::ostream& err);

} // namespace crossover::design
