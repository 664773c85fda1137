// Draws the ideal 300 Hz / 3 kHz crossover to PNG and reads the pixels back: each trace lies
// where its closed-form level and phase put it on the drawn axes, and nowhere it should not.

#include "circuit/Butterworth.h"
#include "plot/OutputStyle.h"
#include "plot/PlotFile.h"
#include "plot/PlotLayout.h"
#include "plot/PlotPainter.h"
#include "tests/plot/IdealCrossover.h"
#include "tests/plot/ImagePixels.h"
#include "tests/support/CaseName.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string_view>

namespace crossover::test_support {
namespace {

using plot::Output;
using test_support::PrintTo;

// A trace's pixels keep their colour where the pen covers them whole; antialiased edges and
// grid lines blend it towards white or grey.
constexpr int TraceTolerance = 40;
constexpr double RowSlack = 2; // pixels between where a value maps and where it is drawn

const IdealCrossover Design({300, 300, 3000, 3000});

struct Picture {
    QImage image;
    DrawnFrame level;
    DrawnFrame phase;
};

// One picture per scale, drawn once.
const Picture& PictureAt(int scale) {
    static std::map<int, Picture> pictures;
    if (const auto found = pictures.find(scale); found != pictures.end()) {
        return found->second;
    }
    const plot::PlotData data = Design.Picture();
    const plot::PlotSize size{1200, 800, scale};
    const auto bytes = plot::RenderPlot(data, size, plot::ImageFormat::Png);
    EXPECT_TRUE(bytes) << bytes.error();
    Picture picture;
    picture.image = QImage::fromData(bytes ? *bytes : QByteArray(), "PNG");
    EXPECT_EQ(picture.image.width(), 1200 * scale);
    EXPECT_EQ(picture.image.height(), 800 * scale);
    const plot::PlotLayout layout =
        plot::LayOut(QSizeF(size.width, size.height), data.levelDb, plot::PhaseRangeOf(data));
    const auto level = FindFrame(picture.image, layout.level.frame, scale);
    const auto phase = FindFrame(picture.image, layout.phase.frame, scale);
    EXPECT_TRUE(level && phase) << "no panel frame drawn where the layout puts it";
    if (level && phase) {
        picture.level = *level;
        picture.phase = *phase;
    }
    return pictures.emplace(scale, std::move(picture)).first->second;
}

QRgb ColourOf(Output output) {
    return plot::StyleOf(output).colour;
}

enum class Quantity { Level, Phase };

// The test design's closed form agrees with the Butterworth magnitude |H|^2 = 1 / (1 + x^6) of
// each section.
TEST(IdealDesign, MatchesTheButterworthMagnitude) {
    for (double f : LogSpaced(41)) {
        EXPECT_NEAR(Design.LevelDb(Output::High, f), circuit::ButterworthLevelDb(f, 3000, true),
                    1e-9);
        EXPECT_NEAR(Design.LevelDb(Output::Low, f), circuit::ButterworthLevelDb(f, 300, false),
                    1e-9);
        EXPECT_NEAR(Design.LevelDb(Output::Mid, f),
                    circuit::ButterworthLevelDb(f, 300, true) +
                        circuit::ButterworthLevelDb(f, 3000, false),
                    1e-9);
    }
}

struct TraceCase {
    std::string_view name;
    Output output;
    Quantity quantity;
    double frequencyHz; // where no later-drawn trace covers this one
};

const TraceCase TraceCases[] = {
    {"high_level_1k", Output::High, Quantity::Level, 1000},
    {"high_level_2k", Output::High, Quantity::Level, 2000},
    {"mid_level_100", Output::Mid, Quantity::Level, 100},
    {"mid_level_10k", Output::Mid, Quantity::Level, 10'000},
    {"low_level_600", Output::Low, Quantity::Level, 600},
    {"low_level_1k", Output::Low, Quantity::Level, 1000},
    {"sum_level_20", Output::Sum, Quantity::Level, 20},
    {"sum_level_1k", Output::Sum, Quantity::Level, 1000},
    {"sum_level_20k", Output::Sum, Quantity::Level, 20'000},
    {"high_phase_1k", Output::High, Quantity::Phase, 1000},
    {"mid_phase_100", Output::Mid, Quantity::Phase, 100},
    {"low_phase_2k", Output::Low, Quantity::Phase, 2000},
    {"sum_phase_600", Output::Sum, Quantity::Phase, 600},
};

class TracePixels : public testing::TestWithParam<TraceCase> {};

TEST_P(TracePixels, LieOnTheRowsTheirValuesMapTo) {
    const TraceCase& c = GetParam();
    for (int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const Picture& picture = PictureAt(scale);
        const bool level = c.quantity == Quantity::Level;
        const DrawnFrame& frame = level ? picture.level : picture.phase;
        // The value at the frequency of the middle of the pixel column.
        const int column = static_cast<int>(frame.X(c.frequencyHz));
        const double f = frame.FrequencyAt(column + 0.5);
        const double value = level ? Design.LevelDb(c.output, f) : Design.PhaseDeg(c.output, f);
        const double expected = level ? frame.Y(value, -60, 6) : frame.Y(value, -180, 180);
        const auto rows =
            RowsOfColour(picture.image, column, ColourOf(c.output), static_cast<int>(frame.top) + 1,
                         static_cast<int>(frame.bottom) - 1, TraceTolerance);
        const auto drawn = NearestRunMiddle(rows, expected);
        ASSERT_TRUE(drawn) << "no pixel of the trace's colour in column " << column;
        EXPECT_NEAR(*drawn, expected, RowSlack) << "value " << value;
    }
}

INSTANTIATE_TEST_SUITE_P(IdealCrossover, TracePixels, testing::ValuesIn(TraceCases),
                         CaseName<TraceCase>);

struct MarkerCase {
    std::string_view name;
    Output output;
    bool risingEdge; // a high-pass edge, where the level rises with frequency
    double fromHz;   // the bracket in which the edge lies
    double toHz;
};

const MarkerCase MarkerCases[] = {
    {"high", Output::High, true, 1000, 10'000},
    {"mid_lower", Output::Mid, true, 100, 1000},
    {"mid_upper", Output::Mid, false, 1000, 10'000},
    {"low", Output::Low, false, 100, 1000},
};

class HalfPowerMarks : public testing::TestWithParam<MarkerCase> {};

// A high-pass edge carries a filled dot, wider than any trace; a low-pass edge a ring around
// the point, so that both show where two outputs cross at half power.
TEST_P(HalfPowerMarks, SitAtTheHalfPowerFrequency) {
    const MarkerCase& c = GetParam();
    double frequency = 0;
    for (const plot::Marker& marker : Design.HalfPowerMarkers()) {
        if (marker.output == c.output && marker.frequencyHz > c.fromHz &&
            marker.frequencyHz < c.toHz) {
            frequency = marker.frequencyHz;
        }
    }
    ASSERT_GT(frequency, 0);
    // Half power of a Butterworth edge is at its corner; the other edge of MID, a decade away,
    // moves it by less than a pixel.
    EXPECT_NEAR(frequency,
                c.output == Output::High  ? 3000
                : c.output == Output::Low ? 300
                                          : frequency,
                1e-3);
    for (int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const Picture& picture = PictureAt(scale);
        const double x = picture.level.X(frequency);
        const double y = picture.level.Y(-10 * std::log10(2.0), -60, 6);
        const QRgb colour = ColourOf(c.output);
        if (c.risingEdge) {
            const double radius = 2.5 * scale;
            for (int row = static_cast<int>(y - radius); row <= static_cast<int>(y + radius);
                 ++row) {
                for (int column = static_cast<int>(x - radius);
                     column <= static_cast<int>(x + radius); ++column) {
                    if (std::hypot(column + 0.5 - x, row + 0.5 - y) <= radius) {
                        EXPECT_TRUE(
                            ColourNear(picture.image.pixel(column, row), colour, TraceTolerance))
                            << "pixel " << column << ", " << row << " not in the dot";
                    }
                }
            }
        } else {
            // Straight above, below, left and right of the point, one ring radius out.
            const double radius = 7.0 * scale;
            for (const auto& [dx, dy] : {std::pair{0, -1}, {0, 1}, {-1, 0}, {1, 0}}) {
                bool found = false;
                for (int step = -scale; step <= scale && !found; ++step) {
                    const int column = static_cast<int>(x + dx * (radius + step));
                    const int row = static_cast<int>(y + dy * (radius + step));
                    found = ColourNear(picture.image.pixel(column, row), colour, TraceTolerance);
                }
                EXPECT_TRUE(found) << "no ring at direction " << dx << ", " << dy;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(IdealCrossover, HalfPowerMarks, testing::ValuesIn(MarkerCases),
                         CaseName<MarkerCase>);

struct OutputCase {
    std::string_view name;
    Output output;
};

const OutputCase Outputs[] = {
    {"high", Output::High}, {"mid", Output::Mid}, {"low", Output::Low}, {"sum", Output::Sum}};

class PhaseWraps : public testing::TestWithParam<OutputCase> {};

// Every phase of the design wraps at least once between 10 Hz and 100 kHz. A line joining the
// two sides of a wrap crosses the whole panel within the few columns between two points of the
// sweep, while the steepest stretch of a trace covers a few dozen rows there.
TEST_P(PhaseWraps, DrawNoLineAcrossThePanel) {
    const Output output = GetParam().output;
    const Picture& picture = PictureAt(1);
    const DrawnFrame& frame = picture.phase;
    const int first = static_cast<int>(frame.left) + 1;
    const int last = static_cast<int>(frame.right) - 1;
    std::vector<std::vector<int>> rowsOfColumn;
    for (int column = first; column <= last; ++column) {
        rowsOfColumn.push_back(RowsOfColour(picture.image, column, ColourOf(output),
                                            static_cast<int>(frame.top) + 1,
                                            static_cast<int>(frame.bottom) - 1, TraceTolerance));
    }
    constexpr std::size_t Window = 12; // columns: two steps of the 201-point sweep
    std::size_t most = 0;
    std::size_t total = 0;
    for (std::size_t start = 0; start + Window <= rowsOfColumn.size(); ++start) {
        std::set<int> rows;
        for (std::size_t i = start; i < start + Window; ++i) {
            rows.insert(rowsOfColumn[i].begin(), rowsOfColumn[i].end());
        }
        most = std::max(most, rows.size());
        total += rowsOfColumn[start].size();
    }
    EXPECT_GT(total, static_cast<std::size_t>(last - first) / 2) << "trace not drawn";
    EXPECT_LT(most, static_cast<std::size_t>((frame.bottom - frame.top) / 4));
}

INSTANTIATE_TEST_SUITE_P(IdealCrossover, PhaseWraps, testing::ValuesIn(Outputs),
                         CaseName<OutputCase>);

// One output's trace alone, far outside both axes: levels up to +40 dB and down to -200 dB,
// phases unwrapped over several turns.
plot::PlotData OutOfRange(Output output) {
    plot::PlotData data;
    std::vector<plot::ResponsePoint> points;
    const std::vector<double> frequencies = LogSpaced(201);
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        points.push_back({frequencies[i], i % 2 == 0 ? 40.0 : -200.0, -1000 + 10.0 * i});
    }
    data.curves.push_back({output, points, {}, {}});
    return data;
}

class ClippedTraces : public testing::TestWithParam<OutputCase> {};

TEST_P(ClippedTraces, StayInsideTheirPanels) {
    const plot::PlotData data = OutOfRange(GetParam().output);
    const auto bytes = plot::RenderPlot(data, {}, plot::ImageFormat::Png);
    ASSERT_TRUE(bytes) << bytes.error();
    const QImage image = QImage::fromData(*bytes, "PNG");
    const plot::PlotLayout layout =
        plot::LayOut(QSizeF(1200, 800), data.levelDb, plot::PhaseRangeOf(data));
    const auto level = FindFrame(image, layout.level.frame, 1);
    const auto phase = FindFrame(image, layout.phase.frame, 1);
    ASSERT_TRUE(level && phase);
    const QRgb colour = ColourOf(GetParam().output);
    int outside = 0;
    int inside = 0;
    for (int column = 0; column < image.width(); ++column) {
        // The gap between the panels and the margin right of them hold nothing drawn in colour.
        const bool rightMargin = column > level->right + 2;
        for (int row = static_cast<int>(level->top) + 1; row < phase->bottom; ++row) {
            const bool gap = row > level->bottom + 2 && row < phase->top - 2;
            const bool inPanel = !rightMargin && column > level->left + 1 &&
                                 ((row > level->top && row < level->bottom) ||
                                  (row > phase->top && row < phase->bottom));
            if (ColourNear(image.pixel(column, row), colour, TraceTolerance)) {
                outside += (gap || rightMargin) ? 1 : 0;
                inside += inPanel ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 1000) << "the traces were not drawn at all";
}

INSTANTIATE_TEST_SUITE_P(OutOfRange, ClippedTraces, testing::ValuesIn(Outputs),
                         CaseName<OutputCase>);

// HIGH's band alone, its corner 5 % either way, without the trace.
struct BandCase {
    std::string_view name;
    double frequencyHz; // off the grid lines
};

const BandCase BandCases[] = {{"steep_1500", 1500}, {"steep_2500", 2500}, {"deep_1300", 1300}};

class BandPixels : public testing::TestWithParam<BandCase> {};

// Inside the band the white ground takes a tint of the output's blue, outside it stays white or
// grid grey, whose channels are equal.
TEST_P(BandPixels, ShadeTheRowsBetweenTheBounds) {
    plot::PlotData data = Design.Picture();
    AddCornerSpread(data, Design, 0.05);
    data.markers.clear();
    std::erase_if(data.curves, [](const plot::Curve& c) { return c.output != Output::High; });
    data.curves.front().points.clear();
    const auto bytes = plot::RenderPlot(data, {}, plot::ImageFormat::Png);
    ASSERT_TRUE(bytes) << bytes.error();
    const QImage image = QImage::fromData(*bytes, "PNG");
    const plot::PlotLayout layout =
        plot::LayOut(QSizeF(1200, 800), data.levelDb, plot::PhaseRangeOf(data));
    const auto frame = FindFrame(image, layout.level.frame, 1);
    ASSERT_TRUE(frame);

    const int column = static_cast<int>(frame->X(GetParam().frequencyHz));
    const double f = frame->FrequencyAt(column + 0.5);
    // The band's bounds at the column, from the same sixteen corner combinations.
    const IdealCrossover& design = Design;
    double lowest = design.LevelDb(Output::High, f);
    double highest = lowest;
    for (double high : {3000 * 0.95, 3000 * 1.05}) {
        const double level = IdealCrossover({300, 300, 3000, high}).LevelDb(Output::High, f);
        lowest = std::min(lowest, level);
        highest = std::max(highest, level);
    }
    const double top = frame->Y(highest, -60, 6);
    const double bottom = frame->Y(lowest, -60, 6);
    ASSERT_GT(bottom - top, 6) << "band too narrow to test here";
    const auto tint = [&](int row) {
        const QRgb pixel = image.pixel(column, row);
        return qBlue(pixel) - qRed(pixel);
    };
    for (int row = static_cast<int>(top + 2); row <= static_cast<int>(bottom - 2); ++row) {
        EXPECT_GT(tint(row), 25) << "row " << row << " inside";
    }
    for (int row : {static_cast<int>(top - 3), static_cast<int>(bottom + 3)}) {
        EXPECT_LT(tint(row), 10) << "row " << row << " outside";
    }
}

INSTANTIATE_TEST_SUITE_P(CornerSpread, BandPixels, testing::ValuesIn(BandCases),
                         CaseName<BandCase>);

} // namespace
} // namespace crossover::test_support
