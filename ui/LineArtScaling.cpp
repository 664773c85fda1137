/*
 * Scales an image by area averaging, one axis at a time. Footprints works out, for each target
 * column and row, which source pixels it covers and by what share. ScaleLineArt applies the column
 * shares to every source row, keeps the float results, then blends those rows by the row shares
 * and rounds once at the end.
 */
#include "ui/LineArtScaling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace crossover::ui {
namespace {

// How much of each source pixel lies under one target pixel, along one axis.
struct Footprint {
    int first;                  // the first source pixel it touches
    std::vector<float> weights; // for it and those after it; they add up to 1
};

std::vector<Footprint> Footprints(int sourceLength, int targetLength) {
    const double span = double(sourceLength) / targetLength;
    std::vector<Footprint> footprints(static_cast<std::size_t>(targetLength));
    for (int t = 0; t < targetLength; ++t) {
        const double from = t * span;
        const double to = std::min(double(sourceLength), (t + 1) * span);
        Footprint& footprint = footprints[static_cast<std::size_t>(t)];
        // Held to the last source pixel, should rounding carry the start up to the length.
        footprint.first = std::min(sourceLength - 1, static_cast<int>(std::floor(from)));
        for (int s = footprint.first; s < sourceLength && s < to; ++s) {
            const double covered = std::min(to, s + 1.0) - std::max(from, double(s));
            footprint.weights.push_back(static_cast<float>(std::max(0.0, covered) / span));
        }
    }
    return footprints;
}

using Channels = std::array<float, 4>;

Channels ChannelsOf(QRgb pixel) {
    return {float(qRed(pixel)), float(qGreen(pixel)), float(qBlue(pixel)), float(qAlpha(pixel))};
}

// Averages are never negative, so adding a half and truncating rounds them.
int Byte(float value) {
    // The cap is for float weights that add up to slightly more than 1; 254.6 becomes 255.
    return std::min(255, static_cast<int>(value + 0.5F));
}

} // namespace

QImage ScaleLineArt(const QImage& drawing, QSize size) {
    // These come back untouched, in their own format; past this point both lengths given to
    // Footprints are positive.
    if (drawing.isNull() || size.isEmpty() || drawing.size() == size) {
        return drawing;
    }
    // Premultiplied, so that a transparent pixel adds no colour to its neighbours.
    const QImage source = drawing.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::vector<Footprint> across = Footprints(source.width(), size.width());
    const std::vector<Footprint> down = Footprints(source.height(), size.height());

    // Across first, into a row of averages for each source row.
    const auto targetWidth = static_cast<std::size_t>(size.width());
    // Floats, so that the first pass loses nothing to rounding; the average for source row y and
    // target column x is at y * targetWidth + x.
    std::vector<Channels> rows(targetWidth * static_cast<std::size_t>(source.height()));
    for (int y = 0; y < source.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (std::size_t x = 0; x < targetWidth; ++x) {
            Channels sum{};
            const Footprint& footprint = across[x];
            for (std::size_t i = 0; i < footprint.weights.size(); ++i) {
                const Channels pixel = ChannelsOf(line[footprint.first + static_cast<int>(i)]);
                for (std::size_t c = 0; c < sum.size(); ++c) {
                    sum[c] += footprint.weights[i] * pixel[c];
                }
            }
            rows[static_cast<std::size_t>(y) * targetWidth + x] = sum;
        }
    }

    QImage scaled(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        const Footprint& footprint = down[static_cast<std::size_t>(y)];
        auto* line = reinterpret_cast<QRgb*>(scaled.scanLine(y));
        for (std::size_t x = 0; x < targetWidth; ++x) {
            Channels sum{};
            for (std::size_t i = 0; i < footprint.weights.size(); ++i) {
                const Channels& row =
                    rows[static_cast<std::size_t>(footprint.first + static_cast<int>(i)) *
                             targetWidth +
                         x];
                for (std::size_t c = 0; c < sum.size(); ++c) {
                    sum[c] += footprint.weights[i] * row[c];
                }
            }
            // The sums are still premultiplied, as the format of scaled expects, so they are
            // packed as they are.
            line[x] = qRgba(Byte(sum[0]), Byte(sum[1]), Byte(sum[2]), Byte(sum[3]));
        }
    }
    return scaled.convertToFormat(drawing.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                            : QImage::Format_RGB32);
}

} // namespace crossover::ui
