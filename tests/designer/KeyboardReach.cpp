/*
 * Collects the input widgets under a window and checks that each has a name and can be reached
 * with Tab. The list from ControlsOf feeds both checks. The Tab check moves the application's real
 * focus, so the window has to be active or able to become so.
 */
#include "tests/designer/KeyboardReach.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSet>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

namespace crossover::test_support {

QList<QWidget*> ControlsOf(QWidget& top) {
    QList<QWidget*> controls;
    for (QWidget* widget : top.findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
            qobject_cast<QAbstractButton*>(widget) || qobject_cast<QTableWidget*>(widget)) {
            // isVisibleTo asks whether the widget would show if top were shown, so a window not
            // yet on screen still yields its controls.
            if (widget->isVisibleTo(&top) && widget->parent() != nullptr &&
                !qobject_cast<QTabBar*>(widget->parentWidget()) &&
                !widget->inherits("QScrollBar")) {
                controls << widget;
            }
        }
    }
    return controls;
}

QString UnnamedControl(const QList<QWidget*>& controls) {
    for (QWidget* control : controls) {
        const QString name =
            control->accessibleName().isEmpty()
                ? QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name)
                : control->accessibleName();
        if (name.isEmpty()) {
            return QString::fromLatin1(control->metaObject()->className());
        }
    }
    return {};
}

QString UnreachedByTab(const QList<QWidget*>& controls, QWidget* first) {
    first->setFocus();
    // Focus may arrive only once events have been processed, so wait for it before pressing keys.
    if (!QTest::qWaitFor([first] { return QApplication::focusWidget() == first; })) {
        return first->accessibleName() + " (takes no focus at all)";
    }
    QSet<QWidget*> visited;
    // Tab wraps round and a table may use several presses on its cells, so a fixed count ends the
    // walk.
    for (int step = 0; step < 200; ++step) {
        QWidget* focused = QApplication::focusWidget();
        if (focused == nullptr) {
            return QStringLiteral("(the focus left the window)");
        }
        visited << focused;
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    for (QWidget* control : controls) {
        if (control->isEnabled() && !visited.contains(control)) {
            return control->accessibleName();
        }
    }
    return {};
}

} // namespace crossover::test_support
