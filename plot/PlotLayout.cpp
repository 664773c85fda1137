#include "plot/PlotLayout.h"

#include "plot/AxisTicks.h"

#include <cmath>

namespace crossover::plot {
namespace {

// Room for the axis titles and tick labels beside and under the panels, and for the two rows of
// text above them, at the picture's text sizes (PlotFont).
// The panels' edges lie on the middles of pixels, where their one-pixel frames are drawn
// crisp and centred on the axes' ends.
constexpr double LeftMargin = 72.5;
constexpr double RightMargin = 28;
constexpr double TopMargin = 10;
constexpr double TitleHeight = 26;
constexpr double LegendHeight = 24;
constexpr double BottomMargin = 50;
constexpr double PanelGap = 16;
// The level panel is the one people read most; it gets this share of the height.
constexpr double LevelShare = 0.62;

} // namespace

double Panel::X(double frequencyHz) const {
    const double decades = std::log10(this->frequencyHz.high / this->frequencyHz.low);
    return frame.left() + std::log10(frequencyHz / this->frequencyHz.low) / decades * frame.width();
}

double Panel::Y(double value) const {
    return frame.top() + (range.high - value) / (range.high - range.low) * frame.height();
}

PlotLayout LayOut(QSizeF size, Range levelDb, Range phaseDeg, Range frequencyHz) {
    PlotLayout layout;
    const double width = std::floor(size.width() - LeftMargin - RightMargin);
    layout.title = QRectF(LeftMargin, TopMargin, width, TitleHeight);
    layout.legend = QRectF(LeftMargin, layout.title.bottom(), width, LegendHeight);
    const double top = layout.legend.bottom() + 6.5;
    const double panels = std::floor(size.height() - BottomMargin - top - PanelGap);
    const double levelHeight = std::round(panels * LevelShare);
    layout.level = {QRectF(LeftMargin, top, width, levelHeight), levelDb, frequencyHz};
    layout.phase = {QRectF(LeftMargin, top + levelHeight + PanelGap, width, panels - levelHeight),
                    phaseDeg, frequencyHz};
    return layout;
}

} // namespace crossover::plot
