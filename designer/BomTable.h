#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class QTableWidget;

namespace crossover::designer {

// The columns of bom's lines, as its json names them and in the order its table and CSV print
// them; designators are joined by spaces as in the CSV.
inline constexpr std::array<const char*, 10> BomKeys{
    "quantity",  "kind",       "value",  "designators", "series",
    "tolerance", "dielectric", "rating", "package",     "note"};

// bom's json as rows of cells, one a line, in the command's order.
std::vector<std::array<std::string, BomKeys.size()>> BomRows(const nlohmann::ordered_json& bom);

// The "BOM" tab's table: a command table with a heading for each of BomKeys.
QTableWidget* MakeBomTable();
void FillBomTable(QTableWidget* table, const nlohmann::ordered_json& bom);

} // namespace crossover::designer
