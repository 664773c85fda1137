// The frequency labels of the marks never cover one another, nor a mark, however close the
// corners: two corners a hertz apart, as an optimised design gives them, and a pile of edges at
// one frequency, at the size of the designer's small plot and of a whole window.

#include "plot/PlotPainter.h"
#include "tests/plot/IdealCrossover.h"
#include "tests/plot/WithPlotFont.h"

#include <QSizeF>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace crossover::test_support {
namespace {

using plot::Output;

struct LabelCase {
    const char* name;
    Corners corners;
    // Markers put in besides the crossover's own -3 dB points: edges of every output within a
    // hertz of 670 Hz, where nothing else would keep their labels apart.
    int extraMarkers;
    double levelDb; // the extra markers' level
};

class MarkerLabels : public WithPlotFont<testing::TestWithParam<LabelCase>> {};

TEST_P(MarkerLabels, NoLabelMeetsAnotherOrAMark) {
    const LabelCase& c = GetParam();
    const IdealCrossover design(c.corners);
    plot::PlotData picture = design.Picture(401);
    for (int k = 0; k < c.extraMarkers; ++k) {
        picture.markers.push_back(
            {static_cast<Output>(k % 4), 670.0 + 0.2 * k, c.levelDb - 0.05 * k});
    }
    for (const QSizeF size : {QSizeF(520, 300), QSizeF(1400, 620)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        const std::vector<plot::MarkerLabel> marks = plot::MarkerLabels(picture, size);
        ASSERT_EQ(marks.size(), picture.markers.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            // Its own side: right of a high-pass edge's dot, left of a low-pass edge's ring.
            EXPECT_EQ(marks[i].label.left() > marks[i].at.x(), marks[i].rising);
            EXPECT_TRUE(marks[i].label.width() > 0 && marks[i].label.height() > 0);
            for (std::size_t j = 0; j < marks.size(); ++j) {
                EXPECT_FALSE(marks[i].label.intersects(marks[j].mark))
                    << marks[i].text.toStdString() << " over the mark of "
                    << marks[j].text.toStdString();
                if (j != i) {
                    EXPECT_FALSE(marks[i].label.intersects(marks[j].label))
                        << marks[i].text.toStdString() << " over " << marks[j].text.toStdString();
                }
            }
        }
    }
}

// The low-pass at 670 Hz and the mid's high-pass a hertz above it; a mid band of one octave whose
// both edges lie close to those of the other ways; a pile of eight edges, at mid-panel and near
// the panel's foot.
INSTANTIATE_TEST_SUITE_P(
    CloseCorners, MarkerLabels,
    testing::Values(LabelCase{"a_hertz_apart", {670, 671, 3000, 3010}, 0, 0},
                    LabelCase{"an_octave_of_mid", {670, 671, 1340, 1341}, 0, 0},
                    LabelCase{"eight_at_one_frequency", {670, 671, 3000, 3010}, 8, -3.01},
                    LabelCase{"eight_near_the_foot", {670, 671, 3000, 3010}, 8, -55}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace crossover::test_support
