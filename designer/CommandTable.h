#pragma once

#include <QStringList>
#include <vector>

class QTableWidget;

namespace crossover::designer {

// A table of a command's output as the window shows it: named for screen readers, read-only,
// in the command's order until a heading is clicked to sort it, Ctrl+C (or its context menu)
// copying the selected rows, or all of them, as tab-separated lines under the headings.
QTableWidget* MakeCommandTable(const QString& name, const QStringList& headings);

// Replaces the table's rows; the sort order a heading chose is kept.
void FillCommandTable(QTableWidget* table, const std::vector<QStringList>& rows);

} // namespace crossover::designer
