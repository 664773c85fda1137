#pragma once

#include <QStringList>
#include <Qt>
#include <vector>

class QTableWidget;
class QTableWidgetItem;

namespace crossover::designer {

// A table of a command's output as the window shows it: named for screen readers, read-only,
// in the command's order until a heading is clicked to sort it, Ctrl+C (or its context menu)
// copying the selected rows, or all of them, as tab-separated lines under the headings.
QTableWidget* MakeCommandTable(const QString& name, const QStringList& headings);

// A cell's roles beside its shown text: the full figure it shows rounded, by which it sorts, and
// the text a copy takes in place of the shown one.
inline constexpr int FigureValueRole = Qt::UserRole;
inline constexpr int FullTextRole = Qt::UserRole + 1;

// A cell of a command table: it sorts numbers by their value, before texts.
QTableWidgetItem* MakeCommandCell(const QString& text);

// Replaces the table's rows; the sort order a heading chose is kept.
void FillCommandTable(QTableWidget* table, const std::vector<QStringList>& rows);

} // namespace crossover::designer
