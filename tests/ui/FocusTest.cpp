// Where the keyboard focus goes: Texte1 at start, the tab cycle through the six controls that
// take the focus, and clicks that leave it where it is; and that the focus can be seen.

#include "DesktopPalettes.h"
#include "WindowTest.h"
#include "ui/Contrast.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace crossover;
using namespace crossover::ui;

namespace {

QString FocusedName() {
    const QWidget* focused = QApplication::focusWidget();
    return focused == nullptr ? QStringLiteral("(nothing)") : focused->objectName();
}

// The pixels whose colour the focus changes by at least the contrast a focus mark needs.
QList<QList<bool>> MarkedPixels(const QImage& unfocused, const QImage& focused) {
    QList<QList<bool>> marked(unfocused.height(), QList<bool>(unfocused.width(), false));
    for (int y = 0; y < unfocused.height(); ++y) {
        for (int x = 0; x < unfocused.width(); ++x) {
            marked[y][x] =
                ContrastRatio(unfocused.pixelColor(x, y), focused.pixelColor(x, y)) >= MarkContrast;
        }
    }
    return marked;
}

// Whether the marked pixels run along all four sides: a column in the left and one in the right
// quarter, a row in the top and one in the bottom quarter, each marked over most of its length.
// A caret, the other thing the focus shows, spans less than the height of the text.
QString RingGaps(const QList<QList<bool>>& marked) {
    const int height = int(marked.size());
    const int width = int(marked.front().size());
    const auto columnMarked = [&](int x) {
        int count = 0;
        for (int y = 0; y < height; ++y) {
            count += marked[y][x] ? 1 : 0;
        }
        return count >= 0.8 * height;
    };
    const auto rowMarked = [&](int y) { return marked[y].count(true) >= 0.8 * width; };
    const auto anyOf = [](int from, int to, const auto& test) {
        for (int i = from; i < to; ++i) {
            if (test(i)) {
                return true;
            }
        }
        return false;
    };
    QString gaps;
    gaps += anyOf(0, width / 4, columnMarked) ? "" : " left";
    gaps += anyOf(width - width / 4, width, columnMarked) ? "" : " right";
    gaps += anyOf(0, height / 4, rowMarked) ? "" : " top";
    gaps += anyOf(height - height / 4, height, rowMarked) ? "" : " bottom";
    return gaps;
}

} // namespace

class FocusTest : public WindowTest {
    Q_OBJECT

private slots:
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

    // The focus shows as a ring of pixels that change by at least 3:1, on the window's own colours
    // and under a light and a dark desktop.
    void focusIsVisible_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("control");
        for (const bool dark : {false, true}) {
            for (const char* control :
                 {"Texte1", "Texte2", "Texte3", "Texte4", "Image1", "Command1"}) {
                QTest::addRow("%s desktop %s", dark ? "dark" : "light", control) << dark << control;
            }
        }
    }

    void focusIsVisible() {
        QFETCH(bool, dark);
        QFETCH(QString, control);
        window_.reset();
        QApplication::setPalette(dark ? DarkPalette() : LightPalette());
        window_ = std::make_unique<RecordingWindow>(PointLocale());
        QVERIFY(OpenAndActivate(*window_));
        auto* focusable = FindControl<QWidget>(*window_, control);
        QVERIFY(focusable != nullptr);
        FindControl<QWidget>(*window_, control == "Texte1" ? "Texte2" : "Texte1")->setFocus();
        const QImage unfocused = window_->grab(focusable->geometry()).toImage();
        focusable->setFocus();
        QVERIFY(focusable->hasFocus());
        const QImage focused = window_->grab(focusable->geometry()).toImage();
        QApplication::setPalette(LightPalette());

        const QString gaps = RingGaps(MarkedPixels(unfocused, focused));
        QVERIFY2(gaps.isEmpty(), qPrintable("no focus mark along the" + gaps));
    }
};

QTEST_MAIN(FocusTest)
#include "FocusTest.moc"
