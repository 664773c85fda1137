// The circuit diagram in Image1 and the window's icon, compared with the committed files.

#include "RecordingWindow.h"

#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QTest>

using namespace crossover;
using namespace crossover::ui;

namespace {

// Converted to RGB32 as ShownDiagram's result is, because QImages in different formats never
// compare equal. An unreadable file gives a null image.
QImage CommittedDiagram() {
    return QImage(QStringLiteral(VIRIR_ASSETS_DIR "/diagram.bmp"))
        .convertToFormat(QImage::Format_RGB32);
}

// The image of the committed icon file that is `size` pixels wide.
QImage CommittedIconImage(int size) {
    // An .ico file holds several images, so the reader steps through them by index and takes the
    // first of the wanted width. With no match, or once a jump fails, the result is a null image,
    // which fails the caller's size check.
    QImageReader reader(QStringLiteral(VIRIR_ASSETS_DIR "/icon.ico"));
    for (int index = 0; index < reader.imageCount() && reader.jumpToImage(index); ++index) {
        const QImage image = reader.read();
        if (image.width() == size) {
            return image.convertToFormat(QImage::Format_ARGB32);
        }
    }
    return {};
}

// What Image1 shows inside its one-pixel border.
QImage ShownDiagram(const QWidget& window) {
    auto* box = FindControl<QWidget>(window, QStringLiteral("Image1"));
    if (box == nullptr) {
        return {};
    }
    const QImage grabbed = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Cuts one pixel off all four sides: a 392x360 diagram needs a grab of 394x362.
    return grabbed.copy(1, 1, grabbed.width() - 2, grabbed.height() - 2);
}

} // namespace

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void diagramShowsUnscaledPixelForPixel() {
        RecordingWindow window(PointLocale());
        QVERIFY(OpenAndActivate(window));
        const QImage committed = CommittedDiagram();
        // Checked before the pixels, because two null images would compare equal: a missing file
        // and a missing Image1 would otherwise pass together.
        QCOMPARE(committed.size(), QSize(392, 360));
        QCOMPARE(ShownDiagram(window), committed);
    }

    void typingInAnyBoxLeavesTheDiagramAsItWas_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::newRow("Texte1 number") << "Texte1"
                                       << "1000";
        QTest::newRow("Texte2 letters") << "Texte2"
                                        << "abc";
        QTest::newRow("Texte3 tiny") << "Texte3"
                                     << "1e-31";
        QTest::newRow("Texte4 huge") << "Texte4"
                                     << "1e12";
    }
    void typingInAnyBoxLeavesTheDiagramAsItWas() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        RecordingWindow window(PointLocale());
        QVERIFY(OpenAndActivate(window));
        const QImage before = ShownDiagram(window);
        auto* edit = FindControl<QLineEdit>(window, box);
        QVERIFY(edit != nullptr);
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        // Shows that the keys reached the calculator; without it, an unchanged diagram would prove
        // nothing.
        QVERIFY(!window.writes.empty());
        QCOMPARE(ShownDiagram(window), before);
    }

    void windowIconHasBothImagesOfTheIconFile_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("16x16") << 16;
        QTest::newRow("32x32") << 32;
    }
    void windowIconHasBothImagesOfTheIconFile() {
        QFETCH(int, size);
        RecordingWindow window(PointLocale());
        // The window is never opened here, so its icon has to be set by the time the constructor
        // returns.
        const QIcon icon = window.windowIcon();
        // QIcon can scale a larger image down to the size asked for, so the pixmap alone would not
        // show that the icon holds this size itself.
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        const QImage expected = CommittedIconImage(size);
        QCOMPARE(expected.size(), QSize(size, size));
        // The desktop's 16-pixel icon is the icon's own small image, not a reduction of the large.
        QCOMPARE(icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32),
                 expected);
    }

    void transparentIconPixelsStayTransparent() {
        RecordingWindow window(PointLocale());
        const QImage large = window.windowIcon().pixmap(QSize(32, 32)).toImage();
        QCOMPARE(qAlpha(large.pixel(0, 0)), 0);   // row 0 is transparent
        QCOMPARE(qAlpha(large.pixel(31, 16)), 0); // so is column 31
        // An opaque pixel as well, so that a wholly transparent icon does not pass.
        QCOMPARE(qAlpha(large.pixel(15, 15)), 255);
    }
};

// Widgets and pixmaps need the application object that QTEST_MAIN creates; the guiless variant in
// NoDisplayTest would not do here.
QTEST_MAIN(PicturesTest)
#include "PicturesTest.moc"
