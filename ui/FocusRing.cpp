/*
 * Paints the ring as four filled strips in one solid colour.
 */
#include "ui/FocusRing.h"

#include "ui/Contrast.h"

namespace crossover::ui {

void DrawFocusRing(QPainter& painter, const QRect& inside, int width, const QColor& background) {
    const QColor ring = StrongestOn(background);
    const int left = inside.left();
    const int top = inside.top();
    const int w = inside.width();
    const int h = inside.height();
    painter.fillRect(QRect(left, top, w, width), ring);
    painter.fillRect(QRect(left, top + h - width, w, width), ring);
    // The sides leave the corners to the other strips: at height 20 and width 2 they start 2 down
    // and are 16 tall.
    painter.fillRect(QRect(left, top + width, width, h - 2 * width), ring);
    painter.fillRect(QRect(left + w - width, top + width, width, h - 2 * width), ring);
}

} // namespace crossover::ui
