#pragma once

#include "design/plot/PlotData.h"

#include <QString>
#include <vector>

namespace crossover::plot {

// The frequency axis of every picture, logarithmic.
inline constexpr double LowestFrequencyHz = 10;
inline constexpr double HighestFrequencyHz = 100'000;

struct Tick {
    double value;
    QString label;
};

// Every grid line of the frequency axis: the decades and 2..9 times each, 10 Hz to 100 kHz.
std::vector<double> FrequencyGridLines();

// The labelled frequencies: 1, 2 and 5 times each decade, as "10", "200", "5k", "100k".
std::vector<Tick> FrequencyTicks();

// Multiples of the smallest step of steps (ascending) that puts ticks at least minimumSpacing
// apart on an axis of the given length, within range; the largest step when none does.
std::vector<Tick> LinearTicks(Range range, double axisLength, double minimumSpacing,
                              const std::vector<double>& steps);

// A frequency to three significant digits in hertz or kilohertz: "31.6 Hz", "300 Hz",
// "2.99 kHz", "20.0 kHz".
QString FrequencyLabel(double hertz);

} // namespace crossover::plot
