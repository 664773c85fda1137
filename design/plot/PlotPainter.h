#pragma once

#include "design/plot/PlotData.h"

#include <QPainter>
#include <QSizeF>
#include <QString>
#include <vector>

namespace crossover::plot {

// How an SVG names one drawn trace or band: e.g. id "level-high", class "curve high".
struct NamedPath {
    QString id;
    QString cssClass;
};

// The phase axis of the picture: the data's fixed range, or one that spans its phases.
Range PhaseRangeOf(const PlotData& data);

// Draws the picture in logical pixels of the given size. Each trace and band of a panel is one
// QPainter::drawPath call, named in paths in drawing order, and nothing else is drawn as a path,
// so that a vector output's paths can be told apart by their order.
void PaintPlot(QPainter& painter, const PlotData& data, QSizeF size, std::vector<NamedPath>& paths);

} // namespace crossover::plot
