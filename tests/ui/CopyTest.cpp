// Copying a value into a parts list: a value label's text is selected with the mouse and copied
// with Ctrl+C, whichever control has the focus, or with Copy from its context menu; the label
// still takes no focus.

#include "WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <memory>

using namespace crossover;
using namespace crossover::ui;

namespace {

enum class CopyBy { CtrlC, CtrlInsert, ContextMenu };

// Drags the mouse across the whole text of a label, as a user selects it.
void SelectWithTheMouse(QLabel& label) {
    const int y = label.height() / 2;
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(1, y));
    QTest::mouseMove(&label, QPoint(label.width() / 2, y));
    QTest::mouseMove(&label, QPoint(label.width() - 2, y));
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(label.width() - 2, y));
}

QAction* CopyActionOf(const QMenu& menu) {
    for (QAction* action : menu.actions()) {
        if (action->objectName() == QLatin1String("edit-copy") ||
            action->text().remove(u'&').startsWith(QLatin1String("Copy"))) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(CopyBy)

class CopyTest : public WindowTest {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(OpenFreshWindow());
        QTest::keyClicks(FindControl<QLineEdit>(*window_, "Texte1"), "1000");
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }

    void copiesTheSelectedValue_data() {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("value");
        QTest::addColumn<CopyBy>("copyBy");
        QTest::addColumn<QString>("copied");
        QTest::newRow("Ctrl+C, focus in Texte1") << "Texte1"
                                                 << "Etiquette7" << CopyBy::CtrlC << "517660.";
        QTest::newRow("Ctrl+C, focus in Texte4") << "Texte4"
                                                 << "Etiquette5" << CopyBy::CtrlC << ".0015915";
        QTest::newRow("Ctrl+C, focus on the diagram") << "Image1"
                                                      << "Etiquette11" << CopyBy::CtrlC << "40740.";
        QTest::newRow("Ctrl+C, focus on Exit") << "Command1"
                                               << "Etiquette12" << CopyBy::CtrlC << "47420.";
        QTest::newRow("Ctrl+Insert, focus in Texte2")
            << "Texte2"
            << "Etiquette6" << CopyBy::CtrlInsert << ".000796";
        QTest::newRow("context menu Copy") << "Texte1"
                                           << "Etiquette7" << CopyBy::ContextMenu << "517660.";
    }

    void copiesTheSelectedValue() {
        QFETCH(QString, focused);
        QFETCH(QString, value);
        QFETCH(CopyBy, copyBy);
        QFETCH(QString, copied);
        auto* focusedControl = FindControl<QWidget>(*window_, focused);
        focusedControl->setFocus();
        auto* label = FindControl<QLabel>(*window_, value);
        SelectWithTheMouse(*label);
        QCOMPARE(label->selectedText(), copied);
        QCOMPARE(QApplication::focusWidget(), focusedControl); // the label took no focus

        switch (copyBy) {
        case CopyBy::CtrlC:
            QTest::keyClick(focusedControl, Qt::Key_C, Qt::ControlModifier);
            break;
        case CopyBy::CtrlInsert:
            QTest::keyClick(focusedControl, Qt::Key_Insert, Qt::ControlModifier);
            break;
        case CopyBy::ContextMenu: {
            // A right click on the window, as the platform delivers it, asks for the menu.
            const QPoint where = label->mapTo(window_.get(), label->rect().center());
            QTest::mouseClick(window_->windowHandle(), Qt::RightButton, {}, where);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            QAction* copy = CopyActionOf(*menu);
            QVERIFY(copy != nullptr);
            QVERIFY(copy->isEnabled());
            copy->trigger();
            menu->close();
            break;
        }
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        QVERIFY(window_->writes.size() == 4 * 5); // copying computes nothing
    }

    // Once a box selects text, Ctrl+C copies the box's selection again, not the value.
    void aBoxSelectionTakesOver() {
        SelectWithTheMouse(*FindControl<QLabel>(*window_, "Etiquette7"));
        auto* box = FindControl<QLineEdit>(*window_, "Texte1");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1000"));
        QVERIFY(!FindControl<QLabel>(*window_, "Etiquette7")->hasSelectedText());
    }

    // Nothing selected in any value: Ctrl+C in a box is the box's own, which copies nothing.
    void nothingSelectedCopiesNothing() {
        auto* box = FindControl<QLineEdit>(*window_, "Texte1");
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    void valueLabelsTakeNoFocus() {
        for (const char* value : {"Etiquette5", "Etiquette36", "Etiquette31", "Etiquette45"}) {
            QCOMPARE(FindControl<QLabel>(*window_, value)->focusPolicy(), Qt::NoFocus);
        }
    }
};

QTEST_MAIN(CopyTest)
#include "CopyTest.moc"
