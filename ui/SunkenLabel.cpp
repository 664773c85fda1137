#include "ui/SunkenLabel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace crossover {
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
        QStyleOptionFrame panel;
        panel.initFrom(this);
        panel.lineWidth = BorderWidth();
        panel.midLineWidth = 0;
        panel.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    }
    QLabel::paintEvent(event);
}

int SunkenLabel::BorderWidth() const {
    return style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
}

} // namespace crossover
