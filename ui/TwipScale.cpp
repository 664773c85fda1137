/*
 * Converts twips to whole pixels; everything goes through Pixels, so positions, sizes and fonts
 * round alike.
 */
#include "ui/TwipScale.h"

#include <cmath>

namespace crossover::ui {

TwipScale::TwipScale(double logicalDotsPerInch)
    : dotsPerInch_(logicalDotsPerInch) {}

int TwipScale::Pixels(int twips) const {
    return static_cast<int>(std::lround(twips * dotsPerInch_ / TwipsPerInch));
}

QPoint TwipScale::Point(int left, int top) const {
    return {Pixels(left), Pixels(top)};
}

QSize TwipScale::Size(int width, int height) const {
    return {Pixels(width), Pixels(height)};
}

// At 96 dots per inch, left 20 and width 20 give edges at 1 and 3, so 2 pixels, though 20 twips
// alone round to 1.
QRect TwipScale::Rect(const TwipRect& rect) const {
    const QPoint topLeft = Point(rect.left, rect.top);
    const QPoint bottomRightOutside = Point(rect.left + rect.width, rect.top + rect.height);
    return {topLeft,
            QSize(bottomRightOutside.x() - topLeft.x(), bottomRightOutside.y() - topLeft.y())};
}

// Rounded to whole twips first: 8.25 points are 165 twips, 11 pixels at 96 dots per inch.
int TwipScale::FontPixels(double points) const {
    return Pixels(static_cast<int>(std::lround(points * TwipsPerPoint)));
}

} // namespace crossover::ui
