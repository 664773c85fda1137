#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace crossover::designer {

// The parts of parts' json as rows: section, designator, kind, value, series, tolerance; the
// input stage's fixed parts under "input".
std::vector<std::array<std::string, 6>> PartRows(const nlohmann::ordered_json& parts);

} // namespace crossover::designer
