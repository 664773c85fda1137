// The picture in layers, as the designer's view keeps its background: the two layers together
// draw what the whole picture draws, the background's key changes with everything the
// background shows and nothing else, and a trace stroked in strips is the trace stroked whole.

#include "plot/PlotFont.h"
#include "plot/PlotPainter.h"
#include "plot/StripStroke.h"
#include "tests/plot/IdealCrossover.h"
#include "tests/plot/WithPlotFont.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace plot = crossover::plot;
using crossover::test_support::AddCornerSpread;
using crossover::test_support::IdealCrossover;

namespace {

// The lambdas in BackgroundCases use this object as well, so it stands above them: objects in one
// source file are constructed in the order they are written.
const IdealCrossover Ordinary({300, 300, 3000, 3000});

// Takes the size in logical units and allocates size times ratio in device pixels, so 1000 by 620
// at 1.5 becomes 1500 by 930. With the ratio set on the image, a painter still works in the 1000
// by 620 coordinates.
QImage White(QSize size, double ratio) {
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised pixels. Without the fill, two equal drawings could differ
    // wherever nothing was painted.
    image.fill(Qt::white);
    return image;
}

QImage Whole(const plot::PlotData& data, QSize size, double ratio) {
    QImage image = White(size, ratio);
    QPainter painter(&image);
    std::vector<plot::NamedPath> paths;
    plot::PaintPlot(painter, data, QSizeF(size), paths);
    return image;
}

// Paints the background first and the curves over it, each with a painter of its own, so no pen,
// clip or hint left by the first call can help the second.
QImage Layered(const plot::PlotData& data, QSize size, double ratio,
               std::vector<plot::NamedPath>& paths) {
    QImage image = White(size, ratio);
    {
        // The block ends this painter before the next one starts, since Qt allows one active
        // painter on an image at a time.
        QPainter painter(&image);
        plot::PaintPlotBackground(painter, data, QSizeF(size));
    }
    QPainter painter(&image);
    plot::PaintPlotCurves(painter, data, QSizeF(size), paths);
    return image;
}

struct LayerCase {
    std::string_view name;
    bool band;
    bool ideal;
    double ratio;
};

// The names become part of the test names, where gtest takes only letters, digits and underscores;
// hence 1_5x for a ratio of 1.5.
const LayerCase LayerCases[] = {
    {"curves", false, false, 1},
    {"curves_at_2x", false, false, 2},
    {"with_band_and_ideal", true, true, 1},
    {"with_band_and_ideal_at_1_5x", true, true, 1.5},
};

class PlotLayers : public crossover::test_support::WithPlotFont<testing::TestWithParam<LayerCase>> {
};

TEST_P(PlotLayers, TogetherDrawThePixelsOfTheWholePictureAndNameItsPaths) {
    const LayerCase& c = GetParam();
    plot::PlotData data = Ordinary.Picture(401);
    if (c.band) {
        AddCornerSpread(data, Ordinary, 0.05);
    }
    if (c.ideal) {
        const plot::PlotData ideal = IdealCrossover({320, 280, 3200, 2800}).Picture(401);
        // Curves are paired by index, so both pictures must list their outputs in the same order.
        for (std::size_t i = 0; i < data.curves.size(); ++i) {
            data.curves[i].ideal = ideal.curves[i].points;
        }
    }
    const QSize size(1000, 620);
    std::vector<plot::NamedPath> layeredPaths;
    const QImage layered = Layered(data, size, c.ratio, layeredPaths);
    EXPECT_TRUE(layered == Whole(data, size, c.ratio));
    // Whole throws its path list away, so the picture is painted once more here to collect the
    // names.
    QImage svgLike = White(size, c.ratio);
    QPainter painter(&svgLike);
    std::vector<plot::NamedPath> wholePaths;
    plot::PaintPlot(painter, data, QSizeF(size), wholePaths);
    // Fatal, because the loop below indexes both lists by the length of one.
    ASSERT_EQ(layeredPaths.size(), wholePaths.size());
    for (std::size_t i = 0; i < wholePaths.size(); ++i) {
        // The order of the names counts as well as the names. The shapes are covered by the pixel
        // comparison above.
        EXPECT_EQ(layeredPaths[i].id, wholePaths[i].id);
    }
}

INSTANTIATE_TEST_SUITE_P(Layers, PlotLayers, testing::ValuesIn(LayerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The change may edit the picture, the size or both; sameBackground says whether the key must
// survive it.
struct BackgroundCase {
    std::string_view name;
    std::function<void(plot::PlotData&, QSizeF&)> change;
    bool sameBackground;
};

// Each row changes one thing, apart from the first, which swaps all the curve values and the
// title. The last row edits the band's label in a picture to which no band was added, so the label
// must stay out of the key.
const BackgroundCase BackgroundCases[] = {
    {"curve_values_and_title",
     [](plot::PlotData& data, QSizeF&) {
         // This replaces the whole picture, so the title has to be set after it or it would be
         // lost.
         data = IdealCrossover({310, 290, 3100, 2900}).Picture();
         data.title = "another title";
     },
     true},
    {"markers", [](plot::PlotData& data, QSizeF&) { data.markers.clear(); }, true},
    {"size", [](plot::PlotData&, QSizeF& size) { size.rwidth() += 1; }, false},
    {"level_axis", [](plot::PlotData& data, QSizeF&) { data.levelDb.low = -50; }, false},
    {"phase_axis",
     [](plot::PlotData& data, QSizeF&) {
         data.phaseDeg = plot::Range{-90, 90};
     },
     false},
    {"frequency_axis", [](plot::PlotData& data, QSizeF&) { data.frequencyHz.high = 20'000; },
     false},
    {"a_curve_left_out", [](plot::PlotData& data, QSizeF&) { data.curves[1].points.clear(); },
     false},
    {"a_band_added", [](plot::PlotData& data, QSizeF&) { AddCornerSpread(data, Ordinary, 0.05); },
     false},
    {"an_ideal_added",
     [](plot::PlotData& data, QSizeF&) { data.curves[0].ideal = data.curves[0].points; }, false},
    {"the_band_label_unused", [](plot::PlotData& data, QSizeF&) { data.bandLabel = "other"; },
     true},
};

class Background : public testing::TestWithParam<BackgroundCase> {};

// A view that keeps its background while the key holds would show a stale legend or grid when
// the key misses a change, and redraw for nothing when it holds one it does not show.
TEST_P(Background, KeyChangesWithWhatTheBackgroundShows) {
    const BackgroundCase& c = GetParam();
    const plot::PlotData before = Ordinary.Picture();
    plot::PlotData after = before;
    QSizeF size(1000, 620);
    // Works on the copy and on the local size; the key of the untouched picture is taken at 1000
    // by 620, written out below.
    c.change(after, size);
    const bool sameKey = plot::BackgroundOf(after, size) == plot::BackgroundOf(before, {1000, 620});
    EXPECT_EQ(sameKey, c.sameBackground);
    // Where the key holds, the background drawn for one is the other's, pixel for pixel.
    if (sameKey) {
        // Both pictures are drawn at the changed size, which is fair only because equal keys imply
        // equal sizes.
        const auto background = [&size](const plot::PlotData& data) {
            QImage image = White(size.toSize(), 1);
            QPainter painter(&image);
            plot::PaintPlotBackground(painter, data, size);
            return image;
        };
        EXPECT_TRUE(background(before) == background(after));
    }
}

INSTANTIATE_TEST_SUITE_P(Layers, Background, testing::ValuesIn(BackgroundCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct StripCase {
    std::string_view name;
    std::function<double(double)> y; // of x, across the image
    double breakAt;                  // x where the trace is broken in two runs, or none
    double penWidth;
    // Rows that stop at the pen width get an opaque pen with flat caps.
    int alpha = 255;
    Qt::PenCapStyle cap = Qt::FlatCap;
};

// A breakAt of -1 means one unbroken run. The steep trace passes the clip's bottom edge, 590.5, at
// x = 500 + 490.5 / 3 = 663.5 and ends far below it, so a long stretch must leave no mark.
const StripCase StripCases[] = {
    {"wave_across", [](double x) { return 300 + 200 * std::sin(x / 40); }, -1, 2},
    {"flat_then_steep", [](double x) { return x < 500 ? 100 : 100 + (x - 500) * 3; }, -1, 2},
    {"broken_in_two_runs", [](double x) { return 50 + std::fmod(x, 300); }, 300, 2},
    {"wide_pen_on_a_wave", [](double x) { return 300 + 150 * std::sin(x / 15); }, -1, 7},
    // A driver's thin, translucent pen: drawn line by line at 1x, outlined at 2x.
    {"thin_translucent_pen", [](double x) { return 300 + 200 * std::sin(x / 40); }, -1, 1, 110,
     Qt::SquareCap},
};

class StripStroke : public testing::TestWithParam<StripCase> {};

TEST_P(StripStroke, DrawsThePixelsOfTheWholeStroke) {
    const StripCase& c = GetParam();
    plot::Runs runs(1);
    // Starts left of the clip, at 60 against 72.5, and ends right of it, near 940 against 922.5,
    // so the stroke is cut on both sides.
    for (double x = 60; x <= 940; x += 2.2) {
        // The size check allows a single break. With breakAt 300 the first run ends at x = 299.8
        // and the second starts at 302; the later drops of the sawtooth, near 600 and 900, stay
        // joined by a line.
        if (c.breakAt > 0 && x > c.breakAt && runs.size() == 1) {
            runs.emplace_back();
        }
        runs.back().emplace_back(x, c.y(x));
    }
    // The half-unit edges cut through the middle of a pixel at 1x and fall on a pixel boundary at
    // 2x, so both kinds of edge are compared.
    const QRectF clip(72.5, 30.5, 850, 560);
    QPen pen(QColor(0x1f, 0x77, 0xb4, c.alpha), c.penWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(c.cap);
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        QImage whole = White({1000, 620}, ratio);
        // Copied before anything is drawn, so both strokes start from the same white image.
        QImage strips = whole;
        {
            QPainter painter(&whole);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(pen);
            painter.setClipRect(clip);
            QPainterPath path;
            for (const auto& run : runs) {
                // front() needs a point in every run. That holds because the loop above adds a
                // point straight after opening a run.
                path.moveTo(run.front());
                for (const QPointF& point : run) {
                    path.lineTo(point);
                }
            }
            painter.drawPath(path);
        }
        QPainter painter(&strips);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen);
        // The clip is passed as an argument and not set on the painter, unlike for the whole
        // stroke.
        plot::StrokeRuns(painter, runs, clip);
        // Finishes the drawing before the image is compared.
        painter.end();
        EXPECT_TRUE(strips == whole);
    }
}

INSTANTIATE_TEST_SUITE_P(Layers, StripStroke, testing::ValuesIn(StripCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
