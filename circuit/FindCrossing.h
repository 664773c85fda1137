#pragma once

#include <cmath>
#include <optional>

namespace crossover::circuit {

// The frequency in [low, high] at which level(f) crosses target, found in log f by the Illinois
// variant of regula falsi: as safe as bisection once bracketed, and a few steps for a smooth
// response, where bisection takes twenty. Nothing when level - target has the same sign at both
// ends, or when a level on the way is not finite. relativeTolerance bounds the width of the final
// bracket relative to the frequency.
template <class LevelOfFrequency>
std::optional<double> FindCrossing(const LevelOfFrequency& level, double target, double low,
                                   double high, double relativeTolerance = 1e-5) {
    double a = std::log(low);
    double b = std::log(high);
    double fa = level(low) - target;
    double fb = level(high) - target;
    // A level that cannot be computed (an overflow far beyond the circuit's reach) has no
    // crossing to find.
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(fa) || !std::isfinite(fb)) {
        return std::nullopt;
    }
    if (fa == 0) {
        return low;
    }
    if (fb == 0) {
        return high;
    }
    if ((fa < 0) == (fb < 0)) {
        return std::nullopt;
    }
    int side = 0;
    for (int step = 0; step < 200 && b - a > relativeTolerance; ++step) {
        const double c = (a * fb - b * fa) / (fb - fa);
        const double fc = level(std::exp(c)) - target;
        if (!std::isfinite(fc)) {
            return std::nullopt;
        }
        if (fc == 0) {
            return std::exp(c);
        }
        if ((fc < 0) == (fb < 0)) {
            b = c;
            fb = fc;
            if (side == -1) {
                fa /= 2;
            }
            side = -1;
        } else {
            a = c;
            fa = fc;
            if (side == 1) {
                fb /= 2;
            }
            side = 1;
        }
    }
    return std::exp((a * fb - b * fa) / (fb - fa));
}

} // namespace crossover::circuit
