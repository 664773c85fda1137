// Where the keyboard focus goes: Texte1 at start, the tab cycle through the six controls that
// take the focus, and clicks that leave it where it is.

#include "RecordingWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace crossover;

namespace {

QString FocusedName() {
    const QWidget* focused = QApplication::focusWidget();
    return focused == nullptr ? QStringLiteral("(nothing)") : focused->objectName();
}

} // namespace

class FocusTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        window_ = std::make_unique<RecordingWindow>(PointLocale());
        QVERIFY(OpenAndActivate(*window_));
    }

    void cleanup() { window_.reset(); }

    void startsWithTheCaretInTexte1() {
        QCOMPARE(FocusedName(), QStringLiteral("Texte1"));
        const auto* box = FindControl<QLineEdit>(*window_, "Texte1");
        QVERIFY(box->hasFocus());
        QCOMPARE(box->cursorPosition(), 0);
        QVERIFY(!box->hasSelectedText());
    }

    void tabCycles_data() {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<QStringList>("visited");
        const QStringList forward{"Image1", "Texte4", "Texte3", "Texte2", "Command1", "Texte1"};
        const QStringList backward{"Command1", "Texte2", "Texte3", "Texte4", "Image1", "Texte1"};
        QTest::newRow("Tab") << QKeyCombination(Qt::Key_Tab) << forward + forward;
        QTest::newRow("Shift+Tab") << (Qt::ShiftModifier | Qt::Key_Tab) << backward + backward;
        QTest::newRow("Backtab") << (Qt::ShiftModifier | Qt::Key_Backtab) << backward + backward;
    }

    void tabCycles() {
        QFETCH(QKeyCombination, key);
        QFETCH(QStringList, visited);
        QStringList actual;
        for (qsizetype i = 0; i < visited.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
            actual.append(FocusedName());
        }
        QCOMPARE(actual, visited);
        QVERIFY(window_->writes.empty()); // moving the focus computes nothing
    }

    // Labels never take the focus, whatever the user clicks; a click on a control that takes it
    // moves it there. Neither computes anything.
    void clicksMoveTheFocusOnlyToControls_data() {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("focused");
        QTest::newRow("title label Label1") << "Label1"
                                            << "Texte1";
        QTest::newRow("title label Etiquette46") << "Etiquette46"
                                                 << "Texte1";
        QTest::newRow("frequency caption Etiquette29") << "Etiquette29"
                                                       << "Texte1";
        QTest::newRow("designator label Etiquette4") << "Etiquette4"
                                                     << "Texte1";
        QTest::newRow("value label Etiquette7") << "Etiquette7"
                                                << "Texte1";
        QTest::newRow("window background") << "Feuille1"
                                           << "Texte1";
        QTest::newRow("diagram Image1") << "Image1"
                                        << "Image1";
        QTest::newRow("box Texte3") << "Texte3"
                                    << "Texte3";
    }

    void clicksMoveTheFocusOnlyToControls() {
        QFETCH(QString, clicked);
        QFETCH(QString, focused);
        QTest::keyClicks(FindControl<QLineEdit>(*window_, "Texte1"), "5");
        window_->writes.clear();
        QWidget* target = clicked == window_->objectName()
                              ? window_.get()
                              : FindControl<QWidget>(*window_, clicked);
        QVERIFY(target != nullptr);
        // The window background is clicked right of the grid, where no control stands.
        const QPoint where = target == window_.get() ? QPoint(640, 10) : target->rect().center();
        QTest::mouseClick(target, Qt::LeftButton, {}, where);
        QCOMPARE(FocusedName(), focused);
        QVERIFY(window_->writes.empty());
    }

private:
    std::unique_ptr<RecordingWindow> window_;
};

QTEST_MAIN(FocusTest)
#include "FocusTest.moc"
