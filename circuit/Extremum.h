#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace crossover::circuit {

struct Extremum {
    double frequency;
    double value;
};

// The largest of value(f) over [low, high]: a log-spaced grid of pointsPerDecade, then a
// golden-section search in log f between the neighbours of the best grid point. The grid finds
// the right hump; the search pins its top, where a grid alone would be off by up to half a step.
// A NaN value when the bounds are not positive and finite or a value on the way is not finite:
// the grid is never longer than MaximumGridPoints.
inline constexpr double MaximumGridPoints = 1e6;

template <class ValueOfFrequency>
Extremum FindMaximum(const ValueOfFrequency& value, double low, double high, int pointsPerDecade) {
    const double logLow = std::log10(low);
    const double logHigh = std::log10(high);
    const double gridPoints = std::ceil((logHigh - logLow) * pointsPerDecade);
    if (!(gridPoints >= 0 && gridPoints <= MaximumGridPoints) || !std::isfinite(logLow)) {
        return {NAN, NAN};
    }
    const auto steps = std::max<std::size_t>(1, static_cast<std::size_t>(gridPoints));
    const double step = (logHigh - logLow) / static_cast<double>(steps);
    std::size_t best = 0;
    double bestValue = value(low);
    bool finite = std::isfinite(bestValue);
    for (std::size_t i = 1; i <= steps; ++i) {
        const double v = value(std::pow(10.0, logLow + step * static_cast<double>(i)));
        finite = finite && std::isfinite(v);
        if (v > bestValue) {
            best = i;
            bestValue = v;
        }
    }
    if (!finite) {
        return {NAN, NAN};
    }
    double a = best == 0 ? logLow : logLow + step * static_cast<double>(best - 1);
    double b = best == steps ? logHigh : logLow + step * static_cast<double>(best + 1);
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double c = b - ratio * (b - a);
    double d = a + ratio * (b - a);
    double vc = value(std::pow(10.0, c));
    double vd = value(std::pow(10.0, d));
    // Forty steps narrow the interval by 0.618^40, about 1e-8 of a grid step.
    for (int i = 0; i < 40; ++i) {
        if (vc > vd) {
            b = d;
            d = c;
            vd = vc;
            c = b - ratio * (b - a);
            vc = value(std::pow(10.0, c));
        } else {
            a = c;
            c = d;
            vc = vd;
            d = a + ratio * (b - a);
            vd = value(std::pow(10.0, d));
        }
    }
    Extremum found{std::pow(10.0, (a + b) / 2), value(std::pow(10.0, (a + b) / 2))};
    if (bestValue > found.value) {
        found = {std::pow(10.0, logLow + step * static_cast<double>(best)), bestValue};
    }
    return found;
}

} // namespace crossover::circuit
