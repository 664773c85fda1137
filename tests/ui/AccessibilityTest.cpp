// What a screen reader is told: the window by its title, each box by its frequency caption
// without the "=", each value label by its designator together with its value, and the diagram
// as a described picture.

#include "WindowTest.h"
#include "calc/SectionTable.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace crossover;
using namespace crossover::ui;

namespace {

// Looks up what assistive software would see of a control. The window is matched by its own object
// name, and any other name goes to FindControl. The cast is there because Qt's query takes a
// non-const object. Qt keeps ownership of the interface, so callers must not delete it, and they
// check it for null before reading it.
QAccessibleInterface* AccessibleOf(const QWidget& window, const QString& name) {
    QWidget* control = name == window.objectName() ? const_cast<QWidget*>(&window)
                                                   : FindControl<QWidget>(window, name);
    return control == nullptr ? nullptr : QAccessible::queryAccessibleInterface(control);
}

} // namespace

// Each test slot runs once for every row its _data partner adds, and QFETCH finds a column by its
// name and type, so the two must change together. The expectations start from boxes that hold
// nothing, and many rows type into the same box, so each row needs a window in which nothing has
// been typed yet.
class AccessibilityTest : public WindowTest {
    Q_OBJECT

private slots:
    void rolesAndNames_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        QTest::newRow("window") << "Feuille1" << QAccessible::Window << "VIRir v5.0";
        QTest::newRow("Texte1") << "Texte1" << QAccessible::EditableText << "Freq. High (Hz)";
        QTest::newRow("Texte2") << "Texte2" << QAccessible::EditableText << "Freq. Mid-Low (Hz)";
        QTest::newRow("Texte3") << "Texte3" << QAccessible::EditableText << "Freq. Mid-High (Hz)";
        QTest::newRow("Texte4") << "Texte4" << QAccessible::EditableText << "Freq. Low (Hz)";
        QTest::newRow("diagram") << "Image1" << QAccessible::Graphic << "Circuit diagram";
        QTest::newRow("Exit") << "Command1" << QAccessible::Button << "Exit";
    }

    void rolesAndNames() {
        QFETCH(QString, control);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, name);
        QAccessibleInterface* accessible = AccessibleOf(*window_, control);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->role(), role);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    // What the description must tell of the picture: its three outputs and five amplifiers.
    void diagramIsDescribed_data() {
        QTest::addColumn<QString>("mentioned");
        // One row for each word, so that a failure names the word that is missing. The search is
        // case-sensitive.
        for (const char* word : {"high output", "mid-range output", "low output", "U1", "U2", "U3",
                                 "U4", "U5", "five amplifiers"}) {
            QTest::newRow(word) << word;
        }
    }

    void diagramIsDescribed() {
        QFETCH(QString, mentioned);
        QAccessibleInterface* accessible = AccessibleOf(*window_, "Image1");
        QVERIFY(accessible != nullptr);
        QVERIFY2(accessible->text(QAccessible::Description).contains(mentioned),
                 qPrintable(accessible->text(QAccessible::Description)));
    }

    // Each line: its box, its value label and the designator a screen reader speaks for it.
    void valuesAreSpokenWithTheirDesignators_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("designator");
        // Five value labels hang on each of the four boxes, which makes twenty rows. A row is
        // named after its value label because the box names repeat.
        const struct {
            const char* box;
            const char* value;
            const char* designator;
        } lines[] = {
            {"Texte3", "Etiquette36", "Cm (uF)"},   {"Texte3", "Etiquette37", "C5 (uF)"},
            {"Texte3", "Etiquette38", "R5 (ohms)"}, {"Texte3", "Etiquette39", "R6 (ohms)"},
            {"Texte3", "Etiquette40", "R7 (ohms)"}, {"Texte2", "Etiquette31", "C6 (uF)"},
            {"Texte2", "Etiquette32", "C7 (uF)"},   {"Texte2", "Etiquette33", "C8 (uF)"},
            {"Texte2", "Etiquette34", "R8 (ohms)"}, {"Texte2", "Etiquette35", "Rm (ohms)"},
            {"Texte1", "Etiquette5", "C (uF)"},     {"Texte1", "Etiquette6", "C1 (uF)"},
            {"Texte1", "Etiquette7", "R1 (ohms)"},  {"Texte1", "Etiquette11", "R2 (ohms)"},
            {"Texte1", "Etiquette12", "R3 (ohms)"}, {"Texte4", "Etiquette41", "C2 (uF)"},
            {"Texte4", "Etiquette42", "C3 (uF)"},   {"Texte4", "Etiquette43", "C4 (uF)"},
            {"Texte4", "Etiquette44", "R4 (ohms)"}, {"Texte4", "Etiquette45", "R (ohms)"},
        };
        for (const auto& line : lines) {
            QTest::newRow(line.value) << line.box << line.value << line.designator;
        }
    }

    // Reads the spoken name twice through the same interface, before and after typing, so the name
    // has to follow the label and not stay as it was when first asked for. The expected number is
    // taken from the label itself; spokenValues is what pins actual figures.
    void valuesAreSpokenWithTheirDesignators() {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, designator);
        QAccessibleInterface* accessible = AccessibleOf(*window_, value);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->role(), QAccessible::StaticText);
        QCOMPARE(accessible->text(QAccessible::Name), designator + " empty");

        QTest::keyClicks(FindControl<QLineEdit>(*window_, box), "1000");
        const QString shown = FindControl<QLabel>(*window_, value)->text();
        // Without this check a label left blank could still match, as the designator followed by a
        // space and nothing.
        QVERIFY(!shown.isEmpty());
        QCOMPARE(accessible->text(QAccessible::Name), designator + " " + shown);
    }

    // The values themselves, as the calculator renders them for 1000 Hz and for an empty box.
    void spokenValues_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("thenCleared");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("name");
        // The figures are spoken exactly as the label writes them: no zero before the point, and a
        // point kept at the end of a whole number, as in "517660.".
        QTest::newRow("C at 1000 Hz") << "Texte1"
                                      << "1000" << false << "Etiquette5"
                                      << "C (uF) .0015915";
        QTest::newRow("R1 at 1000 Hz") << "Texte1"
                                       << "1000" << false << "Etiquette7"
                                       << "R1 (ohms) 517660.";
        QTest::newRow("C6 at 1000 Hz") << "Texte2"
                                       << "1000" << false << "Etiquette31"
                                       << "C6 (uF) .0030735";
        // A box that was filled and then emptied differs from one never touched: here "5" is typed
        // and deleted and the name ends in ".", while valuesAreSpokenWithTheirDesignators expects
        // "empty" before the first key.
        QTest::newRow("R3 of a cleared box") << "Texte1"
                                             << "5" << true << "Etiquette12"
                                             << "R3 (ohms) .";
    }

    void spokenValues() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, thenCleared);
        QFETCH(QString, value);
        QFETCH(QString, name);
        auto* edit = FindControl<QLineEdit>(*window_, box);
        QTest::keyClicks(edit, typed);
        if (thenCleared) {
            // Select all and delete, so the box is emptied by keys as a user would do it, in a
            // single change after the typing.
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Delete);
        }
        QAccessibleInterface* accessible = AccessibleOf(*window_, value);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    // Each box says, as its tooltip and its description, the frequency it read, after every
    // change: a unit letter ends the number, so "3.1k" still reads as 3.1 Hz, and the values
    // shown do not change with the letter.
    void boxesSayWhatTheyRead_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        // The list needs one entry for every character of typed, because the test uses the same
        // index for both.
        QTest::addColumn<QStringList>("notes"); // after each key
        QTest::newRow("kilo letter")
            << "Texte1"
            << "3.1k"
            << QStringList{"read as 3 Hz", "read as 3 Hz", "read as 3.1 Hz", "read as 3.1 Hz"};
        // The blank does not end the number: "2" and "2 " both read as 2, and the 5 then joins the
        // 2 to make 25.
        QTest::newRow("blanks skipped")
            << "Texte4"
            << "2 5" << QStringList{"read as 2 Hz", "read as 2 Hz", "read as 25 Hz"};
        // The prefix alone reads as 0. The digits then build up in base 16: "&H1" is 1 and "&H1F"
        // is 1 * 16 + 15 = 31.
        QTest::newRow("hexadecimal")
            << "Texte2"
            << "&H1F"
            << QStringList{"read as 0 Hz", "read as 0 Hz", "read as 1 Hz", "read as 31 Hz"};
        // An exponent without digits counts for nothing yet, so "1e" is still 1, and the 4 makes
        // it 10000.
        QTest::newRow("exponent") << "Texte3"
                                  << "1e4"
                                  << QStringList{"read as 1 Hz", "read as 1 Hz",
                                                 "read as 10000 Hz"};
    }

    void boxesSayWhatTheyRead() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, notes);
        auto* edit = FindControl<QLineEdit>(*window_, box);
        QAccessibleInterface* accessible = AccessibleOf(*window_, box);
        QVERIFY(edit != nullptr && accessible != nullptr);
        QCOMPARE(edit->toolTip(), QString("read as 0 Hz")); // the empty box, before any change
        QCOMPARE(accessible->text(QAccessible::Description), QString("read as 0 Hz"));
        // One key at a time, with the tooltip and the description compared after each, so a note
        // that lags behind by a key is caught. toLatin1 suffices because the typed texts are plain
        // ASCII.
        for (qsizetype i = 0; i < typed.size(); ++i) {
            QTest::keyClick(edit, typed[i].toLatin1());
            QCOMPARE(edit->toolTip(), notes[i]);
            QCOMPARE(accessible->text(QAccessible::Description), notes[i]);
        }
    }

    // The values a trailing letter leaves alone: those of the number before it.
    void letterLeavesTheValues() {
        auto* edit = FindControl<QLineEdit>(*window_, "Texte1");
        QTest::keyClicks(edit, "3.1");
        // Taken once "3.1" is complete, so the only change between the two readings is the letter.
        // The tooltip is checked as well, to show that the number read also stayed the same.
        const QString before = FindControl<QLabel>(*window_, "Etiquette7")->text();
        QTest::keyClick(edit, 'k');
        QCOMPARE(FindControl<QLabel>(*window_, "Etiquette7")->text(), before);
        QCOMPARE(edit->toolTip(), QString("read as 3.1 Hz"));
    }

    // The note writes the regional separator, as the values do.
    void noteWritesTheRegionalSeparator() {
        // The locale is given when a window is made, so this test opens a second window of its own
        // beside window_. The number is typed with a point and must come back in the note with a
        // comma.
        RecordingWindow german{QLocale(QLocale::German, QLocale::Germany)};
        QVERIFY(OpenAndActivate(german));
        auto* edit = FindControl<QLineEdit>(german, "Texte1");
        QTest::keyClicks(edit, "2.5");
        QCOMPARE(edit->toolTip(), QString("read as 2,5 Hz"));
    }

    // The window speaks each designator from its label's caption, so the caption must begin with
    // the part's name as the section table and the diagram give it.
    void designatorCaptionsNameTheirRowsPart_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("designator");
        // The rows come from the calculator's own table, so a component added there is checked
        // here without a change to this test.
        for (const calc::CrossoverSection& section : calc::SectionTable()) {
            for (const calc::ComponentRow& row : section.rows) {
                const QString label = QString::fromLatin1(row.designatorLabel);
                QTest::newRow(qPrintable(label)) << label << QString::fromLatin1(row.designator);
            }
        }
    }

    void designatorCaptionsNameTheirRowsPart() {
        QFETCH(QString, label);
        QFETCH(QString, designator);
        const auto* designatorLabel = FindControl<QLabel>(*window_, label);
        QVERIFY(designatorLabel != nullptr);
        // The " (" belongs to the comparison: "C" alone is also the beginning of "C1 (uF)", so a
        // caption of the wrong part could pass.
        QVERIFY2(designatorLabel->text().startsWith(designator + " ("),
                 qPrintable(designatorLabel->text()));
    }
};

// The class has Q_OBJECT and is defined in a source file, so its moc output is included below,
// where the full class is already known.
QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
