/*
 * Flattens a bill of materials from json into text cells and shows them in a table. BomRows alone
 * reads the json, and FillBomTable converts its strings for Qt. Cells and headings both follow the
 * order of BomKeys, which keeps them in step.
 */
#include "designer/BomTable.h"

#include "designer/CommandTable.h"
#include "designer/JsonCells.h"

#include <QObject>
#include <QTableWidget>

namespace crossover::designer {

std::vector<std::array<std::string, BomKeys.size()>> BomRows(const nlohmann::ordered_json& bom) {
    std::vector<std::array<std::string, BomKeys.size()>> rows;
    for (const nlohmann::ordered_json& line : bom["lines"]) {
        std::array<std::string, BomKeys.size()> row;
        for (std::size_t k = 0; k < BomKeys.size(); ++k) {
            // A const json cannot add a missing key on lookup, so each line must hold every one of
            // BomKeys.
            const nlohmann::ordered_json& value = line[BomKeys[k]];
            if (value.is_array()) {
                for (const nlohmann::ordered_json& word : value) {
                    // The space goes in only once the cell has text: R1 and R2 become "R1 R2".
                    row[k] += (row[k].empty() ? "" : " ") + CellText(word);
                }
            } else {
                row[k] = CellText(value);
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

QTableWidget* MakeBomTable() {
    QStringList headings;
    for (const char* key : BomKeys) {
        QString heading = QObject::tr(key);
        // Capitalised after tr, which looks up the key as the json spells it.
        heading[0] = heading[0].toUpper();
        headings << heading;
    }
    return MakeCommandTable(QObject::tr("Bill of materials"), headings);
}

void FillBomTable(QTableWidget* table, const nlohmann::ordered_json& bom) {
    std::vector<QStringList> rows;
    for (const auto& row : BomRows(bom)) {
        QStringList cells;
        for (const std::string& cell : row) {
            cells << QString::fromStdString(cell);
        }
        rows.push_back(cells);
    }
    FillCommandTable(table, rows);
}

} // namespace crossover::designer
