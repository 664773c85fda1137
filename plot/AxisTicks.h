#pragma once

#include "plot/PlotData.h"

#include <QString>
#include <vector>

namespace crossover::plot {

struct Tick {
    double value;
    QString label;
};

// Every grid line of the frequency axis within range: the decades and 2..9 times each, and the
// axis's ends.
std::vector<double> FrequencyGridLines(Range range = {LowestFrequencyHz, HighestFrequencyHz});

// The labelled frequencies within range: 1, 2 and 5 times each decade, as "10", "200", "5k",
// "100k", "2M".
std::vector<Tick> FrequencyTicks(Range range = {LowestFrequencyHz, HighestFrequencyHz});

// Multiples of the smallest step of steps (ascending) that puts ticks at least minimumSpacing
// apart on an axis of the given length, within range; the largest step when none does.
std::vector<Tick> LinearTicks(Range range, double axisLength, double minimumSpacing,
                              const std::vector<double>& steps);

// A frequency to three significant digits in hertz or kilohertz: "31.6 Hz", "300 Hz",
// "2.99 kHz", "20.0 kHz".
QString FrequencyLabel(double hertz);

} // namespace crossover::plot
