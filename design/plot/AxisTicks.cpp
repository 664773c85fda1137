/*
 * Works out where a plot's grid lines and ticks go and how their numbers read, without drawing
 * anything. The logarithmic frequency axis has fixed positions, built decade by decade from the
 * range constants, while a linear axis picks its step to suit its range and length. The functions
 * share no state and can be called in any order.
 */
#include "design/plot/AxisTicks.h"

#include <algorithm>
#include <cmath>

namespace crossover::plot {

std::vector<double> FrequencyGridLines() {
    std::vector<double> lines;
    for (double decade = LowestFrequencyHz; decade < HighestFrequencyHz; decade *= 10) {
        for (int multiple = 1; multiple <= 9; ++multiple) {
            lines.push_back(multiple * decade);
        }
    }
    lines.push_back(HighestFrequencyHz);
    return lines;
}

std::vector<Tick> FrequencyTicks() {
    std::vector<Tick> ticks;
    // The last decade is included here, unlike in the grid lines, since it yields the 100k tick;
    // 200k then ends the inner loop.
    for (double decade = LowestFrequencyHz; decade <= HighestFrequencyHz; decade *= 10) {
        for (int multiple : {1, 2, 5}) {
            const double hertz = multiple * decade;
            if (hertz > HighestFrequencyHz) {
                break;
            }
            const QString label = hertz < 1000 ? QString::number(hertz, 'f', 0)
                                               : QString::number(hertz / 1000, 'f', 0) + u'k';
            ticks.push_back({hertz, label});
        }
    }
    return ticks;
}

std::vector<Tick> LinearTicks(Range range, double axisLength, double minimumSpacing,
                              const std::vector<double>& steps) {
    const double span = range.high - range.low;
    // Read before any candidate is tried, so steps must not be empty.
    double step = steps.back();
    for (double candidate : steps) {
        // With a span of 60 on a length of 300 and a spacing of 40, a step of 5 gives 25 and
        // fails, 10 gives 50 and is taken.
        if (candidate / span * axisLength >= minimumSpacing) {
            step = candidate;
            break;
        }
    }
    std::vector<Tick> ticks;
    // A little slack, so that a range ending on a multiple keeps that tick despite rounding.
    const double slack = 1e-9 * span;
    // Multiplying k afresh keeps rounding from piling up: -25 to 10 by 10 starts at k = -2 and
    // gives -20, -10, 0, 10.
    for (double k = std::ceil((range.low - slack) / step); k * step <= range.high + slack; ++k) {
        const double value = k * step;
        // The minus sign, not a hyphen, as typeset numbers have it.
        QString label = QString::number(std::abs(value), 'g', 6);
        if (value < 0) {
            label.prepend(QChar(0x2212));
        }
        ticks.push_back({value, label});
    }
    return ticks;
}

QString FrequencyLabel(double hertz) {
    if (!std::isfinite(hertz) || hertz <= 0) {
        return {};
    }
    // Rounded to three digits first, so that 999.7 Hz reads "1.00 kHz", not "1000 Hz".
    const int exponent = static_cast<int>(std::floor(std::log10(hertz)));
    const double unit = std::pow(10.0, exponent - 2);
    const double rounded = std::round(hertz / unit) * unit;
    const bool kilo = rounded >= 1000;
    const double value = kilo ? rounded / 1000 : rounded;
    // 20 kHz has a logarithm of 1.3 and so gets one decimal, "20.0 kHz"; the slack covers a power
    // of ten that rounding left a hair low.
    const int decimals = std::max(0, 2 - static_cast<int>(std::floor(std::log10(value) + 1e-9)));
    return QString::number(value, 'f', decimals) +
           (kilo ? QStringLiteral(" kHz") : QStringLiteral(" Hz"));
}

} // namespace crossover::plot
