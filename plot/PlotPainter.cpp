#include "plot/PlotPainter.h"

#include "plot/AxisTicks.h"
#include "plot/OutputStyle.h"
#include "plot/PlotFont.h"
#include "plot/PlotLayout.h"
#include "plot/StripStroke.h"
#include "plot/TraceRuns.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace crossover::plot {
namespace {

constexpr int TitlePixels = 16;
constexpr int TextPixels = 13;
constexpr int TickPixels = 12;
constexpr double CurveWidth = 2;
constexpr double IdealWidth = 1.5;
constexpr double DotRadius = 4.5;
constexpr double RingRadius = 7;
constexpr double RingWidth = 2;
// A wrapped phase moves far less than half a turn between neighbouring points of any sweep
// dense enough to plot; a larger step is a wrap.
constexpr double PhaseWrapStep = 180;
constexpr double PhaseStep = 45;
// The translucency of a band, light enough for the traces and the other bands to show through.
constexpr int BandAlpha = 60;
// A driver's own response: thin and dimmed, beneath the curves that it shapes.
constexpr double DriverWidth = 1;
constexpr int DriverAlpha = 110;

const QColor TextColour(0x33, 0x33, 0x33);
const QColor FrameColour(0x40, 0x40, 0x40);
const QColor DecadeGridColour(0xb8, 0xb8, 0xb8);
const QColor GridColour(0xe4, 0xe4, 0xe4);
const QColor LabelBacking(0xff, 0xff, 0xff, 0xc8);

// Steps of the value axes people expect: dB in sixes and tens, degrees in fractions of a turn.
const std::vector<double> LevelSteps{1, 2, 3, 6, 10, 12, 20, 30, 60};
const std::vector<double> PhaseSteps{5, 10, 15, 30, 45, 90, 180, 360};

QColor ColourOf(Output output) {
    return QColor::fromRgb(StyleOf(output).colour);
}

QString IdStem(Output output) {
    return QString::fromLatin1(StyleOf(output).idStem);
}

// The level or phase of a trace, as (x, value) in the picture's x and the axis's values.
template <class Point, class Value>
std::vector<QPointF> Trace(const std::vector<Point>& points, const Panel& panel, Value value) {
    std::vector<QPointF> trace;
    trace.reserve(points.size());
    for (const Point& point : points) {
        const double x = point.frequencyHz > 0 ? panel.X(point.frequencyHz)
                                               : std::numeric_limits<double>::quiet_NaN();
        trace.emplace_back(x, value(point));
    }
    return trace;
}

Runs InPixels(Runs runs, const Panel& panel) {
    for (std::vector<QPointF>& run : runs) {
        for (QPointF& point : run) {
            point.setY(panel.Y(point.y()));
        }
    }
    return runs;
}

// A coordinate moved to where a line one logical pixel wide covers whole device pixels, so that
// grid lines and frames are crisp instead of two half-tone rows.
double Snap(double logical, double pixelRatio) {
    return (std::round(logical * pixelRatio - pixelRatio / 2) + pixelRatio / 2) / pixelRatio;
}

QRectF Snap(const QRectF& box, double pixelRatio) {
    const double left = Snap(box.left(), pixelRatio);
    const double top = Snap(box.top(), pixelRatio);
    return QRectF(left, top, Snap(box.right(), pixelRatio) - left,
                  Snap(box.bottom(), pixelRatio) - top);
}

// Whether the output's level rises through the marker: a high-pass edge. Between the two
// points of the trace either side of it, as the eye reads the trace there.
bool Rises(const PlotData& data, const Marker& marker) {
    for (const Curve& curve : data.curves) {
        if (curve.output != marker.output) {
            continue;
        }
        const auto above = std::ranges::find_if(curve.points, [&](const ResponsePoint& p) {
            return p.frequencyHz > marker.frequencyHz;
        });
        if (above == curve.points.begin() || above == curve.points.end()) {
            return false;
        }
        return above->levelDb > std::prev(above)->levelDb;
    }
    return false;
}

std::vector<MarkerLabel> MarkerLabelsOf(const PlotData& data, const Panel& panel) {
    std::vector<MarkerLabel> marks;
    // Every mark first, and each one's box kept, so that no label is drawn over a mark close by,
    // as a high-pass edge just below a low-pass edge would be.
    std::vector<QRectF> taken;
    for (const Marker& marker : data.markers) {
        if (!(marker.frequencyHz >= data.frequencyHz.low &&
              marker.frequencyHz <= data.frequencyHz.high) ||
            !(marker.levelDb >= panel.range.low && marker.levelDb <= panel.range.high)) {
            continue;
        }
        const QPointF at(panel.X(marker.frequencyHz), panel.Y(marker.levelDb));
        const bool rising = Rises(data, marker);
        const double radius = rising ? DotRadius : RingRadius;
        const QRectF mark(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius);
        taken.push_back(mark);
        marks.push_back({&marker, at, rising, mark, {}, FrequencyLabel(marker.frequencyHz)});
    }
    const QFontMetricsF metrics(PlotFont(TickPixels));
    const double height = metrics.height() + 1;
    for (MarkerLabel& mark : marks) {
        // Below the mark, on its side, a pixel beyond the ring's radius so never over its own
        // mark; a row lower for each label or mark already there. Each box taken blocks at most
        // two rows of labels' height, so one of the rows below is free: no two labels ever
        // overlap, however close their corners ("670 Hz" beside "671 Hz").
        const double width = metrics.horizontalAdvance(mark.text) + 4;
        const double offset = RingRadius + 1;
        QRectF box(mark.rising ? mark.at.x() + offset : mark.at.x() - offset - width,
                   mark.at.y() + 3, width, height);
        for (std::size_t row = 0; row <= 2 * taken.size(); ++row) {
            if (std::ranges::none_of(
                    taken, [&box](const QRectF& other) { return other.intersects(box); })) {
                break;
            }
            box.translate(0, height);
        }
        taken.push_back(box);
        mark.label = box;
    }
    return marks;
}

class Painter {
public:
    Painter(QPainter& painter, const PlotData& data, QSizeF size, std::vector<NamedPath>& paths)
        : painter_(painter)
        , data_(data)
        , layout_(LayOut(size, data.levelDb, PhaseRangeOf(data), data.frequencyHz))
        , paths_(paths)
        , pixelRatio_(painter.device()->devicePixelRatioF()) {
        painter_.setRenderHint(QPainter::Antialiasing);
        painter_.setRenderHint(QPainter::TextAntialiasing);
    }

    // The title first, as a picture of its own is read from the top down; it shares no pixel
    // with the background, so that a view may draw it after a background kept from before.
    void Paint() {
        PaintTitle();
        PaintBackground();
        PaintCurves();
    }

    void PaintBackground() {
        PaintLegend();
        PaintGrid(layout_.level, LevelSteps, QStringLiteral("Level (dB)"));
        PaintGrid(layout_.phase, PhaseSteps, QStringLiteral("Phase (\u00b0)"));
        PaintFrequencyLabels();
    }

    // A long title (four corners, three drivers, the series, the reversed ways) would run past
    // both edges of a narrow picture: it shrinks to the labels' size to fit, and only beyond that
    // loses its end to an ellipsis, so that it always reads from its first word.
    void PaintTitle() {
        const QString title = QString::fromStdString(data_.title);
        const double width = layout_.title.width();
        for (int pixels = TitlePixels; pixels >= TextPixels; --pixels) {
            if (QFontMetricsF(PlotFont(pixels)).horizontalAdvance(title) <= width) {
                Text(layout_.title, Qt::AlignCenter, title, pixels);
                return;
            }
        }
        const QString shown =
            QFontMetricsF(PlotFont(TextPixels)).elidedText(title, Qt::ElideRight, width);
        Text(layout_.title, Qt::AlignCenter, shown, TextPixels);
    }

    void PaintCurves() {
        PaintPanelTraces(layout_.level, "level", &ResponsePoint::levelDb, &BandPoint::lowDb,
                         &BandPoint::highDb, 0);
        PaintPanelTraces(layout_.phase, "phase", &ResponsePoint::phaseDeg, &BandPoint::lowDeg,
                         &BandPoint::highDeg, PhaseWrapStep);
        PaintFrames();
        PaintMarkers();
    }

private:
    void Text(const QRectF& box, int flags, const QString& text, int pixels,
              const QColor& colour = TextColour) {
        painter_.setFont(PlotFont(pixels));
        painter_.setPen(colour);
        painter_.drawText(box, flags, text);
    }

    void PaintLegend() {
        painter_.setFont(PlotFont(TextPixels));
        const QFontMetricsF metrics(painter_.font());
        constexpr double Swatch = 24;
        constexpr double Space = 8;
        double x = layout_.legend.left();
        const double middle = layout_.legend.center().y();
        const auto entry = [&](const QString& label, const std::function<void(QRectF)>& swatch) {
            if (x + Swatch > layout_.legend.right()) {
                return;
            }
            swatch(QRectF(x, middle - 6, Swatch, 12));
            x += Swatch + Space;
            // A narrow picture shortens the last entries rather than run past its edge.
            const QString shown =
                metrics.elidedText(label, Qt::ElideRight, layout_.legend.right() - x);
            const double width = metrics.horizontalAdvance(shown);
            Text(QRectF(x, layout_.legend.top(), width + 1, layout_.legend.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, shown, TextPixels);
            x += width + 2 * Space;
        };
        const auto line = [&](QPen pen) {
            return [this, pen](QRectF box) {
                painter_.setPen(pen);
                painter_.drawLine(
                    QLineF(box.left(), box.center().y(), box.right(), box.center().y()));
            };
        };
        const Legend legend = LegendOf(data_);
        for (const Output output : legend.curves) {
            entry(QString::fromLatin1(StyleOf(output).name),
                  line(QPen(ColourOf(output), CurveWidth)));
        }
        if (legend.ideal) {
            entry(QString::fromStdString(*legend.ideal), line(IdealPen(TextColour)));
        }
        if (legend.driver) {
            entry(QString::fromStdString(*legend.driver), line(DriverPen(TextColour)));
        }
        if (legend.band) {
            entry(QString::fromStdString(*legend.band), [this](QRectF box) {
                painter_.setPen(Qt::NoPen);
                painter_.setBrush(BandColour(TextColour));
                painter_.drawRect(box);
                painter_.setBrush(Qt::NoBrush);
            });
        }
    }

    static QPen IdealPen(const QColor& colour) {
        QPen pen(colour, IdealWidth);
        pen.setDashPattern({4, 3});
        pen.setCapStyle(Qt::FlatCap);
        return pen;
    }

    static QPen DriverPen(QColor colour) {
        colour.setAlpha(DriverAlpha);
        QPen pen(colour, DriverWidth);
        pen.setJoinStyle(Qt::RoundJoin);
        return pen;
    }

    static QColor BandColour(QColor colour) {
        colour.setAlpha(BandAlpha);
        return colour;
    }

    void PaintGrid(const Panel& panel, const std::vector<double>& steps, const QString& title) {
        const QRectF& frame = panel.frame;
        for (double hertz : FrequencyGridLines(data_.frequencyHz)) {
            const bool decade = std::abs(std::log10(hertz) - std::round(std::log10(hertz))) < 1e-9;
            painter_.setPen(QPen(decade ? DecadeGridColour : GridColour, 1));
            const double x = Snap(panel.X(hertz), pixelRatio_);
            painter_.drawLine(QLineF(x, frame.top(), x, frame.bottom()));
        }
        for (const Tick& tick : LinearTicks(panel.range, frame.height(), 2.2 * TickPixels, steps)) {
            const double y = Snap(panel.Y(tick.value), pixelRatio_);
            painter_.setPen(QPen(tick.value == 0 ? DecadeGridColour : GridColour, 1));
            painter_.drawLine(QLineF(frame.left(), y, frame.right(), y));
            Text(QRectF(frame.left() - 46, y - TickPixels, 40, 2 * TickPixels),
                 Qt::AlignRight | Qt::AlignVCenter, tick.label, TickPixels);
        }
        painter_.save();
        painter_.translate(frame.left() - 56, frame.center().y());
        painter_.rotate(-90);
        Text(QRectF(-frame.height() / 2, -TextPixels, frame.height(), TextPixels + 2),
             Qt::AlignCenter, title, TextPixels);
        painter_.restore();
    }

    void PaintFrequencyLabels() {
        const Panel& panel = layout_.phase;
        for (const Tick& tick : FrequencyTicks(data_.frequencyHz)) {
            const double x = panel.X(tick.value);
            Text(QRectF(x - 30, panel.frame.bottom() + 3, 60, TickPixels + 6), Qt::AlignCenter,
                 tick.label, TickPixels);
        }
        Text(QRectF(panel.frame.left(), panel.frame.bottom() + TickPixels + 10, panel.frame.width(),
                    TextPixels + 6),
             Qt::AlignCenter, QStringLiteral("Frequency (Hz)"), TextPixels);
    }

    void PaintPanelTraces(const Panel& panel, const char* panelName, double ResponsePoint::*value,
                          double BandPoint::*low, double BandPoint::*high, double wrapStep) {
        const QString name = QString::fromLatin1(panelName);
        painter_.save();
        // Raster output clips here as well; the traces are cut at the frame beforehand anyway,
        // because SVG output ignores the painter's clip.
        painter_.setClipRect(panel.frame);
        for (const Curve& curve : data_.curves) {
            if (!curve.band.empty()) {
                PaintBand(panel, curve, low, high, wrapStep, name);
            }
        }
        for (const Curve& curve : data_.curves) {
            PaintTrace(
                panel, curve.driver, value, wrapStep, DriverPen(ColourOf(curve.output)),
                {"driver-" + name + '-' + IdStem(curve.output), "driver " + IdStem(curve.output)});
        }
        for (const Curve& curve : data_.curves) {
            PaintTrace(
                panel, curve.ideal, value, wrapStep, IdealPen(ColourOf(curve.output)),
                {"ideal-" + name + '-' + IdStem(curve.output), "ideal " + IdStem(curve.output)});
        }
        for (const Curve& curve : data_.curves) {
            QPen pen(ColourOf(curve.output), CurveWidth);
            pen.setJoinStyle(Qt::RoundJoin);
            pen.setCapStyle(Qt::FlatCap);
            PaintTrace(panel, curve.points, value, wrapStep, pen,
                       {name + '-' + IdStem(curve.output), "curve " + IdStem(curve.output)});
        }
        painter_.restore();
    }

    void PaintTrace(const Panel& panel, const std::vector<ResponsePoint>& points,
                    double ResponsePoint::*value, double wrapStep, const QPen& pen,
                    NamedPath name) {
        const auto valueOf = [value](const ResponsePoint& p) { return p.*value; };
        const Runs unbroken = SplitRuns(Trace(points, panel, valueOf), wrapStep);
        const Runs runs = ClipRuns(InPixels(unbroken, panel), panel.frame);
        if (runs.empty()) {
            return;
        }
        painter_.setPen(pen);
        painter_.setBrush(Qt::NoBrush);
        StrokeRuns(painter_, runs, panel.frame);
        paths_.push_back(std::move(name));
    }

    // The band between its two bounds, each cut to the panel's range, as one closed outline per
    // unbroken run.
    void PaintBand(const Panel& panel, const Curve& curve, double BandPoint::*low,
                   double BandPoint::*high, double wrapStep, const QString& panelName) {
        const auto clamp = [&panel](double v) {
            return std::clamp(v, panel.range.low, panel.range.high);
        };
        std::vector<BandPoint> inside;
        std::copy_if(curve.band.begin(), curve.band.end(), std::back_inserter(inside),
                     [this](const BandPoint& p) {
                         return p.frequencyHz >= data_.frequencyHz.low &&
                                p.frequencyHz <= data_.frequencyHz.high;
                     });
        // Both bounds break together: the run of (low) and of (high) are split where either is.
        std::vector<QPointF> lows =
            Trace(inside, panel, [low](const BandPoint& p) { return p.*low; });
        std::vector<QPointF> highs =
            Trace(inside, panel, [high](const BandPoint& p) { return p.*high; });
        QPainterPath outline;
        std::size_t start = 0;
        const auto close = [&](std::size_t end) {
            if (end - start >= 2) {
                outline.moveTo(lows[start].x(), panel.Y(clamp(highs[start].y())));
                for (std::size_t i = start + 1; i < end; ++i) {
                    outline.lineTo(highs[i].x(), panel.Y(clamp(highs[i].y())));
                }
                for (std::size_t i = end; i-- > start;) {
                    outline.lineTo(lows[i].x(), panel.Y(clamp(lows[i].y())));
                }
                outline.closeSubpath();
            }
            start = end;
        };
        for (std::size_t i = 0; i < inside.size(); ++i) {
            const bool finite = std::isfinite(lows[i].y()) && std::isfinite(highs[i].y());
            const bool wraps = i > start && wrapStep > 0 &&
                               (std::abs(lows[i].y() - lows[i - 1].y()) > wrapStep ||
                                std::abs(highs[i].y() - highs[i - 1].y()) > wrapStep);
            if (!finite) {
                close(i);
                start = i + 1;
            } else if (wraps) {
                close(i);
            }
        }
        close(inside.size());
        if (outline.isEmpty()) {
            return;
        }
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(BandColour(ColourOf(curve.output)));
        painter_.drawPath(outline);
        painter_.setBrush(Qt::NoBrush);
        paths_.push_back(
            {"band-" + panelName + '-' + IdStem(curve.output), "band " + IdStem(curve.output)});
    }

    void PaintFrames() {
        painter_.setPen(QPen(FrameColour, 1));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(Snap(layout_.level.frame, pixelRatio_));
        painter_.drawRect(Snap(layout_.phase.frame, pixelRatio_));
    }

    // The output's colour on the level trace, with its frequency beside it (MarkerLabels).
    void PaintMarkers() {
        const std::vector<MarkerLabel> marks = MarkerLabelsOf(data_, layout_.level);
        for (const MarkerLabel& mark : marks) {
            const QColor colour = ColourOf(mark.marker->output);
            if (mark.rising) {
                painter_.setPen(QPen(Qt::white, 1.5));
                painter_.setBrush(colour);
                painter_.drawEllipse(mark.at, DotRadius, DotRadius);
                painter_.setBrush(Qt::NoBrush);
            } else {
                painter_.setPen(QPen(colour, RingWidth));
                painter_.drawEllipse(mark.at, RingRadius, RingRadius);
            }
        }
        // Every label on a light backing, so that it stays legible where it crosses a trace.
        for (const MarkerLabel& mark : marks) {
            painter_.setPen(Qt::NoPen);
            painter_.setBrush(LabelBacking);
            painter_.drawRect(mark.label);
            painter_.setBrush(Qt::NoBrush);
            Text(mark.label, Qt::AlignCenter, mark.text, TickPixels, ColourOf(mark.marker->output));
        }
    }

    QPainter& painter_;
    const PlotData& data_;
    PlotLayout layout_;
    std::vector<NamedPath>& paths_;
    double pixelRatio_;
};

} // namespace

Legend LegendOf(const PlotData& data) {
    Legend legend;
    bool anyIdeal = false;
    bool anyDriver = false;
    bool anyBand = false;
    for (const Curve& curve : data.curves) {
        anyIdeal = anyIdeal || !curve.ideal.empty();
        anyDriver = anyDriver || !curve.driver.empty();
        anyBand = anyBand || !curve.band.empty();
        if (!curve.points.empty()) {
            legend.curves.push_back(curve.output);
        }
    }
    if (anyIdeal) {
        legend.ideal = data.idealLabel;
    }
    if (anyDriver) {
        legend.driver = data.driverLabel;
    }
    if (anyBand) {
        legend.band = data.bandLabel;
    }
    return legend;
}

PlotBackground BackgroundOf(const PlotData& data, QSizeF size) {
    return {size, data.frequencyHz, data.levelDb, PhaseRangeOf(data), LegendOf(data)};
}

Range PhaseRangeOf(const PlotData& data) {
    if (data.phaseDeg) {
        return *data.phaseDeg;
    }
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    const auto take = [&](double degrees) {
        if (std::isfinite(degrees)) {
            lowest = std::min(lowest, degrees);
            highest = std::max(highest, degrees);
        }
    };
    for (const Curve& curve : data.curves) {
        for (const ResponsePoint& p : curve.points) {
            take(p.phaseDeg);
        }
        for (const auto* points : {&curve.ideal, &curve.driver}) {
            for (const ResponsePoint& p : *points) {
                take(p.phaseDeg);
            }
        }
        for (const BandPoint& p : curve.band) {
            take(p.lowDeg);
            take(p.highDeg);
        }
    }
    if (lowest > highest) {
        return {-180, 180};
    }
    const double low = std::floor(lowest / PhaseStep) * PhaseStep;
    const double high = std::ceil(highest / PhaseStep) * PhaseStep;
    return high > low ? Range{low, high} : Range{low - PhaseStep, high + PhaseStep};
}

void PaintPlot(QPainter& painter, const PlotData& data, QSizeF size,
               std::vector<NamedPath>& paths) {
    Painter(painter, data, size, paths).Paint();
}

void PaintPlotBackground(QPainter& painter, const PlotData& data, QSizeF size) {
    std::vector<NamedPath> none;
    Painter(painter, data, size, none).PaintBackground();
}

void PaintPlotCurves(QPainter& painter, const PlotData& data, QSizeF size,
                     std::vector<NamedPath>& paths) {
    Painter curves(painter, data, size, paths);
    curves.PaintTitle();
    curves.PaintCurves();
}

std::vector<MarkerLabel> MarkerLabels(const PlotData& data, QSizeF size) {
    return MarkerLabelsOf(data,
                          LayOut(size, data.levelDb, PhaseRangeOf(data), data.frequencyHz).level);
}

} // namespace crossover::plot
