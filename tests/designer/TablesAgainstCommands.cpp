#include "tests/designer/TablesAgainstCommands.h"

#include "design/WholeFile.h"
#include "designfile/DesignFile.h"

#include <algorithm>
#include <cstdlib>

namespace crossover::test_support {
namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

} // namespace

const nlohmann::json* JsonAt(const nlohmann::json& json, const std::string& path) {
    const nlohmann::json* here = &json;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t dot = std::min(path.find('.', start), path.size());
        const std::string key = path.substr(start, dot - start);
        start = dot + 1;
        if (here->is_array()) {
            const nlohmann::json* found = nullptr;
            for (const auto& item : *here) {
                for (const char* name : {"output", "node", "designator"}) {
                    if (item.is_object() && item.value(name, "") == key) {
                        found = &item;
                    }
                }
            }
            if (found == nullptr) {
                return nullptr;
            }
            here = found;
        } else if (here->contains(key)) {
            here = &(*here)[key];
        } else {
            return nullptr;
        }
    }
    return here;
}

std::filesystem::path WriteExampleDesign(const std::filesystem::path& folder,
                                         const std::string& name, bool withDrivers,
                                         const std::function<void(designfile::Design&)>& adjust) {
    designfile::Design design;
    design.corners = {"3k", "300", "3k", "300"};
    design.capacitors = "E12";
    design.resistors = "E96";
    if (withDrivers) {
        design.ways[0] = {"tweeter.frd", "", "", "", "-2", false, {}};
        design.ways[1] = {"midrange.frd", "", "", "", "", true, {}};
        design.ways[2] = {"woofer.frd", "", "", "", "", false, {}};
        design.band = "100-10k";
    }
    if (adjust) {
        adjust(design);
    }
    const std::filesystem::path path = folder / name;
    design::WriteWholeFile(path.string(), designfile::DesignText(design));
    return path;
}

std::optional<std::string> PartsDisagreement(const TableCells& rows, const nlohmann::json& parts) {
    std::size_t listed = 0;
    const auto check = [&](const std::string& section,
                           const nlohmann::json& part) -> std::optional<std::string> {
        ++listed;
        const std::string designator = part["designator"];
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& cells) {
            return cells.size() > 1 && cells[1] == designator;
        });
        if (row == rows.end()) {
            return "no row for " + designator + " among " + std::to_string(rows.size());
        }
        if (row->size() < 5) {
            return designator + ": " + std::to_string(row->size()) + " cells";
        }
        const std::string value = part.contains("type") ? part["type"].get<std::string>()
                                                        : part["text"].get<std::string>();
        const std::vector<std::pair<std::string, std::string>> expected{
            {(*row)[0], section},
            {(*row)[2], part["kind"].get<std::string>()},
            {(*row)[3], value},
            {(*row)[4], part.contains("series") && part["series"].is_string()
                            ? part["series"].get<std::string>()
                            : (*row)[4]},
        };
        for (const auto& [shown, listedAs] : expected) {
            if (shown != listedAs) {
                return designator + ": the table shows " + Quoted(shown) + ", parts lists " +
                       Quoted(listedAs);
            }
        }
        return std::nullopt;
    };
    for (const auto& section : parts["sections"]) {
        for (const auto& part : section["parts"]) {
            if (auto difference = check(section["section"], part)) {
                return difference;
            }
        }
    }
    for (const auto& part : parts["fixed_parts"]) {
        if (auto difference = check("input", part)) {
            return difference;
        }
    }
    if (rows.size() != listed) {
        return std::to_string(rows.size()) + " rows for the " + std::to_string(listed) +
               " parts listed";
    }
    return std::nullopt;
}

std::optional<std::string> FiguresDisagreement(const TableCells& rows,
                                               const nlohmann::json& response) {
    if (rows.size() <= 20) {
        return std::to_string(rows.size()) + " figures, fewer than response gives";
    }
    bool sawSpan = false;
    for (const auto& row : rows) {
        if (row.size() < 2) {
            return "a figure row of " + std::to_string(row.size()) + " cells";
        }
        const nlohmann::json* value = JsonAt(response, row[0]);
        if (value == nullptr) {
            return "no figure " + Quoted(row[0]) + " in response";
        }
        if (value->is_number()) {
            char* end = nullptr;
            const double shown = std::strtod(row[1].c_str(), &end);
            if (row[1].empty() || *end != '\0' || shown != value->get<double>()) {
                return row[0] + ": the table shows " + Quoted(row[1]) + ", response " +
                       value->dump();
            }
        } else if (value->is_null() && row[1] != "-") {
            return row[0] + ": the table shows " + Quoted(row[1]) + " for response's null";
        }
        sawSpan = sawSpan || row[0] == "sum.span_db";
    }
    if (!sawSpan) {
        return std::string("no figure sum.span_db");
    }
    return std::nullopt;
}

} // namespace crossover::test_support
