/*
 * Turns a trace's points into lines to draw, in two steps that each gather points into a run and
 * hand it to Keep where it ends. SplitRuns breaks the sequence at values that are not finite and
 * at wrap jumps; ClipRuns takes runs and cuts their segments to a box. Neither returns a run of
 * fewer than two points.
 */
#include "plot/TraceRuns.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace crossover::plot {
namespace {

struct Segment {
    QPointF from;
    QPointF to;
    bool fromCut; // the segment starts on the edge, not at its first point
    bool toCut;
};

std::optional<Segment> ClipSegment(QPointF a, QPointF b, const QRectF& box) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    double enter = 0;
    double leave = 1;
    // Each edge as p * t <= q along the segment a + t (b - a).
    const std::pair<double, double> edges[] = {
        {-dx, a.x() - box.left()},
        {dx, box.right() - a.x()},
        {-dy, a.y() - box.top()},
        {dy, box.bottom() - a.y()},
    };
    for (const auto& [p, q] : edges) {
        if (p == 0) {
            if (q < 0) {
                return std::nullopt; // parallel to this edge and outside it
            }
            continue;
        }
        // Where p is negative the line comes in across this edge, where positive it goes out: from
        // x = -10 to 10 with the left edge at 0, t = -10 / -20 = 0.5 raises enter.
        const double t = q / p;
        if (p < 0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
    }
    if (enter > leave) {
        return std::nullopt;
    }
    return Segment{a + enter * (b - a), a + leave * (b - a), enter > 0, leave < 1};
}

void Keep(Runs& runs, std::vector<QPointF>& run) {
    if (run.size() >= 2) {
        runs.push_back(std::move(run));
    }
    // Moved from or too short, the run must be empty before the caller appends to it again.
    run.clear();
}

} // namespace

Runs SplitRuns(const std::vector<QPointF>& points, double wrapStep) {
    Runs runs;
    std::vector<QPointF> run;
    for (const QPointF& point : points) {
        if (!std::isfinite(point.x()) || !std::isfinite(point.y())) {
            Keep(runs, run);
            continue;
        }
        if (!run.empty() && wrapStep > 0 && std::abs(point.y() - run.back().y()) > wrapStep) {
            Keep(runs, run);
        }
        run.push_back(point);
    }
    Keep(runs, run);
    return runs;
}

Runs ClipRuns(const Runs& runs, const QRectF& box) {
    Runs clipped;
    for (const std::vector<QPointF>& run : runs) {
        std::vector<QPointF> piece;
        for (std::size_t i = 1; i < run.size(); ++i) {
            const std::optional<Segment> segment = ClipSegment(run[i - 1], run[i], box);
            if (!segment) {
                Keep(clipped, piece);
                continue;
            }
            // A segment that starts inside the box continues the piece, whose last point already
            // stands for its start, so only its end is added.
            if (segment->fromCut || piece.empty()) {
                Keep(clipped, piece);
                piece.push_back(segment->from);
            }
            piece.push_back(segment->to);
            if (segment->toCut) {
                Keep(clipped, piece);
            }
        }
        Keep(clipped, piece);
    }
    return clipped;
}

} // namespace crossover::plot
