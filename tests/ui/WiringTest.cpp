// What the window computes as the user edits the frequency boxes: once per modification, only
// the section beside the edited box, with the regional decimal separator.

#include "WindowTest.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <QTestEventList>
#include <memory>

using namespace crossover;
using namespace crossover::ui;

namespace {

// The value labels beside each box, from the top of its group down.
const QMap<QString, QStringList> ValueLabelsOf = {
    {"Texte1", {"Etiquette5", "Etiquette6", "Etiquette7", "Etiquette11", "Etiquette12"}},
    {"Texte2", {"Etiquette31", "Etiquette32", "Etiquette33", "Etiquette34", "Etiquette35"}},
    {"Texte3", {"Etiquette36", "Etiquette37", "Etiquette38", "Etiquette39", "Etiquette40"}},
    {"Texte4", {"Etiquette41", "Etiquette42", "Etiquette43", "Etiquette44", "Etiquette45"}},
};

// What each section shows for 1000 Hz; the high-pass sections and the low-pass ones agree.
const QStringList HighPassAt1000{".0015915", ".000796", "517660.", "40740.", "47420."};
// The captions stand in the order of the labels in ValueLabelsOf, since the two lists are compared
// index by index: for Texte2, ".039077" belongs to Etiquette32 and "10000." to Etiquette35.
const QStringList LowPassAt1000{".0030735", ".039077", ".033564", "20000.", "10000."};
// A zero value is shown as the separator alone. A section shows this once its box has been edited
// to something that gives no positive frequency: emptied, letters, 0 or a negative number. Before
// the first edit its labels are blank instead.
const QStringList Zeros{".", ".", ".", ".", "."};

// QMap iterates in key order, so the 20 labels come out in the same order at each call, and
// captions taken at different moments can be compared by index.
QStringList AllValueLabels() {
    QStringList labels;
    for (const QStringList& section : ValueLabelsOf) {
        labels += section;
    }
    return labels;
}

// Reads the captions in the order of the labels given. Each name must belong to a QLabel that is a
// direct child of the window, because the pointer found is used at once.
QStringList Captions(const QWidget& window, const QStringList& labels) {
    QStringList captions;
    for (const QString& label : labels) {
        captions.append(FindControl<QLabel>(window, label)->text());
    }
    return captions;
}

QTestEventList Keys(std::initializer_list<QKeyCombination> keys) {
    QTestEventList events;
    for (const QKeyCombination key : keys) {
        events.addKeyClick(key.key(), key.keyboardModifiers());
    }
    return events;
}

// Queues one click per character of the text and then the extra keys, so "1000" followed by one
// backspace makes five clicks. Nothing is sent until a test calls simulate on a box.
QTestEventList Typed(const QString& text, std::initializer_list<QKeyCombination> thenKeys = {}) {
    QTestEventList events;
    events.addKeyClicks(text);
    for (const QKeyCombination key : thenKeys) {
        events.addKeyClick(key.key(), key.keyboardModifiers());
    }
    return events;
}

} // namespace

// WindowTest's init and cleanup run around each data row, so a row starts with blank boxes and an
// empty log in window_->writes, whatever the row before it did.
class WiringTest : public WindowTest {
    Q_OBJECT

private slots:
    void startsWithNothingComputed() {
        // Lets events still queued after opening run first, so that a computation they set off
        // would appear in the checks below.
        QCoreApplication::processEvents();
        for (const QString& box : ValueLabelsOf.keys()) {
            QCOMPARE(FindControl<QLineEdit>(*window_, box)->text(), QString());
        }
        // Four sections of five labels, all blank: not even the separator that stands for zero is
        // shown yet.
        QCOMPARE(Captions(*window_, AllValueLabels()), QStringList(20, QString()));
        QVERIFY(window_->writes.empty());
    }

    // The recomputes column counts changes of the text, not key presses. Keys that only move the
    // caret or select add nothing, while a paste, cut, undo or redo counts once however many
    // characters it changes.
    void recomputesOncePerModification_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QTestEventList>("events");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("recomputes");
        QTest::addColumn<QStringList>("captions");

        const QKeyCombination paste = Qt::ControlModifier | Qt::Key_V;
        const QKeyCombination selectAll = Qt::ControlModifier | Qt::Key_A;
        const QKeyCombination cut = Qt::ControlModifier | Qt::Key_X;
        const QKeyCombination undo = Qt::ControlModifier | Qt::Key_Z;
        const QKeyCombination redo = Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z;
        const QKeyCombination backspace = Qt::Key_Backspace;
        const QKeyCombination del = Qt::Key_Delete;

        // clang-format off
        QTest::newRow("Texte1 typed 1000") << "Texte1" << "" << Typed("1000") << "1000" << 4 << HighPassAt1000;
        QTest::newRow("Texte2 typed 1000") << "Texte2" << "" << Typed("1000") << "1000" << 4 << LowPassAt1000;
        QTest::newRow("Texte3 typed 1000") << "Texte3" << "" << Typed("1000") << "1000" << 4 << HighPassAt1000;
        QTest::newRow("Texte4 typed 1000") << "Texte4" << "" << Typed("1000") << "1000" << 4 << LowPassAt1000;
        QTest::newRow("Texte1 pasted 1000") << "Texte1" << "1000" << Keys({paste}) << "1000" << 1 << HighPassAt1000;
        QTest::newRow("Texte4 pasted 1000") << "Texte4" << "1000" << Keys({paste}) << "1000" << 1 << LowPassAt1000;
        // Four characters typed and four removed make 8 recomputes. The emptied box shows zeros;
        // its section does not go back to the blank captions of the start.
        QTest::newRow("Texte1 1000 backspaced to empty")
            << "Texte1" << "" << Typed("1000", {backspace, backspace, backspace, backspace}) << "" << 8 << Zeros;
        // Home only moves the caret, so the count is again 4 + 4 = 8.
        QTest::newRow("Texte2 1000 deleted from the start")
            << "Texte2" << "" << Typed("1000", {Qt::Key_Home, del, del, del, del}) << "" << 8 << Zeros;
        QTest::newRow("Texte1 1000 cut whole") << "Texte1" << "" << Typed("1000", {selectAll, cut}) << "" << 5 << Zeros;
        // One undo takes back the whole typed run: 4 + 1 = 5 recomputes. The redo in the next row
        // restores it in one step as well, which makes 6.
        QTest::newRow("Texte1 1000 undone") << "Texte1" << "" << Typed("1000", {undo}) << "" << 5 << Zeros;
        QTest::newRow("Texte1 1000 undone and redone")
            << "Texte1" << "" << Typed("1000", {undo, redo}) << "1000" << 6 << HighPassAt1000;
        QTest::newRow("Texte3 1000 then caret moves and selections")
            << "Texte3" << "" << Typed("1000", {Qt::Key_Home, Qt::Key_Right, Qt::ShiftModifier | Qt::Key_End, Qt::Key_End, selectAll})
            << "1000" << 4 << HighPassAt1000;
        QTest::newRow("Texte1 1000 then Enter and Escape")
            << "Texte1" << "" << Typed("1000", {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) << "1000" << 4 << HighPassAt1000;
        // The section is recomputed at each letter although its values stay zero throughout; the
        // count follows the text, not the result.
        QTest::newRow("Texte1 typed abc") << "Texte1" << "" << Typed("abc") << "abc" << 3 << Zeros;
        // 4 + 40000 + 2 = 40006 characters, more than the 32767 that a QLineEdit accepts by
        // default. The text column expects all of them to be kept, and the captions expect the
        // leading 1000 to be read despite what follows it.
        const QString longPaste = "1000" + QString(40000, u' ') + "Hz";
        QTest::newRow("Texte3 pasted 40000 blanks") << "Texte3" << longPaste << Keys({paste}) << longPaste << 1 << HighPassAt1000;
        QTest::newRow("Texte2 pasted abc") << "Texte2" << "abc" << Keys({paste}) << "abc" << 1 << Zeros;
        // The first keystroke leaves a lone minus sign, which counts as a modification too, hence
        // 5.
        QTest::newRow("Texte4 typed -1000") << "Texte4" << "" << Typed("-1000") << "-1000" << 5 << Zeros;
        QTest::newRow("Texte1 typed 0") << "Texte1" << "" << Typed("0") << "0" << 1 << Zeros;
        // clang-format on
    }

    void recomputesOncePerModification() {
        QFETCH(QString, box);
        QFETCH(QString, clipboard);
        QFETCH(QTestEventList, events);
        QFETCH(QString, text);
        QFETCH(int, recomputes);
        QFETCH(QStringList, captions);
        // Set for the rows that do not paste as well, so that text from an earlier row does not
        // linger on the clipboard.
        QGuiApplication::clipboard()->setText(clipboard);
        auto* edited = FindControl<QLineEdit>(*window_, box);
        events.simulate(edited);

        QCOMPARE(edited->text(), text);
        // On a const QMap, [] returns a copy and inserts nothing; binding it to a const reference
        // keeps that copy alive to the end of the function.
        const QStringList& ownLabels = ValueLabelsOf[box];
        // One recompute writes all five labels of a section: the row with 8 recomputes expects 40
        // writes. A section computed twice for one change would show up here, though its final
        // captions would be right.
        QCOMPARE(std::ssize(window_->writes), recomputes * ownLabels.size());
        // The total alone would not tell whose labels were written, so each entry is checked
        // against the edited box's own section.
        for (const auto& [label, caption] : window_->writes) {
            QVERIFY2(ownLabels.contains(label), qPrintable(label));
        }
        QCOMPARE(Captions(*window_, ownLabels), captions);
    }

    // Each keystroke of "1000" computes its own frequency: 1, 10, 100, 1000 Hz.
    void recomputesAtEveryKeystroke_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("captions");
        // The value is inversely proportional to the frequency, so each further digit of "1000"
        // divides it by ten: 517660000 at 1 Hz down to 517660 at 1000 Hz.
        const QStringList r1{"517660000.", "51766000.", "5176600.", "517660."};
        const QStringList c7{"39.077", "3.9077", ".39077", ".039077"};
        QTest::newRow("Texte1 R1") << "Texte1"
                                   << "Etiquette7" << r1;
        QTest::newRow("Texte3 R5") << "Texte3"
                                   << "Etiquette38" << r1;
        QTest::newRow("Texte2 C7") << "Texte2"
                                   << "Etiquette32" << c7;
        QTest::newRow("Texte4 C3") << "Texte4"
                                   << "Etiquette42" << c7;
    }

    // Filters the log down to one label and compares the whole sequence, so a skipped, repeated or
    // reordered recompute fails even when the last caption is right.
    void recomputesAtEveryKeystroke() {
        QFETCH(QString, box);
        QFETCH(QString, label);
        QFETCH(QStringList, captions);
        QTest::keyClicks(FindControl<QLineEdit>(*window_, box), "1000");
        QStringList written;
        for (const auto& [writtenLabel, caption] : window_->writes) {
            if (writtenLabel == label) {
                written.append(caption);
            }
        }
        QCOMPARE(written, captions);
    }

    void otherSectionsKeepTheirValues_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("othersFilled");
        for (const QString& box : ValueLabelsOf.keys()) {
            // Blank neighbours would reveal a section filled by mistake; filled ones would reveal
            // a section overwritten or cleared.
            QTest::addRow("%s, others blank", qPrintable(box)) << box << false;
            QTest::addRow("%s, others filled", qPrintable(box)) << box << true;
        }
    }

    void otherSectionsKeepTheirValues() {
        QFETCH(QString, box);
        QFETCH(bool, othersFilled);
        if (othersFilled) {
            for (const QString& other : ValueLabelsOf.keys()) {
                if (other != box) {
                    QTest::keyClicks(FindControl<QLineEdit>(*window_, other), "2000");
                }
            }
        }
        const QStringList before = Captions(*window_, AllValueLabels());
        // Filling the other three boxes logs 3 x 4 x 5 = 60 writes; they are dropped so that the
        // count at the end covers only the "5" typed next.
        window_->writes.clear();

        QTest::keyClicks(FindControl<QLineEdit>(*window_, box), "5");

        const QStringList after = Captions(*window_, AllValueLabels());
        const QStringList& ownLabels = ValueLabelsOf[box];
        const QStringList allLabels = AllValueLabels();
        for (qsizetype i = 0; i < allLabels.size(); ++i) {
            const bool own = ownLabels.contains(allLabels[i]);
            // Checks both directions at once: a label of the edited section must have changed, and
            // any other must not. The edited box was blank until now, so its five captions are
            // sure to differ from before.
            QVERIFY2(own == (after[i] != before[i]), qPrintable(allLabels[i]));
        }
        QCOMPARE(std::ssize(window_->writes), ownLabels.size());
    }

    void valuesUseTheRegionalSeparator_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QTestEventList>("events");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("caption");
        const QLocale german(QLocale::German, QLocale::Germany);
        const QLocale french(QLocale::French, QLocale::France);
        const QLocale american(QLocale::English, QLocale::UnitedStates);
        const QKeyCombination backspace = Qt::Key_Backspace;
        // clang-format off
        QTest::newRow("de_DE Texte2 1000 Rm") << german << "Texte2" << Typed("1000") << "Etiquette35" << "10000,";
        QTest::newRow("de_DE Texte1 1000 C") << german << "Texte1" << Typed("1000") << "Etiquette5" << ",0015915";
        // Input takes the point as decimal separator even under German settings: 517660000 / 2.5 =
        // 207064000. Only the output uses the comma.
        QTest::newRow("de_DE Texte1 2.5 R1") << german << "Texte1" << Typed("2.5") << "Etiquette7" << "207064000,";
        // Reading stops at the comma, so the frequency is 2 and the value 517660000 / 2 =
        // 258830000.
        QTest::newRow("de_DE Texte1 2,5 R1 reads 2") << german << "Texte1" << Typed("2,5") << "Etiquette7" << "258830000,";
        // Zero is shown as the regional separator alone, here a comma.
        QTest::newRow("de_DE Texte1 emptied") << german << "Texte1" << Typed("1", {backspace}) << "Etiquette12" << ",";
        QTest::newRow("fr_FR Texte4 1000 C2") << french << "Texte4" << Typed("1000") << "Etiquette41" << ",0030735";
        QTest::newRow("en_US Texte2 1000 Rm") << american << "Texte2" << Typed("1000") << "Etiquette35" << "10000.";
        QTest::newRow("C Texte4 1000 C2") << QLocale::c() << "Texte4" << Typed("1000") << "Etiquette41" << ".0030735";
        // clang-format on
    }

    void valuesUseTheRegionalSeparator() {
        QFETCH(QLocale, locale);
        QFETCH(QString, box);
        QFETCH(QTestEventList, events);
        QFETCH(QString, label);
        QFETCH(QString, caption);
        // The window_ from init always uses the point, so the row's locale needs a second window,
        // which must become active itself before it gets the keys.
        RecordingWindow window(locale);
        QVERIFY(OpenAndActivate(window));
        events.simulate(FindControl<QLineEdit>(window, box));
        QCOMPARE(FindControl<QLabel>(window, label)->text(), caption);
    }
};

QTEST_MAIN(WiringTest)
#include "WiringTest.moc"
