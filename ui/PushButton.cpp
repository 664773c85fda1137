#include "ui/PushButton.h"

#include "ui/FocusRing.h"

#include <QPainter>
#include <QStyle>

namespace crossover::ui {

PushButton::PushButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {}

void PushButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    QPainter painter(this);
    // One pixel clear of the bevel, so that the ring lies on the face it must stand out from.
    const int inset = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) + 1;
    DrawFocusRing(painter, rect().adjusted(inset, inset, -inset, -inset), FocusRingWidth,
                  palette().color(backgroundRole()));
}

} // namespace crossover::ui
