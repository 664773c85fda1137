#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace crossover::test_support {

// The controls of a window or dialog that a user works: line edits, combo boxes, buttons and
// tables shown in it, the tab bars' own buttons and scroll bars left out.
QList<QWidget*> ControlsOf(QWidget& top);

// The first control whose name a screen reader would read as empty, by its class; empty when
// every control is named.
QString UnnamedControl(const QList<QWidget*>& controls);

// Tab pressed from first, two hundred times: the first control that is enabled and never takes
// the focus, by its accessible name; empty when Tab reaches them all.
QString UnreachedByTab(const QList<QWidget*>& controls, QWidget* first);

} // namespace crossover::test_support
