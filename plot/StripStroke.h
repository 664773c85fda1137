#pragma once

#include "plot/TraceRuns.h"

#include <QPainter>
#include <QRectF>

namespace crossover::plot {

// Strokes the runs with the painter's pen, clipped to clip, as one path: in vertical strips on a
// raster device, each strip with the part of every run that comes within its pen's reach of
// it, clipped to the strip. Each pixel then lies in one strip, where the same outline covers
// it as when the runs are stroked whole, and the picture is the same to the bit. The rasterizer
// walks a short outline for each strip instead of the whole one, a trace of a few hundred points
// across the picture a quarter faster. Runs whose x does not rise, dashed pens, whose dashes would
// restart in each strip, and pens of a device pixel or less, which are drawn line by line, are
// stroked whole. Leaves clip set.
void StrokeRuns(QPainter& painter, const Runs& runs, const QRectF& clip);

} // namespace crossover::plot
