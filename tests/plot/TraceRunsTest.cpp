// Cutting traces into the runs that are drawn: at gaps, at phase wraps and at a panel's edges.

#include "plot/TraceRuns.h"

#include "tests/support/CaseName.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string_view>

namespace crossover::test_support {
namespace {

using plot::Runs;
using test_support::PrintTo;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// In wrapStep stands the jump in y between neighbours beyond which a run is cut; 0 turns that
// cutting off, as for levels, which may fall steeply without wrapping.
struct SplitCase {
    std::string_view name;
    std::vector<QPointF> points;
    double wrapStep;
    Runs expected;
};

// From 179 to -178 is a jump of 357, more than 180, so the run is cut there; from -90 to 89 is
// 179, so it stays whole. Values that are not finite belong to no run, and a run needs two points
// to be drawn: the infinite level leaves one point behind, hence no runs at all.
const SplitCase SplitCases[] = {
    {"whole", {{0, 1}, {1, 2}, {2, 3}}, 180, {{{0, 1}, {1, 2}, {2, 3}}}},
    {"wraps_downwards",
     {{0, 170}, {1, 179}, {2, -178}, {3, -170}},
     180,
     {{{0, 170}, {1, 179}}, {{2, -178}, {3, -170}}}},
    {"wraps_upwards",
     {{0, -175}, {1, -179}, {2, 178}, {3, 170}},
     180,
     {{{0, -175}, {1, -179}}, {{2, 178}, {3, 170}}}},
    {"steep_but_no_wrap", {{0, -90}, {1, 89}}, 180, {{{0, -90}, {1, 89}}}},
    {"levels_never_wrap", {{0, 0}, {1, -300}}, 0, {{{0, 0}, {1, -300}}}},
    {"gap_in_values",
     {{0, 1}, {1, 2}, {2, NaN}, {3, 4}, {4, 5}},
     0,
     {{{0, 1}, {1, 2}}, {{3, 4}, {4, 5}}}},
    {"lone_point_left_out", {{0, 1}, {1, NaN}, {2, 3}, {3, 4}}, 0, {{{2, 3}, {3, 4}}}},
    {"infinite_level", {{0, 1}, {1, -std::numeric_limits<double>::infinity()}}, 0, {}},
};

class SplitRuns : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitRuns, BreakAtGapsAndWraps) {
    const SplitCase& c = GetParam();
    // Compared exactly, since splitting only shares out the given points and computes no new ones.
    EXPECT_EQ(plot::SplitRuns(c.points, c.wrapStep), c.expected);
}

// The case names become parts of test names, so they must be unique and keep to letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(TraceRuns, SplitRuns, testing::ValuesIn(SplitCases), CaseName<SplitCase>);

// The box from (0, 0) to (10, 10); the expected points are where straight lines cross its edges.
const QRectF Box(0, 0, 10, 10);

struct ClipCase {
    std::string_view name;
    Runs runs;
    Runs expected;
};

// Y grows downwards, so the bottom edge is y = 10. From (2, 6) to (4, 14) the line reaches it
// halfway, at x = 3. A run that leaves and returns becomes two. The segment that misses a corner
// follows x + y = -1: its bounding rectangle overlaps the box although the line never enters it.
const ClipCase ClipCases[] = {
    {"inside", {{{1, 1}, {5, 5}, {9, 2}}}, {{{1, 1}, {5, 5}, {9, 2}}}},
    {"leaves_at_the_bottom", {{{2, 6}, {4, 14}}}, {{{2, 6}, {3, 10}}}},
    {"enters_from_the_left", {{{-10, 0}, {10, 10}}}, {{{0, 5}, {10, 10}}}},
    {"leaves_and_comes_back",
     {{{1, 8}, {3, 12}, {5, 12}, {7, 8}}},
     {{{1, 8}, {2, 10}}, {{6, 10}, {7, 8}}}},
    {"crosses_the_whole_box", {{{5, -5}, {5, 15}}}, {{{5, 0}, {5, 10}}}},
    {"passes_outside", {{{-1, 12}, {12, 12}}, {{11, -1}, {20, 5}}}, {}},
    {"misses_a_corner", {{{-2, 1}, {1, -2}}}, {}},
    {"two_runs_kept_apart",
     {{{1, 1}, {2, 2}}, {{3, 3}, {4, 4}}},
     {{{1, 1}, {2, 2}}, {{3, 3}, {4, 4}}}},
};

class ClipRuns : public testing::TestWithParam<ClipCase> {};

TEST_P(ClipRuns, CutSegmentsWhereTheyCrossTheEdges) {
    const ClipCase& c = GetParam();
    const Runs clipped = plot::ClipRuns(c.runs, Box);
    // The counts are asserted first because the loops below index the expected runs by the sizes
    // of the clipped ones.
    ASSERT_EQ(clipped.size(), c.expected.size());
    for (std::size_t run = 0; run < clipped.size(); ++run) {
        ASSERT_EQ(clipped[run].size(), c.expected[run].size()) << "run " << run;
        for (std::size_t i = 0; i < clipped[run].size(); ++i) {
            // Crossings are interpolated and may be off by rounding, so they are compared within a
            // tolerance, unlike the split points.
            EXPECT_NEAR(clipped[run][i].x(), c.expected[run][i].x(), 1e-12);
            EXPECT_NEAR(clipped[run][i].y(), c.expected[run][i].y(), 1e-12);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TraceRuns, ClipRuns, testing::ValuesIn(ClipCases), CaseName<ClipCase>);

} // namespace
} // namespace crossover::test_support
