#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace crossover::ui {

// A rectangle of the layout in twips (1/1440 inch), from the top-left corner of the client area.
struct TwipRect {
    int left;
    int top;
    int width;
    int height;
};

// The one conversion from layout twips to the device-independent pixels that widgets use: 15
// twips a pixel at 96 dots per inch, scaled with the screen's logical density elsewhere.
class TwipScale {
public:
    static constexpr int TwipsPerInch = 1440;
    static constexpr int TwipsPerPoint = 20;

    explicit TwipScale(double logicalDotsPerInch);

    int Pixels(int twips) const;
    QPoint Point(int left, int top) const;
    QSize Size(int width, int height) const;
    // Edges are rounded rather than widths, so that neighbours stay neighbours at any density.
    QRect Rect(const TwipRect& rect) const;
    int FontPixels(double points) const;

private:
    double dotsPerInch_;
};

} // namespace crossover::ui
