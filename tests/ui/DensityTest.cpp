// The diagram at any screen density: it covers the inside of its box, each one-pixel line of
// the drawing keeps one width, and at whole factors each pixel becomes a square of pixels. CTest
// runs this program once for each density, given by the environment (see CMakeLists.txt), with
// VIRIR_DEVICE_PIXELS_PER_LAYOUT_PIXEL saying how many device pixels a 96-dpi pixel should be.

#include "WindowTest.h"

#include <QImage>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <memory>

using namespace crossover;
using namespace crossover::ui;

namespace {

const QColor Uncovered(255, 0, 255); // in no pixel of the drawing

QImage CommittedDiagram() {
    return QImage(QStringLiteral(VIRIR_ASSETS_DIR "/diagram.bmp"))
        .convertToFormat(QImage::Format_RGB32);
}

double Darkness(QRgb pixel) {
    return 1.0 - (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / (3.0 * 255);
}

bool IsBlack(const QImage& image, int x, int y) {
    return image.pixel(x, y) == qRgb(0, 0, 0);
}

bool IsWhite(const QImage& image, int x, int y) {
    return image.pixel(x, y) == qRgb(255, 255, 255);
}

// A stretch of a one-pixel line of the drawing, clear of everything else for two pixels on
// either side; `along` runs from `from` to `to`, `across` is the line's own row or column.
struct Stroke {
    bool horizontal;
    int across;
    int from;
    int to;
};

QList<Stroke> CleanStrokes(const QImage& drawing) {
    QList<Stroke> strokes;
    for (const bool horizontal : {true, false}) {
        const int lines = horizontal ? drawing.height() : drawing.width();
        const int length = horizontal ? drawing.width() : drawing.height();
        for (int across = 2; across < lines - 2; ++across) {
            int start = -1;
            for (int along = 0; along <= length; ++along) {
                const auto at = [&](int offset, auto test) {
                    return horizontal ? test(drawing, along, across + offset)
                                      : test(drawing, across + offset, along);
                };
                const bool clean = along < length && at(0, IsBlack) && at(-1, IsWhite) &&
                                   at(-2, IsWhite) && at(1, IsWhite) && at(2, IsWhite);
                if (clean && start < 0) {
                    start = along;
                } else if (!clean && start >= 0) {
                    if (along - start >= 16) {
                        strokes.append({horizontal, across, start + 2, along - 2});
                    }
                    start = -1;
                }
            }
        }
    }
    return strokes;
}

struct Shown {
    QImage box;    // Image1 in device pixels
    QRect inside;  // within it, inside the border
    double fx, fy; // device pixels per pixel of the drawing
};

Shown ShowDiagram(QWidget& window) {
    auto* box = FindControl<QWidget>(window, "Image1");
    QPalette palette = box->palette();
    palette.setColor(box->backgroundRole(), Uncovered);
    box->setPalette(palette);
    const QImage image = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The border: the rows and columns at the edge that hold its colour alone.
    const QRgb border = image.pixel(0, 0);
    int width = 0;
    const auto rowIsBorder = [&](int y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != border) {
                return false;
            }
        }
        return true;
    };
    while (width < image.height() / 2 && rowIsBorder(width)) {
        ++width;
    }
    const QRect inside = image.rect().adjusted(width, width, -width, -width);

    return {image, inside, inside.width() / 392.0, inside.height() / 360.0};
}

double ExpectedDensity() {
    return qEnvironmentVariable("VIRIR_DEVICE_PIXELS_PER_LAYOUT_PIXEL", "1").toDouble();
}

} // namespace

class DensityTest : public WindowTest {
    Q_OBJECT

private slots:
    // Guards against an environment that did not take: the density is the one asked for.
    void runsAtTheDensityAskedFor() {
        const double density =
            window_->devicePixelRatioF() * window_->screen()->logicalDotsPerInch() / 96;
        QCOMPARE(density, ExpectedDensity());
    }

    void diagramCoversTheInsideOfItsBox() {
        const Shown shown = ShowDiagram(*window_);
        QVERIFY(!shown.box.isNull());
        int uncovered = 0;
        for (int y = 0; y < shown.box.height(); ++y) {
            for (int x = 0; x < shown.box.width(); ++x) {
                uncovered += shown.box.pixelColor(x, y) == Uncovered ? 1 : 0;
            }
        }
        QCOMPARE(uncovered, 0);
        // The whole drawing, stretched over the inside: reduced again, it is the drawing.
        const double density = ExpectedDensity();
        QVERIFY2(std::abs(shown.fx - density) < 0.01 && std::abs(shown.fy - density) < 0.01,
                 qPrintable(QStringLiteral("%1 x %2").arg(shown.fx).arg(shown.fy)));
        const QImage drawing = CommittedDiagram();
        const QImage reduced =
            shown.box.copy(shown.inside)
                .scaled(drawing.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double difference = 0;
        for (int y = 0; y < drawing.height(); ++y) {
            for (int x = 0; x < drawing.width(); ++x) {
                difference +=
                    std::abs(Darkness(reduced.pixel(x, y)) - Darkness(drawing.pixel(x, y)));
            }
        }
        const double mean = difference / (drawing.width() * drawing.height());
        QVERIFY2(mean < 0.03, qPrintable(QString::number(mean)));
    }

    // At a whole factor nothing is blurred: each pixel of the drawing is a square of pixels.
    void wholeFactorsEnlargePixelForPixel() {
        const double density = ExpectedDensity();
        if (density != std::floor(density)) {
            QSKIP("not a whole factor");
        }
        const Shown shown = ShowDiagram(*window_);
        const QImage drawing = CommittedDiagram();
        QImage inside = shown.box.copy(shown.inside);
        inside.setDevicePixelRatio(1);
        QCOMPARE(inside, drawing.scaled(drawing.size() * int(density), Qt::IgnoreAspectRatio,
                                        Qt::FastTransformation));
    }

    // The ink across a one-pixel line, summed, is the line's width in device pixels; it is the
    // same all along each line and for every line.
    void strokesKeepOneWidth() {
        const Shown shown = ShowDiagram(*window_);
        const QList<Stroke> strokes = CleanStrokes(CommittedDiagram());
        QVERIFY(strokes.size() >= 10);
        int samples = 0;
        for (const Stroke& stroke : strokes) {
            const double alongFactor = stroke.horizontal ? shown.fx : shown.fy;
            const double acrossFactor = stroke.horizontal ? shown.fy : shown.fx;
            const int acrossOrigin = stroke.horizontal ? shown.inside.top() : shown.inside.left();
            const int alongOrigin = stroke.horizontal ? shown.inside.left() : shown.inside.top();
            // The device pixels that lie wholly on the line's row and its clear neighbours: at a
            // factor of at least 1, every device pixel that touches the line is among them.
            const int first = acrossOrigin + int(std::ceil((stroke.across - 1) * acrossFactor));
            const int last = acrossOrigin + int(std::floor((stroke.across + 2) * acrossFactor));
            for (int along = stroke.from; along < stroke.to; ++along) {
                const int at = alongOrigin + int((along + 0.5) * alongFactor);
                double ink = 0;
                for (int across = first; across < last; ++across) {
                    ink += Darkness(stroke.horizontal ? shown.box.pixel(at, across)
                                                      : shown.box.pixel(across, at));
                }
                ++samples;
                QVERIFY2(std::abs(ink - acrossFactor) < 0.05,
                         qPrintable(QStringLiteral("%1 line %2 at %3: %4 pixels wide, not %5")
                                        .arg(stroke.horizontal ? "row" : "column")
                                        .arg(stroke.across)
                                        .arg(along)
                                        .arg(ink)
                                        .arg(acrossFactor)));
            }
        }
        QVERIFY(samples > 100);
    }
};

QTEST_MAIN(DensityTest)
#include "DensityTest.moc"
