#pragma once

#include "base/Checked.h"
#include "plot/PlotData.h"

#include <QByteArray>
#include <string>

namespace crossover::plot {

enum class ImageFormat { Svg, Png };

// The picture's size in logical pixels; a PNG has scale times as many pixels each way, for
// high-density screens, with the same layout and text sizes.
struct PlotSize {
    int width = 1200;
    int height = 800;
    int scale = 1;
};

// Below these sizes the legend and the marks' labels no longer fit beside each other; above
// them a picture that no screen or page shows whole would take hundreds of megabytes to draw.
inline constexpr int MinimumWidth = 640;
inline constexpr int MinimumHeight = 400;
// The most pixels along either side of a PNG, its scale included: 256 MB while drawn.
inline constexpr int MaximumSide = 8000;
inline constexpr int MaximumScale = 4;

// Passes when the size fits the format; fails with a line saying what is wrong with it.
base::Checked<void> CheckSize(PlotSize size, ImageFormat format);

// The format a file name asks for by its extension (.svg or .png, in any case), or a one-line
// message.
base::Checked<ImageFormat> FormatOfFile(const std::string& path);

// The picture as the bytes of a file, or a one-line message (a size out of limits, an axis
// range that is empty, the font missing). Needs a QGuiApplication.
base::Checked<QByteArray> RenderPlot(const PlotData& data, PlotSize size, ImageFormat format);

// Writes the picture to path, whose extension gives the format, as base::WriteWholeFile does
// (whole or not at all; a picture that cannot be drawn, for want of memory too, leaves no file).
// Fails with a one-line message when the picture is not written.
base::Checked<void> WritePlot(const std::string& path, const PlotData& data, PlotSize size);

} // namespace crossover::plot
