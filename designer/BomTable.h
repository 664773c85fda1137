#pragma once

#include "board/BillOfMaterials.h"

#include <vector>

class QTableWidget;

namespace crossover::designer {

// The "BOM" tab's table: a command table with a heading for each of BomColumns, a row for each
// line of the bill in bom's order.
QTableWidget* MakeBomTable();
void FillBomTable(QTableWidget* table, const std::vector<board::BomLine>& bill);

} // namespace crossover::designer
