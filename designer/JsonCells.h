#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace crossover::designer {

// A number in its shortest form that reads back as the same double, as the tables show the
// commands' json numbers: a reader copying a cell gets the command's value, not a rounding.
std::string Shortest(double value);

// A json value as one cell: a text as it stands, a number by Shortest, null as "-", anything
// else as its json.
std::string CellText(const nlohmann::ordered_json& value);

} // namespace crossover::designer
