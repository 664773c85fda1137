#include "tests/plot/ImagePixels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace crossover::test_support {
namespace {

// The frames are dark grey, any grey from 0x30 to 0x60 with equal channels, unlike the traces,
// the text and the grid.
bool FrameGrey(QRgb pixel) {
    return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) && qRed(pixel) >= 0x30 &&
           qRed(pixel) <= 0x60;
}

// The middle of the run of frame-grey pixels nearest to expected along a line of pixels.
template <class PixelAt>
std::optional<double> EdgeNear(double expected, int slack, PixelAt pixelAt) {
    std::vector<int> hits;
    for (int i = static_cast<int>(expected) - slack; i <= static_cast<int>(expected) + slack; ++i) {
        if (FrameGrey(pixelAt(i))) {
            hits.push_back(i);
        }
    }
    return NearestRunMiddle(hits, expected);
}

} // namespace

bool ColourNear(QRgb pixel, QRgb colour, int tolerance) {
    return std::abs(qRed(pixel) - qRed(colour)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}

std::vector<int> RowsOfColour(const QImage& image, int column, QRgb colour, int first, int last,
                              int tolerance) {
    std::vector<int> rows;
    for (int row = std::max(first, 0); row <= std::min(last, image.height() - 1); ++row) {
        if (ColourNear(image.pixel(column, row), colour, tolerance)) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::optional<double> NearestRunMiddle(const std::vector<int>& rows, double target) {
    std::optional<double> best;
    for (std::size_t start = 0; start < rows.size();) {
        std::size_t end = start + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1) {
            ++end;
        }
        const double middle = (rows[start] + rows[end - 1] + 1) / 2.0;
        if (!best || std::abs(middle - target) < std::abs(*best - target)) {
            best = middle;
        }
        start = end;
    }
    return best;
}

double DrawnFrame::X(double frequencyHz) const {
    return left + std::log10(frequencyHz / 10) / 4 * (right - left);
}

double DrawnFrame::FrequencyAt(double x) const {
    return 10 * std::pow(10.0, 4 * (x - left) / (right - left));
}

double DrawnFrame::Y(double value, double low, double high) const {
    return top + (high - value) / (high - low) * (bottom - top);
}

std::optional<DrawnFrame> FindFrame(const QImage& image, const QRectF& hint, int scale) {
    const int slack = 4 * scale;
    // Looked for a fifth of the way in from a corner, where no trace of the test designs sits
    // on the frame.
    const int column = static_cast<int>((hint.left() + hint.width() / 5) * scale);
    const int row = static_cast<int>((hint.top() + hint.height() / 2) * scale);
    const auto inColumn = [&](int r) { return image.pixel(column, r); };
    const auto inRow = [&](int c) { return image.pixel(c, row); };
    const auto top = EdgeNear(hint.top() * scale, slack, inColumn);
    const auto bottom = EdgeNear(hint.bottom() * scale, slack, inColumn);
    const auto left = EdgeNear(hint.left() * scale, slack, inRow);
    const auto right = EdgeNear(hint.right() * scale, slack, inRow);
    if (!top || !bottom || !left || !right) {
        return std::nullopt;
    }
    return DrawnFrame{*left, *top, *right, *bottom};
}

} // namespace crossover::test_support
