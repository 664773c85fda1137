#pragma once

#include "circuit/PartValues.h"

#include <nlohmann/json.hpp>

namespace crossover::design {

// The four corner frequencies in hertz by the names of their sections, in the circuit's order
// (high, mid-high, mid-low, low), as every JSON output gives them.
nlohmann::ordered_json CornersJson(const circuit::SectionFrequencies& corners);

} // namespace crossover::design
