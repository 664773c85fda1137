/*
 * Shows a bill of materials in a command table: the headings and the cells both come from the
 * figures code, so their columns line up by position alone.
 */
#include "designer/BomTable.h"

#include "designer/CommandFigures.h"
#include "designer/CommandTable.h"

#include <QObject>
#include <QTableWidget>

namespace crossover::designer {

QTableWidget* MakeBomTable() {
    QStringList headings;
    for (const char* column : BomColumns) {
        QString heading = QObject::tr(column);
        // Capitalised after translation, "quantity" becoming "Quantity"; a translated heading must
        // not be empty, as its first character is accessed.
        heading[0] = heading[0].toUpper();
        headings << heading;
    }
    return MakeCommandTable(QObject::tr("Bill of materials"), headings);
}

void FillBomTable(QTableWidget* table, const std::vector<board::BomLine>& bill) {
    std::vector<QStringList> rows;
    for (const auto& row : BomRows(bill)) {
        QStringList cells;
        for (const std::string& cell : row) {
            cells << QString::fromStdString(cell);
        }
        rows.push_back(cells);
    }
    FillCommandTable(table, rows);
}

} // namespace crossover::designer
