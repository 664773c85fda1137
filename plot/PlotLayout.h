#pragma once

#include "plot/PlotData.h"

#include <QRectF>
#include <QSizeF>

namespace crossover::plot {

// Where a value of a panel's axis and a frequency land in the picture.
struct Panel {
    QRectF frame;
    Range range; // the value at the frame's bottom edge, then at its top
    Range frequencyHz{LowestFrequencyHz, HighestFrequencyHz}; // at its left edge, then its right

    double X(double frequencyHz) const;
    double Y(double value) const;
};

// The picture's regions, in logical pixels: the title line and the legend above, the level
// panel over the phase panel, sharing the frequency axis, whose labels go under the phase panel.
struct PlotLayout {
    QRectF title;
    QRectF legend;
    Panel level;
    Panel phase;
};

PlotLayout LayOut(QSizeF size, Range levelDb, Range phaseDeg,
                  Range frequencyHz = {LowestFrequencyHz, HighestFrequencyHz});

} // namespace crossover::plot
