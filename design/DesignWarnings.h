#pragma once

#include "evaluation/DesignWarnings.h"

#include <ostream>
#include <string>
#include <vector>

namespace crossover::design {

using evaluation::LeastCapacitorFarads;
using evaluation::LeastResistorOhms;
using evaluation::MostCapacitorFarads;
using evaluation::MostResistorOhms;
using evaluation::OpAmpReachHz;
using evaluation::WarningsAbout;
using evaluation::WarningsAboutParts;

// Each warning, of any of the kinds above or another library's (the drivers' coverage), as one
// line of standard error, "virir-design: warning: ...". The command goes on and exits 0: its
// figures are true, only the design is not what was meant.
void Warn(const std::vector<std::string>& warnings, std::ostream& err);

// The same; or, strict (--strict), the first of them as the command's error (UsageError),
// before it writes anything: for the warnings about parts, which a builder may refuse.
void Warn(const std::vector<std::string>& warnings, bool strict, std::ostream& err);

} // namespace crossover::design
