/*
 * Lets the line edit paint itself, then adds a focus ring over it.
 */
#include "ui/TextBox.h"

#include "ui/FocusRing.h"

#include <QPainter>
#include <QStyle>

namespace crossover::ui {

TextBox::TextBox(QWidget* parent)
    : QLineEdit(parent) {}

void TextBox::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    QPainter painter(this);
    // Without a frame the ring runs along the widget's edge; with one it starts inside the frame's
    // width.
    const int border =
        hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    DrawFocusRing(painter, rect().adjusted(border, border, -border, -border), FocusRingWidth,
                  palette().color(backgroundRole()));
}

} // namespace crossover::ui
