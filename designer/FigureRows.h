#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace crossover::designer {

// The keys that name an entry of a list of objects in the commands' json, in the order they are
// looked for: an output of response and noise, a node of headroom, a part among the contributors.
inline constexpr std::array<const char*, 3> EntryNameKeys{"output", "node", "designator"};

// The figures of a command's json as rows of name and value: nested keys joined by dots, a
// list's entry named by its first EntryNameKeys key (that key not repeated as a row of its own),
// else by its index; a list of plain values in one cell; numbers in their shortest exact form.
std::vector<std::pair<std::string, std::string>> FigureRows(const nlohmann::ordered_json& figures);

} // namespace crossover::designer
