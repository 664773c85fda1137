#include "ui/LineArtScaling.h"

#include <algorithm>
#include <cmath>

namespace crossover {

QImage ScaleLineArt(const QImage& drawing, QSize size) {
    if (drawing.isNull() || size.isEmpty() || drawing.size() == size) {
        return drawing;
    }
    const double widthFactor = double(size.width()) / drawing.width();
    const double heightFactor = double(size.height()) / drawing.height();
    const int wholeFactor =
        std::max(1, static_cast<int>(std::ceil(std::max(widthFactor, heightFactor))));
    const QImage enlarged = wholeFactor == 1
                                ? drawing
                                : drawing.scaled(drawing.size() * wholeFactor,
                                                 Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (enlarged.size() == size) {
        return enlarged;
    }
    // Qt's smooth reduction averages each target pixel over the area it covers, so a stroke's
    // ink is spread evenly rather than rounded to whole pixels.
    return enlarged.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace crossover
