#include "designer/PlotView.h"

#include "plot/AxisTicks.h"
#include "plot/PlotFont.h"
#include "plot/PlotLayout.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace crossover::designer {
namespace {

constexpr std::array<const char*, 4> OutputNames{"high", "mid", "low", "sum"};

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx")]] void ZeroUpper() {
    _mm256_zeroupper();
}
#endif

// Qt's raster painting returns with the upper halves of the wide vector registers in use, and
// until they are cleared the processor merges them into every SSE result of the nodal analysis:
// the next change's curves took twice as long to compute after a paint (bench/designer).
void ClearUpperVectorHalves() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) {
        ZeroUpper();
    }
#endif
}

QString Hertz(double hz) {
    return hz >= 1000 ? QString::number(hz / 1000, 'g', 4) + QStringLiteral(" kHz")
                      : QString::number(hz, 'g', 4) + QStringLiteral(" Hz");
}

} // namespace

PlotView::PlotView(QWidget* parent)
    : QWidget(parent) {
    // The plot command's typeface, so that the widget's text is its pictures' text; where its file
    // is missing the toolkit's own face serves, as a window should not fail for a font.
    static_cast<void>(plot::LoadPlotFont());
    setMouseTracking(true);
    // Every pixel is painted, the background from its own picture: nothing beneath is drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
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
    const QSizeF logical(size());
    const double ratio = devicePixelRatioF();
    const plot::PlotBackground background = plot::BackgroundOf(picture_, logical);
    if (background != backgroundOf_ || background_.devicePixelRatioF() != ratio) {
        background_ = QPixmap(QSize(static_cast<int>(std::ceil(logical.width() * ratio)),
                                    static_cast<int>(std::ceil(logical.height() * ratio))));
        background_.setDevicePixelRatio(ratio);
        // The picture's colours are chosen for a white page, as its PNG is drawn, whatever
        // the theme around it: the page stays white under a dark theme.
        background_.fill(Qt::white);
        QPainter painter(&background_);
        plot::PaintPlotBackground(painter, picture_, logical);
        backgroundOf_ = background;
    }
    {
        QPainter painter(this);
        painter.drawPixmap(QPointF(0, 0), background_);
        std::vector<plot::NamedPath> paths;
        plot::PaintPlotCurves(painter, picture_, logical, paths);
    }
    ClearUpperVectorHalves();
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
