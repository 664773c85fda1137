#include "ui/SunkenLabel.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionFrame>

namespace crossover::ui {
namespace {

// A box keeps its text this far inside its border; the value text does the same.
constexpr int TextMargin = 2;

} // namespace

SunkenLabel::SunkenLabel(QWidget* parent)
    : QLabel(parent) {
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    const int border = BorderWidth();
    setContentsMargins(border + TextMargin, border, border + TextMargin, border);
}

void SunkenLabel::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, Panel());
    }
    QLabel::paintEvent(event);
}

// The style draws a box's panel with antialiased curves, which costs more than the text in it;
// the value labels of a window share one size and one set of colours, so they share one drawing.
QPixmap SunkenLabel::Panel() const {
    QStyleOptionFrame panel;
    panel.initFrom(this);
    panel.lineWidth = BorderWidth();
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;

    const qreal pixelRatio = devicePixelRatioF();
    const QString key = QStringLiteral("crossover-sunken-panel-%1-%2x%3@%4-%5-%6-%7")
                            .arg(style()->name())
                            .arg(width())
                            .arg(height())
                            .arg(pixelRatio)
                            .arg(uint(panel.state))
                            .arg(palette().color(QPalette::Base).rgba())
                            .arg(palette().color(QPalette::Window).rgba());
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(size() * pixelRatio);
        pixmap.setDevicePixelRatio(pixelRatio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

int SunkenLabel::BorderWidth() const {
    return style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
}

} // namespace crossover::ui
