#include "designer/SpinoramaView.h"

#include "plot/PlotFont.h"

#include <QPainter>

namespace crossover::designer {

SpinoramaView::SpinoramaView(QWidget* parent)
    : QWidget(parent) {
    // The plot command's typeface, as the response plot takes it; the toolkit's where it is
    // missing.
    static_cast<void>(plot::LoadPlotFont());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(480, 260);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(tr("Directivity plot"));
    setAccessibleDescription(tr("On axis, listening window, early reflections, sound power and "
                                "predicted in-room levels, and both directivity indices"));
}

void SpinoramaView::SetPicture(plot::SpinoramaPicture picture) {
    picture_ = std::move(picture);
    update();
}

void SpinoramaView::Clear() {
    SetPicture({});
}

void SpinoramaView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The picture is drawn on white, as its files are, in a light or a dark window alike.
    painter.fillRect(rect(), Qt::white);
    if (!picture_.curves.empty()) {
        plot::PaintSpinorama(painter, picture_, QSizeF(size()));
        return;
    }
    // No curves: the reason, where the curves would be.
    painter.setPen(Qt::black);
    painter.drawText(rect().adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap,
                     QString::fromStdString(picture_.title));
}

} // namespace crossover::designer
