/*
 * Turns a command's json into name and value rows by walking it depth first, in the json's own key
 * order. Flatten carries the dotted name down and appends to one shared vector, and CellText makes
 * each cell's text.
 */
#include "designer/FigureRows.h"

#include "designer/JsonCells.h"

namespace crossover::designer {
namespace {

// The key that names a list's entry, or nullptr.
const char* NameKeyOf(const nlohmann::ordered_json& entry) {
    for (const char* key : EntryNameKeys) {
        if (entry.contains(key)) {
            return key;
        }
    }
    return nullptr;
}

// An empty object adds no row, while an empty list adds one with an empty value. A plain value or
// plain list at the top gets an empty name.
void Flatten(const nlohmann::ordered_json& value, const std::string& name,
             std::vector<std::pair<std::string, std::string>>& rows) {
    const auto join = [&name](const std::string& key) {
        return name.empty() ? key : name + "." + key;
    };
    if (value.is_object()) {
        for (const auto& [key, item] : value.items()) {
            Flatten(item, join(key), rows);
        }
    } else if (value.is_array() && !value.empty() && value.front().is_object()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            const nlohmann::ordered_json& entry = value[i];
            const char* nameKey = NameKeyOf(entry);
            if (nameKey == nullptr) {
                Flatten(entry, join(std::to_string(i)), rows);
                continue;
            }
            // The figures are const, so the name key is erased from a copy: {"node": "a", "v": 2}
            // under "nodes" gives the row "nodes.a.v" with "2".
            nlohmann::ordered_json rest = entry;
            rest.erase(nameKey);
            Flatten(rest, join(CellText(entry[nameKey])), rows);
        }
    } else if (value.is_array()) {
        std::string text;
        for (const auto& item : value) {
            text += (text.empty() ? "" : " - ") + CellText(item);
        }
        rows.emplace_back(name, text);
    } else {
        rows.emplace_back(name, CellText(value));
    }
}

} // namespace

std::vector<std::pair<std::string, std::string>> FigureRows(const nlohmann::ordered_json& figures) {
    std::vector<std::pair<std::string, std::string>> rows;
    Flatten(figures, "", rows);
    return rows;
}

} // namespace crossover::designer
