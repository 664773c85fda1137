/*
 * Edits an ordered list of stages in a two-column table, and the table is the only store: Show
 * fills its rows and Stages reads them back. The user's changes, by button, menu or typing, end in
 * Edited, which refreshes the buttons and emits Changed. While showing_ is set that signal is held
 * back, so Show emits nothing and a row added or moved emits once, though several cells are
 * written.
 */
#include "designer/StageList.h"

#include "designfile/DesignFile.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

namespace crossover::designer {
namespace {

// What a stage of each kind starts as when added, a value its option takes: a baffle-step
// shelf, a notch, a delay, a gain of 0 dB. Invert has no value.
struct NewStage {
    // Goes into the kind column untranslated, since Stages writes that cell's text into the design
    // and compares it with "invert".
    const char* kind;
    const char* value;
    const char* label;
};
constexpr std::array<NewStage, 5> NewStages{{
    {"shelf", "115:-6", "&Shelf (FREQ:DB)"},
    {"notch", "1k:-3:2", "&Notch (FREQ:DB:Q)"},
    {"allpass", "100us", "&All-pass delay (TIME)"},
    {"gain", "0", "&Gain (DB)"},
    {"invert", "", "&Invert"},
}};

constexpr int KindColumn = 0;
constexpr int ValueColumn = 1;

} // namespace

StageList::StageList(const QString& way, QWidget* parent)
    : QWidget(parent) {
    // A kind added to the design file's list without an entry here stops the build; the counts are
    // compared, not the names.
    static_assert(NewStages.size() == designfile::StageKinds.size());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    table_ = new QTableWidget(0, 2);
    table_->setHorizontalHeaderLabels({tr("Stage"), tr("Value")});
    table_->horizontalHeader()->setSectionResizeMode(KindColumn, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // Tab leaves the list for the next control, as in every other field.
    table_->setTabKeyNavigation(false);
    table_->setAccessibleName(tr("%1 stages").arg(way));
    table_->setToolTip(tr("The stages after the way's output; the shelves and notches in this "
                          "order, then the all-pass delays, then the gain. Edit a value in place "
                          "(F2)."));
    // About four rows and the header fit; a longer list scrolls.
    table_->setMaximumHeight(table_->verticalHeader()->defaultSectionSize() * 4 +
                             table_->horizontalHeader()->sizeHint().height() + 4);
    column->addWidget(table_);

    auto* add = new QPushButton(tr("Add"));
    add->setAccessibleName(tr("Add a %1 stage").arg(way));
    auto* menu = new QMenu(add);
    for (const NewStage& stage : NewStages) {
        menu->addAction(tr(stage.label), this, [this, stage] {
            Add(QString::fromLatin1(stage.kind), QString::fromLatin1(stage.value));
        });
    }
    add->setMenu(menu);
    remove_ = new QPushButton(tr("Remove"));
    remove_->setAccessibleName(tr("Remove the chosen %1 stage").arg(way));
    up_ = new QPushButton(tr("Up"));
    up_->setAccessibleName(tr("Move the chosen %1 stage up").arg(way));
    down_ = new QPushButton(tr("Down"));
    down_->setAccessibleName(tr("Move the chosen %1 stage down").arg(way));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {add, remove_, up_, down_}) {
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);

    connect(remove_, &QPushButton::clicked, this, [this] {
        const int row = table_->currentRow();
        if (row >= 0) {
            table_->removeRow(row);
            // Removing a row raises no itemChanged, so the change is reported by hand.
            Edited();
        }
    });
    connect(up_, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { Move(1); });
    // Cells set from code raise itemChanged too, not only typed ones, which is why Edited asks
    // showing_.
    connect(table_, &QTableWidget::itemChanged, this, [this] { Edited(); });
    connect(table_, &QTableWidget::currentCellChanged, this, [this] { ShowButtons(); });
    ShowButtons();
}

std::vector<std::string> StageList::Stages() const {
    std::vector<std::string> stages;
    for (int row = 0; row < table_->rowCount(); ++row) {
        // Both items exist in every row, because Add sets the two cells together and Move swaps
        // whole rows.
        const std::string kind = table_->item(row, KindColumn)->text().toStdString();
        const QTableWidgetItem* value = table_->item(row, ValueColumn);
        // A shelf row with " 115:-6 " becomes "shelf=115:-6". An emptied value still keeps its
        // '=', as in "gain=", so the design file's reader accepts the stage's form.
        stages.push_back(kind == "invert" ? kind
                                          : kind + '=' + value->text().trimmed().toStdString());
    }
    return stages;
}

void StageList::Show(const std::vector<std::string>& stages) {
    showing_ = true;
    table_->setRowCount(0);
    for (const std::string& stage : stages) {
        // Split at the first '='. Without one, substr(0, npos) is the whole text, so "invert"
        // becomes the kind and the value stays empty.
        const std::size_t equals = stage.find('=');
        Add(QString::fromStdString(stage.substr(0, equals)),
            equals == std::string::npos ? QString()
                                        : QString::fromStdString(stage.substr(equals + 1)));
    }
    // No row is current after a fill, so Remove, Up and Down start disabled.
    table_->setCurrentCell(-1, -1);
    showing_ = false;
    ShowButtons();
}

void StageList::Add(const QString& kind, const QString& value) {
    // Restored at the end rather than cleared: Show calls this for each stage with showing_
    // already set, and clearing it after the first would make the later ones emit.
    const bool wasShowing = showing_;
    showing_ = true; // one change for the row, not one a cell
    const int row = table_->rowCount();
    table_->insertRow(row);
    auto* kindItem = new QTableWidgetItem(kind);
    kindItem->setFlags(kindItem->flags() & ~Qt::ItemIsEditable);
    table_->setItem(row, KindColumn, kindItem);
    auto* valueItem = new QTableWidgetItem(value);
    if (kind == QStringLiteral("invert")) {
        valueItem->setFlags(valueItem->flags() & ~Qt::ItemIsEditable);
    }
    table_->setItem(row, ValueColumn, valueItem);
    showing_ = wasShowing;
    if (!showing_) {
        // A row added from the menu becomes the current one, at its value, ready to be edited.
        table_->setCurrentCell(row, ValueColumn);
        Edited();
    }
}

void StageList::Move(int by) {
    const int row = table_->currentRow();
    const int to = row + by;
    // The first row cannot go up nor the last down, and with no current row there is nothing to
    // move.
    if (row < 0 || to < 0 || to >= table_->rowCount()) {
        return;
    }
    showing_ = true;
    for (int c = 0; c < table_->columnCount(); ++c) {
        // takeItem hands the item over and empties its cell. Both cells are emptied before either
        // is filled, since setItem deletes an item it finds in the cell.
        QTableWidgetItem* moved = table_->takeItem(row, c);
        table_->setItem(row, c, table_->takeItem(to, c));
        table_->setItem(to, c, moved);
    }
    showing_ = false;
    // The current row follows the moved stage, so pressing Up twice moves the same stage twice.
    table_->setCurrentCell(to, table_->currentColumn());
    Edited();
}

void StageList::Edited() {
    ShowButtons();
    if (!showing_) {
        emit Changed();
    }
}

void StageList::ShowButtons() {
    // currentRow is -1 when no cell is current, which disables all three buttons.
    const int row = table_->currentRow();
    remove_->setEnabled(row >= 0);
    up_->setEnabled(row > 0);
    down_->setEnabled(row >= 0 && row + 1 < table_->rowCount());
}

} // namespace crossover::designer
