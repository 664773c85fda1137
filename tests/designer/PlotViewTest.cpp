// The designer's plot keeps its background between paints: what it paints is the plot command's
// picture of the design it shows, pixel for pixel, after every change of the curves, the legend,
// the axes or its size.

#include "designer/PlotView.h"

#include "plot/PlotFont.h"
#include "plot/PlotPainter.h"
#include "tests/plot/IdealCrossover.h"
#include "tests/plot/WithPlotFont.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace plot = crossover::plot;
using crossover::designer::PlotView;
using crossover::test_support::AddCornerSpread;
using crossover::test_support::IdealCrossover;

namespace {

// The image starts uninitialised, so each pixel compared must come from the view's own painting.
// It has the same format as Drawn's, since QImage's == also fails on a differing format or size.
QImage Rendered(PlotView& view) {
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
    return image;
}

QImage Drawn(const plot::PlotData& data, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined memory; without the fill, any pixel PaintPlot leaves alone
    // would differ from run to run.
    image.fill(Qt::white);
    QPainter painter(&image);
    std::vector<plot::NamedPath> paths;
    plot::PaintPlot(painter, data, QSizeF(size), paths);
    return image;
}

struct ChangeCase {
    std::string_view name;
    std::function<void(plot::PlotData&, PlotView&)> change;
};

const ChangeCase Changes[] = {
    {"corners",
     [](plot::PlotData& data, PlotView&) {
         data = IdealCrossover({320, 280, 3200, 2800}).Picture(401);
     }},
    {"title", [](plot::PlotData& data, PlotView&) { data.title = "another design"; }},
    {"band",
     [](plot::PlotData& data, PlotView&) {
         // The spread is that of the corners the test starts from.
         AddCornerSpread(data, IdealCrossover({300, 300, 3000, 3000}), 0.05);
     }},
    {"level_axis",
     [](plot::PlotData& data, PlotView&) {
         data.levelDb = {-40, 10};
     }},
    {"a_curve_left_out", [](plot::PlotData& data, PlotView&) { data.curves[2].points.clear(); }},
    {"size", [](plot::PlotData&, PlotView& view) { view.resize(900, 560); }},
};

class PlotViewPaints
    : public crossover::test_support::WithPlotFont<testing::TestWithParam<ChangeCase>> {};

// The first comparison is more than a check of the start: it makes the view paint once, so that a
// background kept from that paint is there to go stale when the change comes.
TEST_P(PlotViewPaints, ThePlotCommandsPictureAfterAChange) {
    PlotView view;
    view.resize(1000, 620);
    plot::PlotData data = IdealCrossover({300, 300, 3000, 3000}).Picture(401);
    view.SetPicture(data);
    ASSERT_TRUE(Rendered(view) == Drawn(data, view.size()));
    GetParam().change(data, view);
    view.SetPicture(data);
    // The size is read again here, so the "size" case draws its reference at 900 by 560.
    EXPECT_TRUE(Rendered(view) == Drawn(data, view.size()));
}

// The case names become part of the test names, where GoogleTest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Designer, PlotViewPaints, testing::ValuesIn(Changes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    // Qt needs the application before the first widget is made. GoogleTest goes first and takes
    // its own flags out of argv.
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
