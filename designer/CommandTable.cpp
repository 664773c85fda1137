#include "designer/CommandTable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTableWidget>
#include <charconv>
#include <optional>
#include <string>

namespace crossover::designer {
namespace {

// The number a cell reads as in whole, or nothing.
std::optional<double> NumberIn(const QString& text) {
    const std::string cell = text.toStdString();
    double value = 0;
    const char* end = cell.data() + cell.size();
    const auto [stop, fault] = std::from_chars(cell.data(), end, value);
    return !cell.empty() && fault == std::errc() && stop == end ? std::optional(value)
                                                                : std::nullopt;
}

// The cell's full figure where it holds one, else the number its text reads as.
std::optional<double> NumberOf(const QTableWidgetItem& item) {
    const QVariant figure = item.data(FigureValueRole);
    return figure.isValid() ? std::optional(figure.toDouble()) : NumberIn(item.text());
}

// A cell that sorts by its number where both cells are numbers (2 before 10), numbers before
// texts, and texts by their text: one order over a column that holds both.
class CommandCell : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;

    bool operator<(const QTableWidgetItem& other) const override {
        const auto mine = NumberOf(*this);
        const auto theirs = NumberOf(other);
        if (mine && theirs) {
            return *mine < *theirs;
        }
        if (mine || theirs) {
            return mine.has_value();
        }
        return QTableWidgetItem::operator<(other);
    }
};

// Copies the selected cells' rows, or the whole table, as tab-separated lines with the header.
void CopyTable(QTableWidget* table) {
    QString text;
    const bool all = table->selectedItems().isEmpty();
    for (int c = 0; c < table->columnCount(); ++c) {
        text += (c ? "\t" : "") + table->horizontalHeaderItem(c)->text();
    }
    text += '\n';
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        bool selected = all;
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem* item = table->item(r, c);
            const QVariant full = item ? item->data(FullTextRole) : QVariant();
            cells << (full.isValid() ? full.toString() : item ? item->text() : QString());
            selected = selected || (item && item->isSelected());
        }
        if (selected) {
            text += cells.join('\t') + '\n';
        }
    }
    QApplication::clipboard()->setText(text);
}

} // namespace

QTableWidget* MakeCommandTable(const QString& name, const QStringList& headings) {
    auto* table = new QTableWidget(0, static_cast<int>(headings.size()));
    table->setHorizontalHeaderLabels(headings);
    table->setAccessibleName(name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false); // Tab leaves the table; the arrows move within it
    // In the command's order until a header is clicked.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->setSortingEnabled(true);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setVisible(false);
    auto* copy = new QAction(QObject::tr("&Copy"), table);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(copy, &QAction::triggered, table, [table] { CopyTable(table); });
    table->addAction(copy);
    table->setContextMenuPolicy(Qt::ActionsContextMenu);
    return table;
}

QTableWidgetItem* MakeCommandCell(const QString& text) {
    return new CommandCell(text);
}

void FillCommandTable(QTableWidget* table, const std::vector<QStringList>& rows) {
    table->setSortingEnabled(false);
    table->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            table->setItem(r, c, new CommandCell(rows[r][c]));
        }
    }
    table->setSortingEnabled(true);
    table->resizeColumnsToContents();
}

} // namespace crossover::designer
