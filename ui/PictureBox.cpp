#include "ui/PictureBox.h"

#include "ui/FocusRing.h"
#include "ui/LineArtScaling.h"

#include <QPainter>
#include <algorithm>

namespace crossover::ui {
namespace {

// A line of the layout, a whole number of device pixels wide and never thinner than one.
int DeviceWidth(int layoutPixels, qreal ratio) {
    return std::max(1, qRound(layoutPixels * ratio));
}

} // namespace

PictureBox::PictureBox(QWidget* parent)
    : QFrame(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
}

void PictureBox::SetPicture(const QImage& picture) {
    picture_ = picture;
    scaled_ = QPixmap();
    update();
}

// Drawn in device pixels, so that border, picture and focus ring meet edge to edge at fractional
// scale factors too, where a layout pixel is no whole number of device pixels.
void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    painter.scale(1 / ratio, 1 / ratio);
    const QRect whole(0, 0, qRound(width() * ratio), qRound(height() * ratio));
    const int border = frameShape() == QFrame::NoFrame ? 0 : DeviceWidth(lineWidth(), ratio);
    const QRect inside = whole.adjusted(border, border, -border, -border);

    painter.fillRect(whole, palette().color(foregroundRole()));
    painter.fillRect(inside, palette().color(backgroundRole()));
    if (!picture_.isNull()) {
        painter.drawPixmap(inside.topLeft(), PictureAtSize(inside.size()));
    }
    if (hasFocus()) {
        DrawFocusRing(painter, inside, DeviceWidth(FocusRingWidth, ratio),
                      palette().color(backgroundRole()));
    }
}

const QPixmap& PictureBox::PictureAtSize(QSize size) {
    if (scaled_.size() != size) {
        scaled_ = QPixmap::fromImage(ScaleLineArt(picture_, size));
    }
    return scaled_;
}

} // namespace crossover::ui
