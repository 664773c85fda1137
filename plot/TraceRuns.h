#pragma once

#include <QPointF>
#include <QRectF>
#include <vector>

namespace crossover::plot {

// A trace as the unbroken runs of points that are drawn as lines.
using Runs = std::vector<std::vector<QPointF>>;

// Breaks a sequence of values into runs where a value is not finite, and, when wrapStep is
// given, where two neighbours differ by more than it: a phase wrapped to (-180, 180] jumps by
// nearly a turn where it wraps, and a line across the panel there would be no part of the
// response; 0 checks no step. Each point is (x, value) as given.
Runs SplitRuns(const std::vector<QPointF>& points, double wrapStep);

// The parts of the runs inside box, each segment cut where it crosses the edge (Liang-Barsky),
// so that nothing is drawn outside a panel whatever the output format does with clipping.
Runs ClipRuns(const Runs& runs, const QRectF& box);

} // namespace crossover::plot
