/*
 * Makes the text of table cells from json values, with CellText passing numbers to Shortest.
 */
#include "designer/JsonCells.h"

#include <charconv>

namespace crossover::designer {

std::string Shortest(double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    // to_chars writes no terminating null, so the end pointer bounds the text.
    return std::string(buffer, end);
}

std::string CellText(const nlohmann::ordered_json& value) {
    if (value.is_null()) {
        return "-";
    }
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number()) {
        return Shortest(value.get<double>());
    }
    return value.dump();
}

} // namespace crossover::designer
