#include "designer/PlotView.h"

#include "design/plot/AxisTicks.h"
#include "design/plot/PlotLayout.h"
#include "design/plot/PlotPainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace crossover::designer {
namespace {

constexpr std::array<const char*, 4> OutputNames{"high", "mid", "low", "sum"};

QString Hertz(double hz) {
    return hz >= 1000 ? QString::number(hz / 1000, 'g', 4) + QStringLiteral(" kHz")
                      : QString::number(hz, 'g', 4) + QStringLiteral(" Hz");
}

} // namespace

PlotView::PlotView(QWidget* parent)
    : QWidget(parent) {
    setMouseTracking(true);
    setMinimumSize(640, 400); // the painter's smallest picture
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(tr("Response plot"));
    setAccessibleDescription(tr("Level and phase of the three ways and their sum"));
}

void PlotView::SetPicture(plot::PlotData picture) {
    picture_ = std::move(picture);
    update();
}

void PlotView::paintEvent(QPaintEvent*) {
    ++paints_;
    QPainter painter(this);
    // The picture's colours are chosen for a white page, as its PNG is drawn, whatever the
    // theme around it: the page stays white under a dark theme.
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    std::vector<plot::NamedPath> paths;
    plot::PaintPlot(painter, picture_, QSizeF(size()), paths);
}

void PlotView::mouseMoveEvent(QMouseEvent* event) {
    emit CursorMoved(CursorReading(picture_, QSizeF(size()), event->position().x()));
}

void PlotView::leaveEvent(QEvent*) {
    emit CursorMoved({});
}

QString CursorReading(const plot::PlotData& picture, QSizeF size, double x) {
    const plot::PlotLayout layout =
        plot::LayOut(size, picture.levelDb, plot::PhaseRangeOf(picture));
    const QRectF frame = layout.level.frame;
    if (x < frame.left() || x > frame.right() || frame.width() <= 0) {
        return {};
    }
    const double hz =
        plot::LowestFrequencyHz * std::pow(plot::HighestFrequencyHz / plot::LowestFrequencyHz,
                                           (x - frame.left()) / frame.width());
    QString reading = Hertz(hz);
    for (const plot::Curve& curve : picture.curves) {
        if (curve.points.empty()) {
            continue;
        }
        const auto nearest = std::min_element(curve.points.begin(), curve.points.end(),
                                              [hz](const auto& a, const auto& b) {
                                                  return std::abs(std::log(a.frequencyHz / hz)) <
                                                         std::abs(std::log(b.frequencyHz / hz));
                                              });
        reading += QStringLiteral("   %1 %2 dB")
                       .arg(QString::fromLatin1(OutputNames[static_cast<int>(curve.output)]))
                       .arg(nearest->levelDb, 0, 'f', 2);
    }
    return reading;
}

} // namespace crossover::designer
