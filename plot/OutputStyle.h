#pragma once

#include "plot/PlotData.h"

#include <QColor>
#include <string_view>

namespace crossover::plot {

// How one output looks and is named in a picture.
struct OutputStyle {
    Output output;
    std::string_view name;   // the legend's text
    std::string_view idStem; // names its paths in an SVG, e.g. "high" for "level-high"
    QRgb colour;
};

// The output's row of the style table.
const OutputStyle& StyleOf(Output output);

} // namespace crossover::plot
