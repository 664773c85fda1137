#pragma once

#include "designer/FigureSheet.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace crossover::designer {

// The one place where the commands' json becomes the window's figure sheets: the figures of
// response, electrical or acoustic as the json says, and those of noise and headroom, in the
// tables, headings and order of the commands' own tables. warnings are what each command warned
// of the design beside its output.
FigureSheet ResponseSheet(const nlohmann::ordered_json& response,
                          const std::vector<std::string>& warnings);
FigureSheet NoiseHeadroomSheet(const nlohmann::ordered_json& noise,
                               const std::vector<std::string>& noiseWarnings,
                               const nlohmann::ordered_json& headroom,
                               const std::vector<std::string>& headroomWarnings);

} // namespace crossover::designer
