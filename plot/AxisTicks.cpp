#include "plot/AxisTicks.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace crossover::plot {

namespace {

// The multiples of each decade from the one at or below range.low up to range.high, within the
// range; a little slack, so that an end on a multiple keeps it despite rounding.
template <class Take>
void EachMultiple(Range range, std::initializer_list<int> multiples, Take take) {
    const double slack = 1e-9;
    for (double decade = std::pow(10.0, std::floor(std::log10(range.low) + slack));
         decade <= range.high * (1 + slack); decade *= 10) {
        for (const int multiple : multiples) {
            const double hertz = multiple * decade;
            if (hertz >= range.low * (1 - slack) && hertz <= range.high * (1 + slack)) {
                take(hertz);
            }
        }
    }
}

QString TickLabel(double hertz) {
    if (hertz >= 1e6) {
        return QString::number(hertz / 1e6, 'g', 6) + u'M';
    }
    if (hertz >= 1000) {
        return QString::number(hertz / 1000, 'g', 6) + u'k';
    }
    return QString::number(hertz, 'g', 6);
}

} // namespace

std::vector<double> FrequencyGridLines(Range range) {
    std::vector<double> lines;
    EachMultiple(range, {1, 2, 3, 4, 5, 6, 7, 8, 9},
                 [&lines](double hertz) { lines.push_back(hertz); });
    if (lines.empty() || lines.front() > range.low * (1 + 1e-9)) {
        lines.insert(lines.begin(), range.low);
    }
    if (lines.back() < range.high * (1 - 1e-9)) {
        lines.push_back(range.high);
    }
    return lines;
}

std::vector<Tick> FrequencyTicks(Range range) {
    std::vector<Tick> ticks;
    EachMultiple(range, {1, 2, 5}, [&ticks](double hertz) {
        ticks.push_back({hertz, TickLabel(hertz)});
    });
    return ticks;
}

std::vector<Tick> LinearTicks(Range range, double axisLength, double minimumSpacing,
                              const std::vector<double>& steps) {
    const double span = range.high - range.low;
    double step = steps.back();
    for (double candidate : steps) {
        if (candidate / span * axisLength >= minimumSpacing) {
            step = candidate;
            break;
        }
    }
    std::vector<Tick> ticks;
    // A little slack, so that a range ending on a multiple keeps that tick despite rounding.
    const double slack = 1e-9 * span;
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
    const int decimals = std::max(0, 2 - static_cast<int>(std::floor(std::log10(value) + 1e-9)));
    return QString::number(value, 'f', decimals) +
           (kilo ? QStringLiteral(" kHz") : QStringLiteral(" Hz"));
}

} // namespace crossover::plot
