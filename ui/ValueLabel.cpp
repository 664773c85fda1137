/*
 * Makes a label's text selectable by mouse and offers copying and selecting all in a menu built
 * afresh for each request.
 */
#include "ui/ValueLabel.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>

namespace crossover::ui {

ValueLabel::ValueLabel(QWidget* parent)
    : SunkenLabel(parent) {
    // Must come before the focus policy, because setting these flags changes the policy itself.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Selectable labels would otherwise take the focus when clicked.
    setFocusPolicy(Qt::NoFocus);
}

bool ValueLabel::CopySelection() const {
    if (!hasSelectedText()) {
        return false;
    }
    QGuiApplication::clipboard()->setText(selectedText());
    return true;
}

void ValueLabel::contextMenuEvent(QContextMenuEvent* event) {
    // popup returns at once, so the menu has to outlive this call; it deletes itself when closed.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(tr("&Copy"), this, [this] { CopySelection(); });
    copy->setObjectName(QStringLiteral("edit-copy"));
    copy->setShortcut(QKeySequence::Copy);
    // Decided as the menu opens; CopySelection checks again when the action runs.
    copy->setEnabled(hasSelectedText());
    QAction* selectAll =
        menu->addAction(tr("Select &All"), this, [this] { setSelection(0, int(text().size())); });
    selectAll->setObjectName(QStringLiteral("select-all"));
    selectAll->setShortcut(QKeySequence::SelectAll);
    selectAll->setEnabled(!text().isEmpty());
    menu->popup(event->globalPos());
    event->accept();
}

} // namespace crossover::ui
