#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

namespace crossover::ui {

// The style's own focus frame hardly stands out from the window's teal, so each control that
// takes the focus draws this mark instead: a solid ring along the inside of `inside`, `width`
// pixels wide, in black or white, whichever stands out more from the control's background.
inline constexpr int FocusRingWidth = 2; // pixels at 96 dots per inch

void DrawFocusRing(QPainter& painter, const QRect& inside, int width, const QColor& background);

} // namespace crossover::ui
