// Reads the SVG of a picture back with Qt's XML reader: well-formed, one named path per trace
// and band of each panel, every trace point inside its panel, and the labels a reader needs.

#include "plot/OutputStyle.h"
#include "plot/PlotFile.h"
#include "plot/PlotLayout.h"
#include "plot/PlotPainter.h"
#include "tests/plot/IdealCrossover.h"
#include "tests/support/CaseName.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <string_view>

namespace crossover::test_support {
namespace {

using plot::Output;
using test_support::PrintTo;

// Plain corners here, not a finished design: each test builds its own IdealCrossover from them.
const Corners Ordinary{300, 300, 3000, 3000};

struct SvgContents {
    std::map<QString, QString> pathData; // by id
    int unnamedPaths = 0;
    QStringList texts;
    QStringList fontFamilies;
};

// Walks the document once, element by element. Problems are recorded as non-fatal failures and
// whatever was read is still returned, so a caller's own checks run on partial contents after an
// error.
SvgContents Read(const QByteArray& svg) {
    SvgContents contents;
    QXmlStreamReader reader(svg);
    // atEnd() is also true after a parse error, so malformed input ends the loop and is reported
    // below it.
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement()) {
            continue;
        }
        const auto attributes = reader.attributes();
        if (reader.name() == u"path") {
            const QString id = attributes.value(QStringLiteral("id")).toString();
            // A missing id attribute reads as an empty string, so such a path is counted here and
            // not stored under an empty key.
            if (id.isEmpty()) {
                ++contents.unnamedPaths;
            } else {
                // A map would silently swallow a repeated id, so the repeat is reported before the
                // later path replaces the earlier one.
                EXPECT_FALSE(contents.pathData.contains(id)) << "two paths " << id.toStdString();
                contents.pathData[id] = attributes.value(QStringLiteral("d")).toString();
            }
        } else if (reader.name() == u"text") {
            contents.fontFamilies.append(
                attributes.value(QStringLiteral("font-family")).toString());
            // Reads on to the closing tag. By default a child element inside the text is an error,
            // which then shows up in the check after the loop.
            contents.texts.append(reader.readElementText().trimmed());
        }
    }
    EXPECT_FALSE(reader.hasError())
        << reader.errorString().toStdString() << " at line " << reader.lineNumber();
    return contents;
}

// Renders at the default size, which the layout in SvgTraces and the check in SvgSize take to be
// 1200 by 800. A failed render returns empty bytes after a non-fatal failure, since gtest's fatal
// assertions need a function returning void.
QByteArray Svg(const plot::PlotData& data) {
    const auto bytes = plot::RenderPlot(data, {}, plot::ImageFormat::Svg);
    if (!bytes) {
        ADD_FAILURE() << bytes.error();
        return {};
    }
    return *bytes;
}

// The points of a path's "M x,y L x,y ..." data, one list per subpath.
std::vector<std::vector<QPointF>> Subpaths(const QString& d) {
    std::vector<std::vector<QPointF>> subpaths;
    // Only M and L commands are matched; any other command in the data is skipped. The e and the
    // minus sign in the number pattern let a value such as 1e-05 through.
    static const QRegularExpression Command(QStringLiteral("([ML])\\s*([-0-9.e]+),([-0-9.e]+)"));
    for (const auto& match : Command.globalMatch(d)) {
        if (match.captured(1) == u"M") {
            subpaths.emplace_back();
        }
        // back() relies on the first match being an M, which opens the first list.
        subpaths.back().emplace_back(match.captured(2).toDouble(), match.captured(3).toDouble());
    }
    return subpaths;
}

// How many stretches of the sweep lie inside the range: each is one subpath of the trace.
int StretchesInside(const std::vector<plot::ResponsePoint>& sweep, bool level, plot::Range range) {
    int stretches = 0;
    // Starting from false makes a sweep that begins inside the range count its first stretch.
    bool wasInside = false;
    double previous = 0;
    for (std::size_t i = 0; i < sweep.size(); ++i) {
        const double value = level ? sweep[i].levelDb : sweep[i].phaseDeg;
        // Both bounds belong to the range. Only the sweep's points are judged, so a line that
        // crosses the panel between two outside points adds nothing to the count.
        const bool inside = value >= range.low && value <= range.high;
        // A wrapped phase starts a new stretch where it jumps by more than half a turn.
        const bool wraps = !level && i > 0 && std::abs(value - previous) > 180;
        // Phases 170, 178, -175, -160 in a range of -180 to 180 give two stretches: one opens at
        // 170, and the jump of 353 degrees to -175 opens another although both points are inside.
        // Levels -70, -50, -10, -65, -40 in -60 to 6 also give two, opened at -50 and -40.
        if (inside && (!wasInside || wraps)) {
            ++stretches;
        }
        wasInside = inside;
        previous = value;
    }
    return stretches;
}

struct ContentCase {
    std::string_view name;
    bool ideal;
    bool band;
};

const ContentCase ContentCases[] = {
    {"curves", false, false},
    {"with_ideal", true, false},
    {"with_band", false, true},
    {"with_both", true, true},
};

plot::PlotData PictureFor(const ContentCase& c) {
    // The drawn curves have corners two or three percent off the nominal ones, so they do not
    // coincide with the ideal curves, which use the nominal corners.
    plot::PlotData data = IdealCrossover({306, 294, 3060, 2910}).Picture();
    const plot::PlotData ideal = IdealCrossover(Ordinary).Picture();
    // The flag sits in the loop condition, so without an ideal the loop body never runs.
    for (std::size_t i = 0; i < data.curves.size() && c.ideal; ++i) {
        data.curves[i].ideal = ideal.curves[i].points;
    }
    if (c.band) {
        AddCornerSpread(data, IdealCrossover(Ordinary), 0.05);
    }
    return data;
}

class SvgPaths : public testing::TestWithParam<ContentCase> {};

// Four outputs in two panels make 8 names; an ideal and a band each add 8 more, up to 24.
TEST_P(SvgPaths, NameOnePathPerTraceAndBand) {
    const ContentCase& c = GetParam();
    const SvgContents svg = Read(Svg(PictureFor(c)));
    std::set<QString> expected;
    for (Output output : {Output::High, Output::Mid, Output::Low, Output::Sum}) {
        const QString stem = QString::fromLatin1(plot::StyleOf(output).idStem);
        for (const char* panel : {"level", "phase"}) {
            const QString name = QString::fromLatin1(panel) + u'-' + stem;
            expected.insert(name);
            if (c.ideal) {
                expected.insert(QStringLiteral("ideal-") + name);
            }
            if (c.band) {
                expected.insert(QStringLiteral("band-") + name);
            }
        }
    }
    std::set<QString> found;
    for (const auto& [id, d] : svg.pathData) {
        found.insert(id);
    }
    // Comparing whole sets catches a path too many as well as one missing.
    EXPECT_EQ(found, expected);
    // Anything else in the picture that were written as a path without an id would fail here.
    EXPECT_EQ(svg.unnamedPaths, 0);
}

INSTANTIATE_TEST_SUITE_P(Svg, SvgPaths, testing::ValuesIn(ContentCases), CaseName<ContentCase>);

struct OutputCase {
    std::string_view name;
    Output output;
};

const OutputCase Outputs[] = {
    {"high", Output::High}, {"mid", Output::Mid}, {"low", Output::Low}, {"sum", Output::Sum}};

class SvgTraces : public testing::TestWithParam<OutputCase> {};

// The SVG format ignores a painter's clipping, so the traces must be cut at the frames before
// they are written; and a wrapped phase is broken where it wraps.
TEST_P(SvgTraces, BreakWhereTheyLeaveThePanelOrWrapAndStayInside) {
    const Output output = GetParam().output;
    const IdealCrossover design(Ordinary);
    const plot::PlotData data = design.Picture();
    const SvgContents svg = Read(Svg(data));
    const plot::PlotLayout layout =
        plot::LayOut(QSizeF(1200, 800), data.levelDb, plot::PhaseRangeOf(data));
    const QString stem = QString::fromLatin1(plot::StyleOf(output).idStem);
    // Must have as many points as the sweep Picture() draws by default, or the counted stretches
    // would belong to a different trace.
    const auto sweep = Sweep(design, output, 201);
    for (const bool level : {true, false}) {
        SCOPED_TRACE(level ? "level" : "phase");
        const QString id = QString::fromLatin1(level ? "level-" : "phase-") + stem;
        // Fatal, because at() on a missing id would throw.
        ASSERT_TRUE(svg.pathData.contains(id));
        const auto subpaths = Subpaths(svg.pathData.at(id));
        // One subpath is expected for each stretch, so a trace that leaves the panel and returns,
        // or wraps, must start again with an M.
        EXPECT_EQ(static_cast<int>(subpaths.size()),
                  StretchesInside(sweep, level, level ? data.levelDb : plot::Range{-180, 180}));
        const QRectF frame = (level ? layout.level : layout.phase).frame;
        for (const auto& subpath : subpaths) {
            for (const QPointF& point : subpath) {
                // Points cut at the frame lie on its very edge, so the margin absorbs rounding.
                // The coordinates are compared as written, with no transform applied, so the paths
                // must be in picture coordinates.
                EXPECT_TRUE(point.x() >= frame.left() - 1e-6 && point.x() <= frame.right() + 1e-6 &&
                            point.y() >= frame.top() - 1e-6 && point.y() <= frame.bottom() + 1e-6)
                    << point.x() << ", " << point.y();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Svg, SvgTraces, testing::ValuesIn(Outputs), CaseName<OutputCase>);

struct PhaseRangeCase {
    std::string_view name;
    std::optional<plot::Range> fixed;
    std::vector<double> phases; // of one trace
    plot::Range expected;
};

// Without a fixed range the bounds go outwards to multiples of 45 degrees. Phases from -100 to 30
// give -135 to 45, and -530 to 10 gives -540 to 45. Phases already on a step stay there, unless
// low and high would coincide.
const PhaseRangeCase PhaseRangeCases[] = {
    {"fixed_kept", plot::Range{-90, 90}, {-300, 300}, {-90, 90}},
    {"spans_the_data_in_eighths_of_a_turn", std::nullopt, {-100, 30, -20}, {-135, 45}},
    {"unwrapped_over_turns", std::nullopt, {10, -400, -530}, {-540, 45}},
    {"on_a_step_already", std::nullopt, {-90, 0, 90}, {-90, 90}},
    {"flat_gets_a_step_either_side", std::nullopt, {0, 0}, {-45, 45}},
    {"no_phases", std::nullopt, {}, {-180, 180}},
};

class PhaseRange : public testing::TestWithParam<PhaseRangeCase> {};

TEST_P(PhaseRange, IsFixedOrSpansThePhases) {
    const PhaseRangeCase& c = GetParam();
    plot::PlotData data;
    // An empty optional leaves the range to be found from the curve's phases.
    data.phaseDeg = c.fixed;
    plot::Curve curve{Output::Mid, {}, {}, {}};
    for (double phase : c.phases) {
        // The frequency and level are fillers; only the phase differs between points.
        curve.points.push_back({1000, 0, phase});
    }
    data.curves.push_back(curve);
    const plot::Range range = plot::PhaseRangeOf(data);
    // Exact comparison works because small multiples of 45 have no rounding error in a double.
    EXPECT_EQ(range.low, c.expected.low);
    EXPECT_EQ(range.high, c.expected.high);
}

INSTANTIATE_TEST_SUITE_P(Axis, PhaseRange, testing::ValuesIn(PhaseRangeCases),
                         CaseName<PhaseRangeCase>);

TEST(SvgText, LabelsTheTicksAndTheHalfPowerFrequenciesInTheInstalledTypeface) {
    const SvgContents svg = Read(Svg(IdealCrossover(Ordinary).Picture()));
    for (const char* label : {"10", "20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k",
                              "50k", "100k", "3.00 kHz", "300 Hz"}) {
        EXPECT_TRUE(svg.texts.contains(QString::fromLatin1(label))) << label;
    }
    // Without this check the loop below would pass on a picture with no text at all.
    ASSERT_FALSE(svg.fontFamilies.isEmpty());
    for (const QString& family : svg.fontFamilies) {
        EXPECT_EQ(family, u"DejaVu Sans");
    }
}

TEST(SvgText, TitleWithMarkupCharactersStaysWellFormed) {
    plot::PlotData data = IdealCrossover(Ordinary).Picture();
    // The ampersand and the angle bracket must be escaped in the file. The reader turns the
    // escapes back, so the text is compared with the title as it was given.
    data.title = "LOW & MID <300 Hz> \"as wired\"";
    const SvgContents svg = Read(Svg(data));
    EXPECT_TRUE(svg.texts.contains(QString::fromStdString(data.title)));
}

TEST(SvgSize, IsThePictureSizeInCssPixels) {
    QXmlStreamReader reader(Svg(IdealCrossover(Ordinary).Picture()));
    ASSERT_TRUE(reader.readNextStartElement());
    ASSERT_EQ(reader.name(), u"svg");
    // 1200 by 800 pixels at 96 to the inch.
    EXPECT_EQ(reader.attributes().value(QStringLiteral("width")), u"317.5mm");
    // One user unit per pixel is what lets SvgTraces compare path coordinates directly with the
    // layout's frames.
    EXPECT_EQ(reader.attributes().value(QStringLiteral("viewBox")), u"0 0 1200 800");
}

} // namespace
} // namespace crossover::test_support
