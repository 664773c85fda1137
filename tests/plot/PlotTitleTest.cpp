// The title stays on its picture: however long it runs (four corners, three drivers, the series,
// the reversed ways), it is shown whole where a smaller size lets it fit, and never runs past its
// box; a title that fits keeps its size.

#include "plot/PlotFont.h"
#include "plot/PlotLayout.h"
#include "plot/PlotPainter.h"
#include "tests/plot/IdealCrossover.h"
#include "tests/plot/WithPlotFont.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace plot = crossover::plot;
using crossover::test_support::IdealCrossover;

namespace {

// The columns and rows of the title's band that hold ink, the picture painted on white.
struct Ink {
    int left = -1, right = -1, top = -1, bottom = -1;
};

Ink TitleInk(const plot::PlotData& data, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        std::vector<plot::NamedPath> paths;
        plot::PaintPlot(painter, data, QSizeF(size), paths);
    }
    const QRectF box =
        plot::LayOut(QSizeF(size), data.levelDb, plot::PhaseRangeOf(data), data.frequencyHz).title;
    Ink ink;
    for (int y = static_cast<int>(box.top()); y < static_cast<int>(box.bottom()); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = ink.top < 0 ? y : ink.top;
                ink.bottom = y;
            }
        }
    }
    return ink;
}

struct TitleCase {
    const char* name;
    std::string title;
    int width;
    bool whole; // shown whole, shrunk if need be; else ended by an ellipsis
};

const std::string Example =
    "Acoustic: tweeter.frd, midrange.frd, woofer.frd; high 3 kHz, mid-high 300 Hz, mid-low 3 kHz, "
    "low 300 Hz; standard parts E12/E96; mid reversed";

const TitleCase TitleCases[] = {
    {"ShortAtTheSmallestPicture", "high 3 kHz, low 300 Hz", 640, true},
    {"ExampleDesignAtTwelveHundred", Example, 1200, true},
    {"ExampleDesignAtTheSmallestPicture", Example, 640, false},
    {"FarTooLong", Example + "; " + Example + "; " + Example, 800, false},
};

class PlotTitle : public crossover::test_support::WithPlotFont<testing::TestWithParam<TitleCase>> {
};

TEST_P(PlotTitle, StaysInsideItsBox) {
    const TitleCase& c = GetParam();
    plot::PlotData data = IdealCrossover({300, 300, 3000, 3000}).Picture();
    data.title = c.title;
    const QSize size(c.width, c.width * 2 / 3);
    const QRectF box =
        plot::LayOut(QSizeF(size), data.levelDb, plot::PhaseRangeOf(data), data.frequencyHz).title;
    const Ink ink = TitleInk(data, size);
    ASSERT_GE(ink.left, 0) << "no title drawn";
    if (c.whole) {
        // Clipped by its box, a title too wide would fill it from edge to edge.
        EXPECT_GE(ink.left, box.left() + 2);
        EXPECT_LE(ink.right, box.right() - 2);
    } else {
        EXPECT_GE(ink.left, std::floor(box.left())); // the edge pixel half covered
        EXPECT_LE(ink.right, std::ceil(box.right()));
    }
}

INSTANTIATE_TEST_SUITE_P(Titles, PlotTitle, testing::ValuesIn(TitleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A title that fits keeps the title's size; one too wide for it is drawn smaller: capitals
// alone, so that the ink's height is the letters' size.
TEST_F(PlotTitle, ShrinksOnlyWhenItMust) {
    plot::PlotData data = IdealCrossover({300, 300, 3000, 3000}).Picture();
    data.title = "HHHH";
    const Ink fits = TitleInk(data, QSize(1200, 800));
    data.title = std::string(120, 'H');
    const Ink shrunk = TitleInk(data, QSize(1200, 800));
    ASSERT_GE(fits.top, 0);
    ASSERT_GE(shrunk.top, 0);
    EXPECT_GT(fits.bottom - fits.top, shrunk.bottom - shrunk.top);
}

} // namespace
