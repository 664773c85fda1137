// How the program ends: the Exit button and the frame's close end the event loop at once;
// Enter and Escape in a box do not.

#include "RecordingWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <memory>

using namespace crossover;
using namespace crossover::ui;

namespace {

// exec() returns this when the test ends the loop itself, not the window.
constexpr int StillRunning = 7;

enum class Action { ClickExit, SpaceOnExit, CloseFrame, EnterInBox, EscapeInBox };

void Perform(Action action, RecordingWindow& window) {
    auto* exitButton = FindControl<QPushButton>(window, "Command1");
    auto* box = FindControl<QLineEdit>(window, "Texte4");
    switch (action) {
    case Action::ClickExit:
        QTest::mouseClick(exitButton, Qt::LeftButton);
        break;
    case Action::SpaceOnExit:
        exitButton->setFocus();
        QTest::keyClick(exitButton, Qt::Key_Space);
        break;
    case Action::CloseFrame: {
        // What the platform delivers when the user closes the window through its frame.
        QCloseEvent close;
        QCoreApplication::sendEvent(window.windowHandle(), &close);
        break;
    }
    case Action::EnterInBox:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    case Action::EscapeInBox:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    }
}

// Runs the program's event loop with the action as its first event, then ends the loop with
// StillRunning unless the action has ended it. Events posted while posted events are delivered
// wait for the next pass, so two hops put the test's own exit behind whatever the action posted,
// such as the quit that follows the closing of the last window.
int RunLoopWith(RecordingWindow& window, Action action) {
    QTimer::singleShot(0, &window, [&window, action] {
        Perform(action, window);
        QMetaObject::invokeMethod(
            &window,
            [&window] {
                QMetaObject::invokeMethod(
                    &window, [] { QCoreApplication::exit(StillRunning); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    });
    return QApplication::exec();
}

} // namespace

Q_DECLARE_METATYPE(Action)

class ExitTest : public QObject {
    Q_OBJECT

private slots:
    void endsTheProgram_data() {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("texte4");
        QTest::newRow("Exit clicked") << Action::ClickExit << "";
        QTest::newRow("Exit clicked with values shown") << Action::ClickExit << "1000";
        QTest::newRow("Space on the focused Exit") << Action::SpaceOnExit << "";
        QTest::newRow("closed through the frame") << Action::CloseFrame << "";
        QTest::newRow("closed through the frame with values shown") << Action::CloseFrame << "1000";
    }

    void endsTheProgram() {
        QFETCH(Action, action);
        QFETCH(QString, texte4);
        RecordingWindow window(PointLocale());
        QVERIFY(OpenAndActivate(window));
        QTest::keyClicks(FindControl<QLineEdit>(window, "Texte4"), texte4);
        window.writes.clear();
        QCOMPARE(RunLoopWith(window, action), 0);
        QVERIFY(window.writes.empty());
    }

    void keepsRunning_data() {
        QTest::addColumn<Action>("action");
        QTest::newRow("Enter in Texte4") << Action::EnterInBox;
        QTest::newRow("Escape in Texte4") << Action::EscapeInBox;
    }

    void keepsRunning() {
        QFETCH(Action, action);
        RecordingWindow window(PointLocale());
        QVERIFY(OpenAndActivate(window));
        QTest::keyClicks(FindControl<QLineEdit>(window, "Texte4"), "1000");
        window.writes.clear();
        QCOMPARE(RunLoopWith(window, action), StillRunning);
        QVERIFY(window.isVisible());
        QCOMPARE(FindControl<QLineEdit>(window, "Texte4")->text(), QStringLiteral("1000"));
        QVERIFY(window.writes.empty());
    }
};

QTEST_MAIN(ExitTest)
#include "ExitTest.moc"
