#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

namespace crossover::acoustic::detail {

// The index i of the segment [x[i], x[i+1]] that holds x0 (the first or last segment beyond the
// ends); x rises, at least two values.
inline std::size_t SegmentOf(std::span<const double> x, double x0) {
    const auto above = std::upper_bound(x.begin() + 1, x.end() - 1, x0);
    return static_cast<std::size_t>(above - x.begin()) - 1;
}

// y at x0 on the straight line through the segment that holds it (extended beyond the ends).
inline double Linear(std::span<const double> x, std::span<const double> y, double x0) {
    if (x.size() == 1) {
        return y[0];
    }
    const std::size_t i = SegmentOf(x, x0);
    const double t = (x0 - x[i]) / (x[i + 1] - x[i]);
    return y[i] + t * (y[i + 1] - y[i]);
}

// y at x0 within [x.front(), x.back()], clamped to the ends' values outside.
inline double LinearWithin(std::span<const double> x, std::span<const double> y, double x0) {
    if (x0 <= x.front()) {
        return y.front();
    }
    if (x0 >= x.back()) {
        return y.back();
    }
    return Linear(x, y, x0);
}

} // namespace crossover::acoustic::detail
