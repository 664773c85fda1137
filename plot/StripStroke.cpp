#include "plot/StripStroke.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

namespace crossover::plot {
namespace {

// Logical pixels; a whole number of device pixels at every usual density, so that neighbouring
// strips' clips meet on a pixel edge.
constexpr double StripWidth = 128;

QPainterPath WholePath(const Runs& runs) {
    QPainterPath path;
    for (const std::vector<QPointF>& run : runs) {
        path.moveTo(run.front());
        for (std::size_t i = 1; i < run.size(); ++i) {
            path.lineTo(run[i]);
        }
    }
    return path;
}

bool RisingInX(const Runs& runs) {
    return std::ranges::all_of(runs, [](const std::vector<QPointF>& run) {
        return std::ranges::is_sorted(run, {}, &QPointF::x) &&
               std::ranges::all_of(run, [](const QPointF& p) { return std::isfinite(p.x()); });
    });
}

} // namespace

void StrokeRuns(QPainter& painter, const Runs& runs, const QRectF& clip) {
    painter.setClipRect(clip);
    const bool raster =
        painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::Raster;
    // A pen no wider than a device pixel is drawn line by line, without an outline to shorten,
    // and its lines cut at a strip's edge would be shaded afresh there.
    const QPen& pen = painter.pen();
    const double devicePixels = pen.widthF() * std::abs(painter.deviceTransform().m11());
    if (!raster || pen.style() != Qt::SolidLine || pen.isCosmetic() || devicePixels <= 1 ||
        !RisingInX(runs)) {
        painter.drawPath(WholePath(runs));
        return;
    }
    // Beyond the pen's half width and its joins: what lies farther from a strip covers none of
    // its pixels, and a closed outline wholly beside the strip winds around none of them.
    const double reach = 2 * std::max(pen.widthF(), 1.0);
    double left = std::numeric_limits<double>::infinity();
    double right = -left;
    for (const std::vector<QPointF>& run : runs) {
        left = std::min(left, run.front().x());
        right = std::max(right, run.back().x());
    }
    left = std::max(left - reach, clip.left());
    right = std::min(right + reach, clip.right());
    // Per run, its first point whose segment may reach the strip: the strips go left to right.
    std::vector<std::size_t> first(runs.size(), 0);
    double x0 = std::floor(left / StripWidth) * StripWidth;
    while (x0 < right) {
        const double x1 = x0 + StripWidth;
        QPainterPath path;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const std::vector<QPointF>& run = runs[r];
            std::size_t& a = first[r];
            while (a + 1 < run.size() && run[a + 1].x() < x0 - reach) {
                ++a;
            }
            std::size_t b = a;
            while (b + 1 < run.size() && run[b].x() <= x1 + reach) {
                ++b;
            }
            if (b == a || run[a].x() > x1 + reach) {
                continue;
            }
            path.moveTo(run[a]);
            for (std::size_t i = a + 1; i <= b; ++i) {
                path.lineTo(run[i]);
            }
        }
        if (!path.isEmpty()) {
            painter.setClipRect(QRectF(QPointF(std::max(x0, clip.left()), clip.top()),
                                       QPointF(std::min(x1, clip.right()), clip.bottom())));
            painter.drawPath(path);
        }
        x0 = x1;
    }
    painter.setClipRect(clip);
}

} // namespace crossover::plot
