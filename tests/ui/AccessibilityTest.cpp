// What a screen reader is told: each box is named by its frequency caption, each value label
// by its own text and labelled by its designator.

#include "RecordingWindow.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace crossover;

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        window_ = std::make_unique<RecordingWindow>(PointLocale());
        QVERIFY(OpenAndActivate(*window_));
    }

    void cleanup() { window_.reset(); }

    void boxesAreNamedByTheirCaptions_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("name");
        QTest::newRow("Texte1") << "Texte1"
                                << "Freq. High (Hz)=";
        QTest::newRow("Texte2") << "Texte2"
                                << "Freq. Mid-Low (Hz)=";
        QTest::newRow("Texte3") << "Texte3"
                                << "Freq. Mid-High (Hz)=";
        QTest::newRow("Texte4") << "Texte4"
                                << "Freq. Low (Hz)=";
    }

    void boxesAreNamedByTheirCaptions() {
        QFETCH(QString, box);
        QFETCH(QString, name);
        QAccessibleInterface* accessible =
            QAccessible::queryAccessibleInterface(FindControl<QLineEdit>(*window_, box));
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    void valuesAreLabelledByTheirDesignators_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("designator");
        const struct {
            const char* box;
            const char* value;
            const char* designator;
        } lines[] = {
            {"Texte3", "Etiquette36", "Cm (uF)="},   {"Texte3", "Etiquette37", "C5 (uF)="},
            {"Texte3", "Etiquette38", "R5 (ohms)="}, {"Texte3", "Etiquette39", "R6 (ohms)="},
            {"Texte3", "Etiquette40", "R7 (ohms)="}, {"Texte2", "Etiquette31", "C6 (uF)="},
            {"Texte2", "Etiquette32", "C7 (uF)="},   {"Texte2", "Etiquette33", "C8 (uF)="},
            {"Texte2", "Etiquette34", "R8 (ohms)="}, {"Texte2", "Etiquette35", "Rm (ohms)="},
            {"Texte1", "Etiquette5", "C (uF)="},     {"Texte1", "Etiquette6", "C1 (uF)="},
            {"Texte1", "Etiquette7", "R1 (ohms)="},  {"Texte1", "Etiquette11", "R2 (ohms)="},
            {"Texte1", "Etiquette12", "R3 (ohms)="}, {"Texte4", "Etiquette41", "C2 (uF)="},
            {"Texte4", "Etiquette42", "C3 (uF)="},   {"Texte4", "Etiquette43", "C4 (uF)="},
            {"Texte4", "Etiquette44", "R4 (ohms)="}, {"Texte4", "Etiquette45", "R (ohms)="},
        };
        for (const auto& line : lines) {
            QTest::newRow(line.value) << line.box << line.value << line.designator;
        }
    }

    void valuesAreLabelledByTheirDesignators() {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, designator);
        QTest::keyClicks(FindControl<QLineEdit>(*window_, box), "1000");
        auto* valueLabel = FindControl<QLabel>(*window_, value);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(valueLabel);
        QVERIFY(accessible != nullptr);
        QVERIFY(!valueLabel->text().isEmpty());
        QCOMPARE(accessible->text(QAccessible::Name), valueLabel->text());

        // Each pair names another object and how it stands to this one: here, as its label.
        const auto labels = accessible->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.front().first->text(QAccessible::Name), designator);
    }

private:
    std::unique_ptr<RecordingWindow> window_;
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
