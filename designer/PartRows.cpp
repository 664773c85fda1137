/*
 * Flattens the nested parts json into rows of six text cells: the sections' parts first, then the
 * fixed parts, then the stages' parts when there are any. One lambda builds every row, so the
 * three loops differ only in the section text they hand it.
 */
#include "designer/PartRows.h"

#include "designer/JsonCells.h"

namespace crossover::designer {

std::vector<std::array<std::string, 6>> PartRows(const nlohmann::ordered_json& parts) {
    std::vector<std::array<std::string, 6>> rows;
    const auto row = [&rows](const std::string& section, const nlohmann::ordered_json& part) {
        // The key "type" decides how a part is read: with it, series and tolerance_percent are not
        // touched, since operator[] on a const json needs its key to be there.
        const bool opAmp = part.contains("type");
        rows.push_back({section, CellText(part["designator"]), CellText(part["kind"]),
                        opAmp ? CellText(part["type"]) : CellText(part["text"]),
                        opAmp ? "" : CellText(part["series"]),
                        opAmp ? "" : Shortest(part["tolerance_percent"].get<double>()) + " %"});
    };
    for (const auto& section : parts["sections"]) {
        for (const auto& part : section["parts"]) {
            row(CellText(section["section"]), part);
        }
    }
    for (const auto& part : parts["fixed_parts"]) {
        row("input", part);
    }
    // The stages after the outputs, each under its way and what it does.
    if (parts.contains("stages")) {
        for (const auto& stage : parts["stages"]) {
            for (const auto& part : stage["parts"]) {
                row(CellText(stage["way"]) + ": " + CellText(stage["stage"]), part);
            }
        }
    }
    return rows;
}

} // namespace crossover::designer
