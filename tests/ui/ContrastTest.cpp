// Text on a fixed background stays readable whatever the desktop's colours: the contrast of
// every such control, measured on the rendered window under a light, a dark and a coloured
// desktop palette.

#include "ui/Contrast.h"

#include "DesktopPalettes.h"
#include "RecordingWindow.h"
#include "ui/Feuille1Layout.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QTest>
#include <memory>

using namespace crossover;
using namespace crossover::ui;

namespace {

// The desktops the window is drawn under. NavyText is the light palette with only its window text
// colour changed, which gives a text colour that is neither black nor near-white.
enum class Desktop { Light, Dark, NavyText };

const QColor Navy(0, 0, 128);

QPalette PaletteOf(Desktop desktop) {
    QPalette palette = desktop == Desktop::Dark ? DarkPalette() : LightPalette();
    if (desktop == Desktop::NavyText) {
        palette.setColor(QPalette::WindowText, Navy);
    }
    return palette;
}

struct Measured {
    QColor background; // the colour most of the control shows
    QColor ink;        // its pixel that stands out most from that
};

// Finds the two colours by counting. The colour with the most pixels is the background, and the
// ink is the colour with the highest contrast to it. Smoothed glyph edges are blends of the two
// and so contrast less than the solid parts of the letters. This holds only while the background
// covers more pixels than any other single colour. In a picture of one colour the ink equals the
// background.
Measured Measure(const QImage& shot) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            ++counts[shot.pixel(x, y)];
        }
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    QColor ink = QColor::fromRgb(background);
    // The search starts from the background itself, so ink moves only to a colour that stands out
    // more than the best one so far.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (ContrastRatio(QColor::fromRgb(it.key()), QColor::fromRgb(background)) >
            ContrastRatio(ink, QColor::fromRgb(background))) {
            ink = QColor::fromRgb(it.key());
        }
    }
    return {QColor::fromRgb(background), ink};
}

} // namespace

// Lets QtTest carry a Desktop in a data column and fetch it again. It has to stand at global
// scope, before the first use of the type in a column.
Q_DECLARE_METATYPE(Desktop)

class ContrastTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every data row. The palette belongs to the whole application, so a dark one left
    // in place would carry over into the next row.
    void cleanup() { QApplication::setPalette(LightPalette()); }

    // The guidelines' own figures: 21:1 for black on white, and the greys either side of the
    // 4.5:1 that text needs on white.
    void contrastOfKnownPairs_data() {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        // The same pair the other way round: the order of the two colours must not matter.
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("the same colour") << QColor(0, 128, 128) << QColor(0, 128, 128) << 1.0;
        QTest::newRow("#777777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
        QTest::newRow("pure red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.0;
    }

    void contrastOfKnownPairs() {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(double, ratio);
        // The expected ratios are rounded to two decimals, so half a unit of the last one is
        // allowed: 4.478 for #777777 passes as 4.48.
        QVERIFY2(qAbs(ContrastRatio(first, second) - ratio) < 0.005,
                 qPrintable(QString::number(ContrastRatio(first, second))));
    }

    // Every control of the layout that shows text on a colour of its own, under each desktop.
    void textStandsOutFromItsFixedBackground_data() {
        QTest::addColumn<Desktop>("desktop");
        QTest::addColumn<QString>("control");
        const struct {
            const char* name;
            Desktop desktop;
        } desktops[] = {
            {"light", Desktop::Light}, {"dark", Desktop::Dark}, {"navy text", Desktop::NavyText}};
        for (const auto& desktop : desktops) {
            // Rows are built from the layout, so a label or text box that is given a background
            // there is covered here under all three desktops. Controls without one are left out,
            // since their background is not fixed.
            for (const ControlSpec& control : Feuille1Layout().controls) {
                const bool showsText =
                    control.kind == ControlKind::Label || control.kind == ControlKind::TextBox;
                if (showsText && control.background) {
                    const QString name = QString::fromLatin1(control.name);
                    QTest::addRow("%s %s", desktop.name, qPrintable(name))
                        << desktop.desktop << name;
                }
            }
        }
    }

    void textStandsOutFromItsFixedBackground() {
        QFETCH(Desktop, desktop);
        QFETCH(QString, control);
        // Set before the window is made, so that the window is built under this desktop's colours.
        QApplication::setPalette(PaletteOf(desktop));
        RecordingWindow window(PointLocale());
        QVERIFY(OpenAndActivate(window));
        // Fills the value labels too; a label without text would show its background alone and
        // measure a ratio of 1.
        for (const char* box : {"Texte1", "Texte2", "Texte3", "Texte4"}) {
            QTest::keyClicks(FindControl<QLineEdit>(window, box), "1000");
        }
        window.setFocus(); // no caret in the boxes' pictures
        const QWidget* shown = FindControl<QWidget>(window, control);
        QVERIFY(shown != nullptr);
        // The geometry is in the parent's coordinates, so it cuts out the right part of the window
        // only for a direct child of it.
        const QImage shot = window.grab(shown->geometry()).toImage();
        const Measured measured = Measure(shot);
        const double ratio = ContrastRatio(measured.ink, measured.background);
        QVERIFY2(ratio >= TextContrast,
                 qPrintable(QStringLiteral("%1 on %2: %3:1")
                                .arg(measured.ink.name(), measured.background.name())
                                .arg(ratio)));
    }

    // Where the desktop's text colour reads on the light teal, the captions keep it.
    void readableDesktopTextColourIsKept_data() {
        QTest::addColumn<Desktop>("desktop");
        QTest::addColumn<QColor>("ink");
        QTest::newRow("light desktop: black") << Desktop::Light << QColor(Qt::black);
        QTest::newRow("navy text") << Desktop::NavyText << Navy;
        QTest::newRow("dark desktop: black, not its near-white")
            << Desktop::Dark << QColor(Qt::black);
    }

    void readableDesktopTextColourIsKept() {
        QFETCH(Desktop, desktop);
        QFETCH(QColor, ink);
        QApplication::setPalette(PaletteOf(desktop));
        RecordingWindow window(PointLocale());
        QVERIFY(OpenAndActivate(window));
        for (const char* caption : {"Etiquette1", "Etiquette2"}) {
            const QWidget* label = FindControl<QWidget>(window, caption);
            QVERIFY(label != nullptr);
            // An exact match, not a threshold: at least one pixel of the caption must show the
            // pure text colour, which Measure picks over the blended edges.
            QCOMPARE(Measure(window.grab(label->geometry()).toImage()).ink, ink);
        }
    }

    // The diagram's border stands out from the white picture it frames.
    void diagramBorderStandsOut_data() {
        QTest::addColumn<Desktop>("desktop");
        QTest::newRow("light") << Desktop::Light;
        QTest::newRow("dark") << Desktop::Dark;
    }

    void diagramBorderStandsOut() {
        QFETCH(Desktop, desktop);
        QApplication::setPalette(PaletteOf(desktop));
        RecordingWindow window(PointLocale());
        QVERIFY(OpenAndActivate(window));
        const QImage shot = FindControl<QWidget>(window, "Image1")->grab().toImage();
        // Halfway down the leftmost column, which is on the border and away from the corners.
        const QColor border = shot.pixelColor(0, shot.height() / 2);
        QVERIFY2(ContrastRatio(border, Qt::white) >= MarkContrast, qPrintable(border.name()));
    }
};

QTEST_MAIN(ContrastTest)
#include "ContrastTest.moc"
