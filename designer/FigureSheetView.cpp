/*
 * Turns a FigureSheet into a scrolling column of labels and tables, and keeps those widgets from
 * one sheet to the next. Show compares the new sheet's table names and columns with the ones
 * standing, calls Rebuild only when they differ, and then refills rows, captions, notes and
 * warnings. ShowRefusal empties the rows but leaves the widgets, so a later sheet of the same
 * shape can use them again. Captions, notes, tables, names and columns sit in parallel lists,
 * where one index means one table throughout.
 */
#include "designer/FigureSheetView.h"

#include "designer/CommandTable.h"
#include "designer/ReadableLabel.h"
#include "ui/Contrast.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace crossover::designer {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A column "at" in "Hz" is headed "at (Hz)", and one without a unit has no brackets. Both texts go
// in through a single arg call, so a percent sign and digit within the heading is not taken for a
// placeholder.
QString HeadingOf(const FigureColumn& column) {
    return column.unit.empty() ? Q(column.heading)
                               : QStringLiteral("%1 (%2)").arg(Q(column.heading), Q(column.unit));
}

bool SameColumns(const std::vector<FigureColumn>& a, const std::vector<FigureColumn>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].heading != b[i].heading || a[i].unit != b[i].unit) {
            return false;
        }
    }
    return true;
}

// A number is shown rounded but carried whole: 10862.4 in a column of Hz reads "10862", while its
// tooltip and accessible description say "10862.4 Hz". The roles hold the value as a double and as
// its full text without the unit. A cell without a number gets its text and nothing more.
QTableWidgetItem* CellItem(const FigureCell& cell, const FigureColumn& column) {
    if (!cell.number) {
        return MakeCommandCell(Q(cell.text));
    }
    QTableWidgetItem* item = MakeCommandCell(Q(ShownFigure(*cell.number)));
    const QString full = Q(Shortest(*cell.number));
    item->setData(FigureValueRole, *cell.number);
    item->setData(FullTextRole, full);
    item->setToolTip(column.unit.empty() ? full : full + ' ' + Q(column.unit));
    item->setData(Qt::AccessibleDescriptionRole, item->toolTip());
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// The table as tall as its rows, so that the tab scrolls rather than each table.
void FitHeight(QTableWidget* table) {
    // Counts the rows as they stand, so this has to run again after any change to the row count or
    // the column widths. With no rows the heading alone remains.
    int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
    for (int r = 0; r < table->rowCount(); ++r) {
        height += table->rowHeight(r);
    }
    table->setFixedHeight(height);
    // As wide as its columns at least: the tab scrolls sideways too, no cell is cut off.
    table->setMinimumWidth(table->horizontalHeader()->length() + 2 * table->frameWidth());
}

} // namespace

FigureSheetView::FigureSheetView(const QString& name, QWidget* parent)
    : QWidget(parent)
    , name_(name)
    , message_(new ReadableLabel(tr("%1 message").arg(name), this))
    , warnings_(new ReadableLabel(tr("%1 warnings").arg(name), this)) {
    for (ReadableLabel* label : {message_, warnings_}) {
        label->SetHiddenWhenEmpty(true);
        label->hide();
    }
    // Made without a parent: the scroll area takes ownership of it in setWidget, and the layout
    // below gives the scroll area to this widget.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->addWidget(message_);
    column->addWidget(warnings_);
    tablesLayout_ = new QVBoxLayout;
    tablesLayout_->setSpacing(2);
    column->addLayout(tablesLayout_);
    column->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Keeps the scroll area itself out of the Tab order, so that the keyboard goes to what is
    // inside it.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setAccessibleName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // Needed once here, because changeEvent only brings later changes of the palette.
    ColourAlarms();
}

void FigureSheetView::ColourAlarms() {
    // Refusals and warnings in red where red reads on the theme's background, as the window's
    // message is; else black or white.
    const QColor alarm = ui::ReadableOn(palette().color(QPalette::Window), QColor(0xb0, 0x00, 0x20),
                                        ui::TextContrast);
    // Only the text colour is replaced in each label's own palette. Setting it sends the change
    // event to the label and not to this widget, so changeEvent is not entered again from here.
    for (QLabel* label : {static_cast<QLabel*>(message_), static_cast<QLabel*>(warnings_)}) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, alarm);
        label->setPalette(colours);
    }
}

void FigureSheetView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        ColourAlarms();
    }
    QWidget::changeEvent(event);
}

// Replaces every caption, table and notes label with new ones for the sheet's shape, leaving the
// tables without rows for Show to fill. Table pointers handed out earlier by Tables or Table are
// invalid afterwards. Deleting a widget also takes it out of its layout.
void FigureSheetView::Rebuild(const FigureSheet& sheet) {
    for (QLabel* caption : captions_) {
        delete caption;
    }
    for (QTableWidget* table : tables_) {
        delete table;
    }
    for (ReadableLabel* notes : notes_) {
        delete notes;
    }
    notes_.clear();
    captions_.clear();
    tables_.clear();
    tableNames_.clear();
    columns_.clear();
    for (const FigureTable& figures : sheet.tables) {
        auto* caption = new QLabel(Q(figures.caption));
        caption->setWordWrap(true);
        caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
        caption->setVisible(!figures.caption.empty());
        QStringList headings;
        for (const FigureColumn& c : figures.columns) {
            headings << HeadingOf(c);
        }
        QTableWidget* table = MakeCommandTable(Q(figures.name), headings);
        table->setAccessibleDescription(Q(figures.caption));
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The last column keeps its own width, so the header's length, which FitHeight uses as the
        // least width, is what the columns really need.
        table->horizontalHeader()->setStretchLastSection(false);
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
        auto* notes = new ReadableLabel(tr("%1 notes").arg(Q(figures.name)), this);
        notes->SetHiddenWhenEmpty(true);
        notes->hide();
        tablesLayout_->addWidget(caption);
        tablesLayout_->addWidget(table);
        tablesLayout_->addWidget(notes);
        notes_.push_back(notes);
        captions_.push_back(caption);
        tables_.push_back(table);
        tableNames_.push_back(Q(figures.name));
        columns_.push_back(figures.columns);
    }
}

// Fills the standing tables from the sheet, rebuilding them first when their number, names,
// headings or units differ. A change in rows, captions or notes alone keeps the widgets, and with
// them the pointers others hold.
void FigureSheetView::Show(const FigureSheet& sheet) {
    // The counts are compared first, which keeps the index within both lists in the loop.
    bool same = sheet.tables.size() == tables_.size();
    for (std::size_t t = 0; same && t < tables_.size(); ++t) {
        same = tableNames_[t] == Q(sheet.tables[t].name) &&
               SameColumns(columns_[t], sheet.tables[t].columns);
    }
    if (!same) {
        Rebuild(sheet);
    }
    for (std::size_t t = 0; t < tables_.size(); ++t) {
        const FigureTable& figures = sheet.tables[t];
        QTableWidget* table = tables_[t];
        captions_[t]->setText(Q(figures.caption));
        captions_[t]->setVisible(!figures.caption.empty());
        // Off while the cells go in: with sorting on, a row could move as soon as its cell in the
        // sorted column is set, and its remaining cells would land in another row.
        table->setSortingEnabled(false);
        table->setRowCount(static_cast<int>(figures.rows.size()));
        for (int r = 0; r < static_cast<int>(figures.rows.size()); ++r) {
            const auto& row = figures.rows[static_cast<std::size_t>(r)];
            for (int c = 0; c < table->columnCount() && c < static_cast<int>(row.size()); ++c) {
                table->setItem(r, c,
                               CellItem(row[static_cast<std::size_t>(c)],
                                        figures.columns[static_cast<std::size_t>(c)]));
            }
        }
        table->setSortingEnabled(true);
        // The widths must be settled before FitHeight reads the header's length.
        table->resizeColumnsToContents();
        FitHeight(table);
        QStringList notes;
        for (const std::string& note : figures.notes) {
            notes << Q(note);
        }
        notes_[t]->SetMessage(notes.join('\n'));
    }
    // A sheet that can be shown ends any refusal left from the design before it.
    message_->SetMessage({});
    QStringList warnings;
    for (const std::string& warning : sheet.warnings) {
        warnings << tr("Warning: %1").arg(Q(warning));
    }
    warnings_->SetMessage(warnings.join('\n'));
}

// Headings and captions stay, as do the recorded names and columns, which Show compares with the
// next sheet.
void FigureSheetView::ClearTables() {
    for (QTableWidget* table : tables_) {
        table->setRowCount(0);
        FitHeight(table);
    }
    for (ReadableLabel* notes : notes_) {
        notes->SetMessage({});
    }
}

void FigureSheetView::ShowRefusal(const QString& message) {
    ClearTables();
    message_->SetMessage(message);
    // The warnings belonged to the sheet shown before, so they go along with its rows.
    warnings_->SetMessage({});
}

QString FigureSheetView::Message() const {
    return message_->text();
}

QString FigureSheetView::Warnings() const {
    return warnings_->text();
}

// Gives the first table of that name. The pointer holds only until a sheet of another shape is
// shown.
QTableWidget* FigureSheetView::Table(const QString& name) const {
    for (std::size_t t = 0; t < tables_.size(); ++t) {
        if (tableNames_[t] == name) {
            return tables_[t];
        }
    }
    return nullptr;
}

} // namespace crossover::designer
