/*
 * Turns colours into relative luminance, compares two luminances as a ratio and uses that ratio to
 * pick a readable colour. Nothing is kept between calls.
 */
#include "ui/Contrast.h"

#include <algorithm>
#include <cmath>

namespace crossover::ui {
namespace {

// sRGB channel to linear light.
double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double RelativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor& first, const QColor& second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    // The larger luminance goes on top, so argument order does not matter.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableOn(const QColor& background, const QColor& preferred, double minimumRatio) {
    return ContrastRatio(background, preferred) >= minimumRatio ? preferred
                                                                : StrongestOn(background);
}

QColor StrongestOn(const QColor& background) {
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // A tie gives black. Teal (0, 128, 128) has luminance 0.17: black reaches 4.4, white 4.8, so
    // white wins.
    return ContrastRatio(background, black) >= ContrastRatio(background, white) ? black : white;
}

} // namespace crossover::ui
