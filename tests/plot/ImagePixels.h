#pragma once

#include <QImage>
#include <QRectF>
#include <optional>
#include <vector>

namespace crossover::test_support {

// Whether every channel of two colours differs by at most tolerance.
bool ColourNear(QRgb pixel, QRgb colour, int tolerance);

// The rows of a column, from first to last inclusive, whose pixel is near colour.
std::vector<int> RowsOfColour(const QImage& image, int column, QRgb colour, int first, int last,
                              int tolerance);

// The middle (in pixel coordinates, a row's centre at row + 0.5) of the run of consecutive rows
// nearest to target; nothing when rows is empty.
std::optional<double> NearestRunMiddle(const std::vector<int>& rows, double target);

// A panel's frame as drawn: the middles of its four edge lines in device pixels, each looked for
// within a few pixels of where the hint (in logical pixels) puts it. Nothing when an edge is not
// drawn there.
struct DrawnFrame {
    double left;
    double top;
    double right;
    double bottom;

    // Where a frequency of the logarithmic 10 Hz to 100 kHz axis lands.
    double X(double frequencyHz) const;
    double FrequencyAt(double x) const;
    // Where a value of the axis from low (bottom edge) to high (top edge) lands.
    double Y(double value, double low, double high) const;
};
std::optional<DrawnFrame> FindFrame(const QImage& image, const QRectF& hint, int scale);

} // namespace crossover::test_support
