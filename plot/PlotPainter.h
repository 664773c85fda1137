#pragma once

#include "plot/PlotData.h"

#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace crossover::plot {

// How an SVG names one drawn trace or band: e.g. id "level-high", class "curve high".
struct NamedPath {
    QString id;
    QString cssClass;
};

// The phase axis of the picture: the data's fixed range, or one that spans its phases.
Range PhaseRangeOf(const PlotData& data);

// The legend's entries in order: the output of each curve drawn, then the labels of the ideal,
// the driver and the band where any curve has one.
struct Legend {
    std::vector<Output> curves;
    std::optional<std::string> ideal;
    std::optional<std::string> driver;
    std::optional<std::string> band;
    bool operator==(const Legend&) const = default;
};
Legend LegendOf(const PlotData& data);

// All that PaintPlotBackground draws from: two pictures of equal backgrounds share one, and a
// view keeps the one drawn while only the curves and the title change.
struct PlotBackground {
    QSizeF size;
    Range frequencyHz;
    Range levelDb;
    Range phaseDeg;
    Legend legend;
    bool operator==(const PlotBackground&) const = default;
};
PlotBackground BackgroundOf(const PlotData& data, QSizeF size);

// A marker as the picture draws it on the level panel, in logical pixels of the picture's size:
// a high-pass edge (rising level) gets a dot and its label to the right, a low-pass edge a ring
// and its label to the left, so that where one output's high-pass edge meets another's low-pass
// edge both marks and both labels show. A label lies below its mark, lower where other labels or
// marks are in the way: no label box meets another's, nor a mark. Markers off the panel's ranges
// are left out.
struct MarkerLabel {
    const Marker* marker; // of the data
    QPointF at;           // the mark's centre
    bool rising;
    QRectF mark;  // the dot's or ring's box
    QRectF label; // the label's box, its backing
    QString text; // the frequency, e.g. "670 Hz"
};
std::vector<MarkerLabel> MarkerLabels(const PlotData& data, QSizeF size);

// Draws the picture in logical pixels of the given size. On a vector device each trace and band
// of a panel is one QPainter::drawPath call, named in paths in drawing order, and nothing else
// is drawn as a path, so that a vector output's paths can be told apart by their order (a raster
// device strokes a trace in strips, StripStroke.h, named once all the same).
void PaintPlot(QPainter& painter, const PlotData& data, QSizeF size, std::vector<NamedPath>& paths);

// The same picture in two layers, which together draw the pixels PaintPlot draws: the
// background (legend, grid, the axes' labels and titles), then the title and the curves with
// the panels' frames and the marks over them, named in paths as PaintPlot names them.
void PaintPlotBackground(QPainter& painter, const PlotData& data, QSizeF size);
void PaintPlotCurves(QPainter& painter, const PlotData& data, QSizeF size,
                     std::vector<NamedPath>& paths);

} // namespace crossover::plot
