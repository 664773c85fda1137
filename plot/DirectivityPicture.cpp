/*
 * Draws two pictures of a loudspeaker's directivity, curves over frequency and a colour map over
 * frequency and angle, and writes them as PNG or SVG. Each public writer wraps its painting
 * function in a closure for Write, which takes the format from the path, lets Render paint into
 * memory and touches the file once that has succeeded. Both painters lay out in logical pixels
 * from shared margins and place data through X and Y, whatever the format or scale. They take the
 * picture's ranges as given; FitRanges derives the two vertical ranges of the curve picture and
 * has to run before it is written.
 */
#include "plot/DirectivityPicture.h"

#include "base/WholeFile.h"
#include "plot/AxisTicks.h"
#include "plot/PlotFont.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>

namespace crossover::plot {
namespace {

using base::Checked;
using Paint = std::function<void(QPainter&, QSizeF)>;

// Margins and heights in logical pixels. The half in Left puts the frame's edge on a pixel centre.
// An axis title is centred 56 from the frame and reaches 9 further, so 65 of the 72.5 are in use.
constexpr double Left = 72.5, Right = 72.5, Top = 10, TitleHeight = 26, LegendHeight = 24,
                 Bottom = 50;

const QColor Grid(0xdd, 0xdd, 0xdd);
const QColor Frame(0x55, 0x55, 0x55);

// Equal ratios take equal widths: on an axis from 20 Hz to 20 kHz, 200 Hz lies a third of the way
// across. The range's low end must be above zero and differ from its high end.
double X(const QRectF& frame, Range f, double hz) {
    return frame.left() + std::log10(hz / f.low) / std::log10(f.high / f.low) * frame.width();
}

// Painter coordinates grow downwards, so the distance is taken from the high end: in a range of 45
// to 100, the value 89 lies 11/55, a fifth, below the top.
double Y(const QRectF& frame, Range r, double value) {
    return frame.top() + (r.high - value) / (r.high - r.low) * frame.height();
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

void DrawTitle(QPainter& painter, const std::string& title, const QRectF& box) {
    painter.setFont(PlotFont(15));
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(painter.font());
    // A title wider than the box loses its end to an ellipsis instead of running over the margin.
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(Text(title), Qt::ElideRight, box.width()));
}

// The frequency grid and its labels under the frame.
void DrawFrequencyAxis(QPainter& painter, const QRectF& frame, Range f) {
    painter.setPen(QPen(Grid, 1));
    for (const double line : FrequencyGridLines(f)) {
        // Rounding and adding a half puts the one-pixel line on the centre of a pixel column:
        // 100.3 becomes 100.5.
        const double x = std::round(X(frame, f, line)) + 0.5;
        painter.drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
    }
    painter.setFont(PlotFont(12));
    painter.setPen(Qt::black);
    for (const Tick& tick : FrequencyTicks(f)) {
        const double x = X(frame, f, tick.value);
        painter.drawText(QRectF(x - 30, frame.bottom() + 4, 60, 16), Qt::AlignCenter, tick.label);
    }
    painter.drawText(QRectF(frame.left(), frame.bottom() + 22, frame.width(), 18), Qt::AlignCenter,
                     QStringLiteral("frequency (Hz)"));
}

// A vertical axis's ticks and title on the frame's left or right.
void DrawValueAxis(QPainter& painter, const QRectF& frame, Range r, bool right,
                   const QString& title, bool grid) {
    // The step is the first in the list that keeps ticks 28 pixels apart. For a span of 55 dB on
    // 400 pixels, 5 dB gives 36 and is taken; on 300 pixels it gives 27, so the step becomes 10
    // dB.
    const std::vector<Tick> ticks = LinearTicks(r, frame.height(), 28, {1, 2, 5, 10, 20, 50});
    painter.setFont(PlotFont(12));
    for (const Tick& tick : ticks) {
        const double y = std::round(Y(frame, r, tick.value)) + 0.5;
        if (grid) {
            painter.setPen(QPen(Grid, 1));
            painter.drawLine(QPointF(frame.left(), y), QPointF(frame.right(), y));
        }
        painter.setPen(Qt::black);
        const QRectF box = right ? QRectF(frame.right() + 6, y - 8, 40, 16)
                                 : QRectF(frame.left() - 46, y - 8, 40, 16);
        painter.drawText(box, (right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                         tick.label);
    }
    // The title is drawn in turned coordinates whose origin is the middle of the axis, so its box
    // is centred on zero and its width runs along the frame's height. Without the restore, later
    // drawing would be turned too.
    painter.save();
    const double x = right ? frame.right() + 56 : frame.left() - 56;
    painter.translate(x, frame.center().y());
    painter.rotate(right ? 90 : -90);
    painter.drawText(QRectF(-frame.height() / 2, -9, frame.height(), 18), Qt::AlignCenter, title);
    painter.restore();
}

void PaintSpinorama(QPainter& painter, const SpinoramaPicture& p, QSizeF size) {
    // Grid and frame lines are drawn without smoothing to stay crisp; it is switched on for the
    // sloping curves.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRectF title(Left, Top, size.width() - Left - Right, TitleHeight);
    const QRectF legend(Left, title.bottom(), title.width(), LegendHeight);
    // Whole-number sizes added to a corner on half pixels keep the right and bottom edges on half
    // pixels too. A picture 900 by 600 gets a frame from 72.5 to 827.5 across and from 66.5 to
    // 549.5 down.
    const QRectF frame(Left, legend.bottom() + 6.5, std::floor(title.width()),
                       std::floor(size.height() - Bottom - legend.bottom() - 6.5));
    DrawTitle(painter, p.title, title);
    DrawFrequencyAxis(painter, frame, p.frequencyHz);
    // Just the level axis draws grid lines; a second set from the index axis could fall between
    // them.
    DrawValueAxis(painter, frame, p.levelDb, false, QStringLiteral("level (dB SPL)"), true);
    DrawValueAxis(painter, frame, p.indexDb, true, QStringLiteral("directivity index (dB)"), false);
    // The legend: a short stroke and the name of each curve, in drawing order.
    painter.setFont(PlotFont(12));
    const QFontMetricsF metrics(painter.font());
    double x = legend.left();
    for (const SpinoramaCurve& c : p.curves) {
        QPen pen(QColor(c.colour), 2.5);
        if (c.index) {
            pen.setStyle(Qt::DashLine);
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(pen);
        painter.drawLine(QPointF(x, legend.center().y()), QPointF(x + 24, legend.center().y()));
        painter.setPen(Qt::black);
        const QString name = Text(c.name);
        painter.drawText(
            QRectF(x + 30, legend.top(), metrics.horizontalAdvance(name) + 2, legend.height()),
            Qt::AlignLeft | Qt::AlignVCenter, name);
        // An entry takes 24 for the stroke, 6 of gap, the name's width and 18 before the next one:
        // a name 60 wide moves x on by 108.
        x += 30 + metrics.horizontalAdvance(name) + 18;
    }
    painter.save();
    // Levels beyond the axis range still get coordinates outside the frame; the clip keeps them
    // off the labels and the legend.
    painter.setClipRect(frame);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const SpinoramaCurve& c : p.curves) {
        const Range r = c.index ? p.indexDb : p.levelDb;
        QPainterPath path;
        // False means that the next usable point starts a new stretch. Levels of 80, 79, NaN, 78,
        // 77 give two separate lines, with no stroke bridging the gap.
        bool drawing = false;
        // The shorter of the two lists ends the curve, so a curve with fewer levels than there are
        // frequencies is drawn as far as it goes.
        for (std::size_t i = 0; i < p.frequencies.size() && i < c.levelsDb.size(); ++i) {
            const double f = p.frequencies[i];
            if (!std::isfinite(c.levelsDb[i]) || f < p.frequencyHz.low || f > p.frequencyHz.high) {
                drawing = false;
                continue;
            }
            const QPointF point(X(frame, p.frequencyHz, f), Y(frame, r, c.levelsDb[i]));
            if (drawing) {
                path.lineTo(point);
            } else {
                path.moveTo(point);
                drawing = true;
            }
        }
        QPen pen(QColor(c.colour), c.index ? 1.8 : 2.2);
        if (c.index) {
            pen.setStyle(Qt::DashLine);
        }
        painter.setPen(pen);
        // A path painted with a brush would be filled as an area between the curve and its chord.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.restore();
    // The restore lifts the clip, which would cut the frame's outline, but brings back the
    // smoothing that the legend switched on, so it is turned off again. The frame comes last to
    // cover the curves' ends.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Frame, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
}

// Edges between points, halfway in log frequency (or in angle), the ends half a step out.
std::vector<double> Edges(const std::vector<double>& values, bool logarithmic) {
    // Gives one edge more than there are values, and value i lies between edges i and i + 1.
    // Angles 0, 10, 30 give -5, 5, 20, 40. In log frequency the midpoint is the geometric mean, so
    // 100, 200, 400 Hz give about 71, 141, 283, 566.
    std::vector<double> edges;
    const auto at = [logarithmic](double v) { return logarithmic ? std::log(v) : v; };
    const auto back = [logarithmic](double v) { return logarithmic ? std::exp(v) : v; };
    for (std::size_t i = 0; i <= values.size(); ++i) {
        if (values.size() == 1) {
            edges.push_back(values[0]);
            continue;
        }
        const double v = i == 0 ? at(values[0]) - (at(values[1]) - at(values[0])) / 2
                         : i == values.size()
                             ? at(values.back()) + (at(values.back()) - at(values[i - 2])) / 2
                             : (at(values[i - 1]) + at(values[i])) / 2;
        edges.push_back(back(v));
    }
    return edges;
}

void PaintPolarMap(QPainter& painter, const PolarMapPicture& p, QSizeF size) {
    constexpr double ScaleWidth = 18, ScaleGap = 14;
    const QRectF title(Left, Top, size.width() - Left - Right, TitleHeight);
    // The width leaves room on the right for the gap, the colour scale and 40 pixels of its tick
    // labels.
    const QRectF frame(Left, title.bottom() + 10.5,
                       std::floor(title.width() - ScaleGap - ScaleWidth - 40),
                       std::floor(size.height() - Bottom - title.bottom() - 10.5));
    const QRectF scale(frame.right() + ScaleGap, frame.top(), ScaleWidth, frame.height());
    DrawTitle(painter, p.title, title);
    const std::vector<double> fEdges = Edges(p.frequencies, true);
    const std::vector<double> aEdges = Edges(p.anglesDeg, false);
    // The axis runs between the outermost edges and not the outermost angles, so the first and
    // last rows get their full height: angles from -180 to 180 in steps of 10 span -185 to 185.
    const Range angleRange{aEdges.front(), aEdges.back()};
    painter.save();
    // The outer frequency cells reach half a step past their points and may leave the axis range;
    // the clip trims them at the frame.
    painter.setClipRect(frame);
    // With a pen, each cell would get an outline and the map would show a mesh.
    painter.setPen(Qt::NoPen);
    for (std::size_t a = 0; a < p.anglesDeg.size(); ++a) {
        // The greater angle lies higher, so edge a + 1 gives the top of the cell and edge a its
        // bottom. levelsDb is indexed by angle first and must hold a level for each pair of angle
        // and frequency.
        const double y0 = Y(frame, angleRange, aEdges[a + 1]);
        const double y1 = Y(frame, angleRange, aEdges[a]);
        for (std::size_t i = 0; i < p.frequencies.size(); ++i) {
            const double x0 = X(frame, p.frequencyHz, fEdges[i]);
            const double x1 = X(frame, p.frequencyHz, fEdges[i + 1]);
            painter.setBrush(QColor(MapColour(p.levelsDb[a][i], p.colourDb)));
            painter.drawRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
        }
    }
    painter.restore();
    // The frequency labels and the angle axis; grid lines thin over the map.
    painter.setFont(PlotFont(12));
    painter.setPen(Qt::black);
    for (const Tick& tick : FrequencyTicks(p.frequencyHz)) {
        const double x = X(frame, p.frequencyHz, tick.value);
        painter.drawText(QRectF(x - 30, frame.bottom() + 4, 60, 16), Qt::AlignCenter, tick.label);
    }
    painter.drawText(QRectF(frame.left(), frame.bottom() + 22, frame.width(), 18), Qt::AlignCenter,
                     QStringLiteral("frequency (Hz)"));
    for (double a = -180; a <= 180; a += 30) {
        // Angles outside the map are passed over: a map from 0 to 90 in steps of 10 spans -5 to 95
        // and is labelled at 0, 30, 60 and 90.
        if (a < angleRange.low || a > angleRange.high) {
            continue;
        }
        const double y = std::round(Y(frame, angleRange, a)) + 0.5;
        // The white is about a third opaque, so the colours under the line stay readable.
        painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
        painter.drawLine(QPointF(frame.left(), y), QPointF(frame.right(), y));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(frame.left() - 46, y - 8, 40, 16),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(a));
    }
    painter.save();
    painter.translate(frame.left() - 56, frame.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-frame.height() / 2, -9, frame.height(), 18), Qt::AlignCenter,
                     Text(p.angleAxis));
    painter.restore();
    painter.setPen(QPen(Frame, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    // The colour scale: one band per pixel row, ticks every 3 dB.
    for (int row = 0; row < static_cast<int>(scale.height()); ++row) {
        // Taken at the middle of the pixel row: with a range of -30 to 0 on 300 rows, the top row
        // stands for -0.05 dB and the bottom one for -29.95 dB.
        const double level =
            p.colourDb.high - (row + 0.5) / scale.height() * (p.colourDb.high - p.colourDb.low);
        painter.fillRect(QRectF(scale.left(), scale.top() + row, scale.width(), 1),
                         QColor(MapColour(level, p.colourDb)));
    }
    // Drawn after the bands and with the empty brush set for the frame; a filled rectangle would
    // cover them.
    painter.drawRect(scale);
    painter.setPen(Qt::black);
    // Starts at the first multiple of 3 at or above the low end: -20 gives -18.
    for (double level = std::ceil(p.colourDb.low / 3) * 3; level <= p.colourDb.high; level += 3) {
        const double y = Y(scale, p.colourDb, level);
        painter.drawLine(QPointF(scale.right(), y), QPointF(scale.right() + 4, y));
        painter.drawText(QRectF(scale.right() + 6, y - 8, 36, 16), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::number(level));
    }
    painter.drawText(QRectF(scale.left(), scale.bottom() + 22, 60, 18), Qt::AlignLeft,
                     QStringLiteral("dB"));
}

// Paints into memory and returns the encoded bytes. The size is checked and the font loaded first,
// as the painting functions measure and draw text with it.
Checked<QByteArray> Render(const Paint& paint, const std::string& title, PlotSize size,
                           ImageFormat format) {
    if (const Checked<void> fits = CheckSize(size, format); !fits) {
        return Checked<QByteArray>::Failure(fits.error());
    }
    if (const Checked<void> font = LoadPlotFont(); !font) {
        return Checked<QByteArray>::Failure(font.error());
    }
    QByteArray bytes;
    // The buffer writes straight into bytes, which is therefore declared first and outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == ImageFormat::Png) {
        QImage image(size.width * size.scale, size.height * size.scale, QImage::Format_RGB32);
        if (image.isNull()) {
            return Checked<QByteArray>::Failure("cannot draw the picture: out of memory");
        }
        // Must be set before the painter starts: a picture of 900 by 600 at scale 2 has 1800 by
        // 1200 pixels, yet the painting function still works in 900 by 600.
        image.setDevicePixelRatio(size.scale);
        // A new QImage holds undefined pixels, so it is filled before painting.
        image.fill(Qt::white);
        {
            // The block ends the painter before the image is encoded.
            QPainter painter(&image);
            paint(painter, QSizeF(size.width, size.height));
        }
        if (!image.save(&buffer, "PNG")) {
            return Checked<QByteArray>::Failure("cannot encode the picture as PNG: out of memory");
        }
        return bytes;
    }
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(size.width, size.height));
    generator.setViewBox(QRect(0, 0, size.width, size.height));
    generator.setResolution(96);
    // SVG is XML, so ampersands and angle brackets in the title are turned into entities.
    generator.setTitle(Text(title).toHtmlEscaped());
    {
        // The generator completes the document when its painter ends, so the block has to close
        // before bytes is returned.
        QPainter painter(&generator);
        // An SVG has no background of its own; this gives it the white that the PNG gets from its
        // fill.
        painter.fillRect(QRectF(0, 0, size.width, size.height), Qt::white);
        paint(painter, QSizeF(size.width, size.height));
    }
    return bytes;
}

Checked<void> Write(const std::string& path, const Paint& paint, const std::string& title,
                    PlotSize size) {
    const Checked<ImageFormat> format = FormatOfFile(path);
    if (!format) {
        return Checked<void>::Failure(format.error());
    }
    // The whole picture exists in memory before the file is written, so a failure to draw or
    // encode leaves the file at path as it was.
    const Checked<QByteArray> bytes = Render(paint, title, size, *format);
    if (!bytes) {
        return Checked<void>::Failure(bytes.error());
    }
    return base::WriteWholeFile(
        path, std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
}

} // namespace

void FitRanges(SpinoramaPicture& picture) {
    constexpr double Depth = 55;
    double highest = -std::numeric_limits<double>::infinity();
    for (const SpinoramaCurve& c : picture.curves) {
        // Index curves are read on the other axis and must not raise the top of this one.
        if (c.index) {
            continue;
        }
        for (std::size_t i = 0; i < c.levelsDb.size() && i < picture.frequencies.size(); ++i) {
            const double f = picture.frequencies[i];
            if (std::isfinite(c.levelsDb[i]) && f >= picture.frequencyHz.low &&
                f <= picture.frequencyHz.high) {
                highest = std::max(highest, c.levelsDb[i]);
            }
        }
    }
    // Leaves at least 2 dB above the highest visible level and rounds up to a multiple of 5: 87.4
    // gives 90 and a range of 35 to 90, while 88.5 gives 95. With no finite level in view the
    // range is 45 to 100.
    const double top = std::isfinite(highest) ? std::ceil((highest + 2) / 5) * 5 : 100;
    picture.levelDb = {top - Depth, top};
    // The same span of 55 dB as the level axis, so a decibel is equally tall on both.
    picture.indexDb = {-5, Depth - 5};
}

QRgb MapColour(double levelDb, Range range) {
    // Stops from dark blue through purple, red and orange to pale yellow: brightness rises
    // with the level, so the map reads in grey too.
    static constexpr std::array<std::array<int, 3>, 6> Stops = {{{12, 7, 60},
                                                                 {80, 18, 123},
                                                                 {160, 40, 120},
                                                                 {225, 80, 80},
                                                                 {252, 160, 60},
                                                                 {252, 250, 190}}};
    double t = (levelDb - range.low) / (range.high - range.low);
    // Covers a NaN or infinite level and an empty range, which take the darkest colour. It has to
    // come before the clamp, which passes NaN on to the conversion to an index.
    if (!std::isfinite(t)) {
        t = 0;
    }
    t = std::clamp(t, 0.0, 1.0) * static_cast<double>(Stops.size() - 1);
    // At the top of the range t is 5; holding i at 4 makes u = 1, which gives the last stop
    // without reading past the table. For -15 in a range of -30 to 0, t is 2.5, so i = 2 and u =
    // 0.5, and the colour is (193, 60, 100).
    const auto i = std::min<std::size_t>(static_cast<std::size_t>(t), Stops.size() - 2);
    const double u = t - static_cast<double>(i);
    const auto mix = [&](std::size_t c) {
        return static_cast<int>(std::lround(Stops[i][c] + u * (Stops[i + 1][c] - Stops[i][c])));
    };
    return qRgb(mix(0), mix(1), mix(2));
}

Checked<void> WriteSpinorama(const std::string& path, const SpinoramaPicture& picture,
                             PlotSize size) {
    // The closure holds the picture by reference, which suffices because Write calls it before
    // returning and does not keep it.
    return Write(
        path, [&picture](QPainter& painter, QSizeF s) { PaintSpinorama(painter, picture, s); },
        picture.title, size);
}

Checked<void> WritePolarMap(const std::string& path, const PolarMapPicture& picture,
                            PlotSize size) {
    return Write(
        path, [&picture](QPainter& painter, QSizeF s) { PaintPolarMap(painter, picture, s); },
        picture.title, size);
}

} // namespace crossover::plot
