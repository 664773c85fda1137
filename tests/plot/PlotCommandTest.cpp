// The plot command run in-process on the program's command line: its curves and -3 dB marks lie
// where the layout maps the nodal analysis's values, its SVG names every curve once, the
// tolerance band tints the ground around a curve, and a command line it cannot carry out gives
// one line, status 2 and no file.

#include "design/PlotCommand.h"

#include "circuit/CrossoverAnalysis.h"
#include "circuit/DesignFigures.h"
#include "design/DesignOptions.h"
#include "design/RunDesign.h"
#include "parts/SectionFit.h"
#include "plot/OutputStyle.h"
#include "plot/PlotLayout.h"
#include "tests/plot/ImagePixels.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScratchFolder.h"

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <numbers>
#include <sstream>
#include <string_view>

namespace crossover::test_support {
namespace {

using circuit::Output;
using test_support::PrintTo;

// Each test runs the plot command through RunPlot and judges what it leaves behind: its exit
// status, its two streams and the file. For pixel checks, Draw reads the PNG back and finds the
// panel frames in it. The tests then compute a value with the nodal analysis, map it through the
// found frame and look for the trace's colour near that place. PictureOf keeps the drawn pictures
// for the whole process under the design's name, so two different designs must not share a name.
// The SVG tests parse the file as XML, and the refusals compare messages and check that the
// scratch folder stays empty.
constexpr int TraceTolerance = 40; // as the renderer's own pixel tests
// In pixel rows: how far the middle of a drawn trace may lie from the computed row.
constexpr double RowSlack = 2;
const circuit::SectionFrequencies Corners{3000, 300, 3000, 300};
// For the tests that take no Design. Those that do spell out their own corners in
// Design::Arguments.
const std::vector<std::string> CornerArguments{"--high",    "3k", "--mid-high", "300",
                                               "--mid-low", "3k", "--low",      "300"};

// The two streams are kept apart, so that a test can tell a message on the error stream from one
// on the output stream.
struct Outcome {
    int status;
    std::string out, err;
};

// Puts the program's name and the subcommand in front, so a caller passes only what follows
// "plot". Nothing reaches the real standard streams, since the command writes to the two string
// streams handed to it.
Outcome RunPlot(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{"virir-design", "plot"};
    for (const std::string& a : arguments) {
        // The pointers borrow the caller's strings, which outlive the run. The vector of pointers
        // may grow freely, as only the strings must stay where they are.
        argv.push_back(a.c_str());
    }
    std::ostringstream out, err;
    const design::AddCommand plot[] = {design::AddPlotCommand};
    const int status =
        design::RunDesign(static_cast<int>(argv.size()), argv.data(), {out, err}, plot);
    return {status, out.str(), err.str()};
}

// Takes the head by value, so that shared lists such as CornerArguments stay unchanged. Calls nest
// to append several groups in order.
std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The circuit a case draws, as the nodal analysis sees it.
struct Design {
    // Also the key under which PictureOf keeps the picture, so it has to be unique among the
    // designs.
    std::string_view name;
    bool standard = false;
    circuit::Polarities polarities{};
    circuit::SectionFrequencies corners = Corners;

    // Fitted with room for the mid-high's level, so that the fit warns of no part leaving its
    // range and the command prints nothing.
    circuit::PartValues Values() const {
        parts::FitOptions fit;
        // Has to agree with the --r-range of 1k-1M in Arguments. With another range the fit here
        // could choose other parts than the command does, and the expected values would belong to
        // a different circuit.
        fit.resistorRange = {1e3, 1e6};
        return standard ? parts::FitCrossover(corners, fit)->values
                        : circuit::NominalValues(corners, circuit::ValuePrecision::Displayed);
    }
    // Spells the design as the command line that draws it. Values and Arguments describe the same
    // circuit in two ways, so a new field that changes the circuit has to enter both.
    std::vector<std::string> Arguments() const {
        std::vector<std::string> arguments;
        // One index reads both arrays, so the corners must stand in the order of SectionOptions.
        for (std::size_t s = 0; s < corners.size(); ++s) {
            arguments.push_back(std::string(design::SectionOptions[s]));
            arguments.push_back(std::to_string(corners[s]));
        }
        if (standard) {
            arguments.insert(arguments.end(), {"--standard", "--r-range", "1k-1M"});
        }
        // Only reversed outputs are named, each with a --reverse of its own; a design with default
        // polarities adds nothing here.
        for (const Output output : circuit::Outputs) {
            if (polarities.of[static_cast<std::size_t>(output)] == circuit::Polarity::Reversed) {
                arguments.insert(arguments.end(), {"--reverse", std::string(NameOf(output))});
            }
        }
        return arguments;
    }
};

// The frames are those found in the pixels, not those of the layout, so a value maps to the place
// where the panel was really drawn.
struct Picture {
    QImage image;
    DrawnFrame level;
    DrawnFrame phase;
};

// The picture of the design as the command writes it, read back from its PNG.
Picture Draw(const Design& design, const std::vector<std::string>& more = {}) {
    ScratchFolder folder;
    const std::string file = (folder.Path() / "plot.png").string();
    const Outcome outcome = RunPlot(With(With(design.Arguments(), {"-o", file}), more));
    // EXPECT and not ASSERT, because ASSERT can leave only a function that returns void. After a
    // failure here the rest still runs and the caller gets whatever picture could be read.
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The command has to be silent on success: even a warning fails the test. That is why Values
    // and Arguments widen the resistor range for a standard design.
    EXPECT_EQ(outcome.out + outcome.err, "");
    Picture picture;
    // QImage loads the whole file here, so the picture does not depend on the scratch folder after
    // the return.
    picture.image = QImage(QString::fromStdString(file), "PNG");
    EXPECT_EQ(picture.image.size(), QSize(1200, 800));
    // The axes of a crossover whose sum stays within the usual level range.
    const plot::PlotLayout layout = plot::LayOut(QSizeF(1200, 800), {-60, 6}, {-180, 180});
    // The layout says where a frame is expected, and the search confirms it in the image. The axis
    // ranges given to the layout are the ones the tests pass to Y again: -60 to 6 dB and -180 to
    // 180 degrees. They must change together.
    const auto level = FindFrame(picture.image, layout.level.frame, 1);
    const auto phase = FindFrame(picture.image, layout.phase.frame, 1);
    EXPECT_TRUE(level && phase) << "no panel frame where the layout puts it";
    if (level && phase) {
        picture.level = *level;
        picture.phase = *phase;
    }
    return picture;
}

// Each design drawn once.
const Picture& PictureOf(const Design& design) {
    // The key is the name alone, so extra options would not be told apart; tests that need them
    // call Draw directly. The names are string literals and outlive the map, and a std::map never
    // moves its elements, so the returned references stay valid while more pictures are added.
    static std::map<std::string_view, Picture> drawn;
    // Asked first because the arguments of emplace are evaluated in any case: without this check
    // the command would run again for every test.
    if (!drawn.contains(design.name)) {
        drawn.emplace(design.name, Draw(design));
    }
    return drawn.at(design.name);
}

// The order matters. ColourOf casts a Trace to plot::Output, ValueOf uses it as an index into the
// analysis's outputs, and the mark test casts a circuit::Output to it. Sum is handled apart in
// ValueOf, before any indexing.
enum class Trace { High, Mid, Low, Sum };
enum class Quantity { Level, Phase };

// The polarities enter the sum only; a single output comes back as if not reversed. The cases with
// a reversed output therefore look at the sum. The single-pole op-amp is what the command uses
// when no --opamp is given, as the first title in SvgCases shows.
circuit::Complex ValueOf(const Design& design, Trace trace, double frequency) {
    const circuit::OutputResponse r =
        circuit::CrossoverAnalysis(design.Values(), circuit::OpAmpModel::SinglePole).At(frequency);
    return trace == Trace::Sum ? circuit::SumOf(r, design.polarities)
                               : r.outputs[static_cast<std::size_t>(trace)];
}

QRgb ColourOf(Trace trace) {
    return plot::StyleOf(static_cast<plot::Output>(trace)).colour;
}

struct TraceCase {
    std::string_view name;
    Design design;
    Trace trace;
    Quantity quantity;
    double frequencyHz; // where no trace drawn later covers this one
};

// Objects at namespace scope are initialised in the order they are defined in the file. These
// designs therefore stand below Corners, their default, and above the case tables, which copy
// them.
const Design Ideal{.name = "ideal"};
const Design Standard{.name = "standard", .standard = true};
const Design MidReversed{.name = "mid_reversed",
                         .polarities = circuit::Polarities::Reversing(Output::Mid)};
// HIGH's -3 dB point, lowered by the op-amps' falling gain, lies just below MID's upper one,
// where MID's label would go.
const Design Widest{.name = "widest", .corners = {20'000, 20, 20'000, 20}};

const TraceCase TraceCases[] = {
    {"high_level_1k", Ideal, Trace::High, Quantity::Level, 1000},
    {"high_level_2k", Ideal, Trace::High, Quantity::Level, 2000},
    {"mid_level_100", Ideal, Trace::Mid, Quantity::Level, 100},
    {"mid_level_10k", Ideal, Trace::Mid, Quantity::Level, 10'000},
    {"low_level_700", Ideal, Trace::Low, Quantity::Level, 700},
    {"sum_level_20", Ideal, Trace::Sum, Quantity::Level, 20},
    {"sum_level_340", Ideal, Trace::Sum, Quantity::Level, 340},
    {"high_phase_1k", Ideal, Trace::High, Quantity::Phase, 1000},
    {"mid_phase_100", Ideal, Trace::Mid, Quantity::Phase, 100},
    {"sum_phase_600", Ideal, Trace::Sum, Quantity::Phase, 600},
    {"standard_high_level_1500", Standard, Trace::High, Quantity::Level, 1500},
    {"standard_mid_level_60", Standard, Trace::Mid, Quantity::Level, 60},
    {"reversed_mid_sum_level_300", MidReversed, Trace::Sum, Quantity::Level, 300},
    {"reversed_mid_sum_phase_1k", MidReversed, Trace::Sum, Quantity::Phase, 1000},
};

class CommandTrace : public testing::TestWithParam<TraceCase> {};

// Goes from the wanted frequency to a pixel column, back to the frequency of that column, through
// the analysis to a row, and compares that row with the trace found in the column.
TEST_P(CommandTrace, LiesOnTheRowOfTheNodalAnalysis) {
    const TraceCase& c = GetParam();
    const Picture& picture = PictureOf(c.design);
    const bool level = c.quantity == Quantity::Level;
    const DrawnFrame& frame = level ? picture.level : picture.phase;
    const int column = static_cast<int>(frame.X(c.frequencyHz));
    // Evaluated at the middle of the column, not at the case's own frequency, which may lie
    // anywhere in the pixel. On a steep slope that fraction of a column would shift the expected
    // row.
    const circuit::Complex value = ValueOf(c.design, c.trace, frame.FrequencyAt(column + 0.5));
    // A magnitude of 0.5 gives 20 * log10(0.5) = -6.02 dB; an argument of pi / 2 gives 90 degrees.
    const double expected = level ? frame.Y(20 * std::log10(std::abs(value)), -60, 6)
                                  : frame.Y(std::arg(value) * 180 / std::numbers::pi, -180, 180);
    // The search keeps one row away from the top and bottom edges, so that the frame's own lines
    // stay out of it.
    const auto rows =
        RowsOfColour(picture.image, column, ColourOf(c.trace), static_cast<int>(frame.top) + 1,
                     static_cast<int>(frame.bottom) - 1, TraceTolerance);
    // A column can hold more than one run of the colour, so the run nearest to the expected row is
    // the one compared.
    const auto drawn = NearestRunMiddle(rows, expected);
    // Must stop the test, since the next line reads the optional.
    ASSERT_TRUE(drawn) << "no pixel of the trace's colour in column " << column;
    EXPECT_NEAR(*drawn, expected, RowSlack);
}

INSTANTIATE_TEST_SUITE_P(PlotCommand, CommandTrace, testing::ValuesIn(TraceCases),
                         CaseName<TraceCase>);

struct MarkCase {
    std::string_view name;
    Design design;
    Output output;
    bool lowerEdge; // the edge below the pass band, a high-pass: drawn as a dot, else a ring
};

// HIGH is checked at its lower edge, LOW at its upper edge and MID at both. The widest design is
// there for the two edges that fall close together near 20 kHz.
const MarkCase MarkCases[] = {
    {"high", Ideal, Output::High, true},         {"mid_lower", Ideal, Output::Mid, true},
    {"mid_upper", Ideal, Output::Mid, false},    {"low", Ideal, Output::Low, false},
    {"widest_high", Widest, Output::High, true}, {"widest_mid_upper", Widest, Output::Mid, false},
};

class CommandMark : public testing::TestWithParam<MarkCase> {};

// Each mark sits at the -3 dB frequency that the nodal analysis's figures give, on the level
// the analysis has there. A dot is filled, wider than the trace; a ring shows all round.
TEST_P(CommandMark, SitsAtTheHalfPowerPointOfTheNodalAnalysis) {
    const MarkCase& c = GetParam();
    const circuit::CrossoverAnalysis analysis(c.design.Values(), circuit::OpAmpModel::SinglePole);
    const circuit::OutputFigures figures =
        circuit::FiguresOf(analysis, c.design.corners).outputs[static_cast<std::size_t>(c.output)];
    const std::optional<double> corner =
        c.lowerEdge ? figures.lowerCornerHz : figures.upperCornerHz;
    // Must stop the test when the figures hold no such corner, because everything below reads it.
    ASSERT_TRUE(corner);
    const Picture& picture = PictureOf(c.design);
    const double x = picture.level.X(*corner);
    // The level comes from the analysis at the corner and is not assumed to be -3 dB: the
    // half-power point is relative to the pass band, which need not lie at 0 dB.
    const double y = picture.level.Y(circuit::LevelDb(analysis.At(*corner)[c.output]), -60, 6);
    const QRgb colour = ColourOf(static_cast<Trace>(c.output));
    if (c.lowerEdge) {
        constexpr double Radius = 2.5;
        for (int row = static_cast<int>(y - Radius); row <= static_cast<int>(y + Radius); ++row) {
            for (int column = static_cast<int>(x - Radius); column <= static_cast<int>(x + Radius);
                 ++column) {
                // The loops cover a square and this keeps the pixels whose centres lie in the
                // circle. With x at 100.2 the columns run from 97 to 102: the centre 97.5 is 2.7
                // away and is passed over, while 98.5 is 1.7 away and counts if its row is near
                // enough.
                if (std::hypot(column + 0.5 - x, row + 0.5 - y) <= Radius) {
                    EXPECT_TRUE(
                        ColourNear(picture.image.pixel(column, row), colour, TraceTolerance))
                        << "pixel " << column << ", " << row << " not in the dot";
                }
            }
        }
    } else {
        constexpr double Radius = 7;
        // Looks straight up, down, left and right of the centre. All four must show the colour, so
        // an arc interrupted at one of them fails.
        for (const auto& [dx, dy] : {std::pair{0, -1}, {0, 1}, {-1, 0}, {1, 0}}) {
            bool found = false;
            // Accepts the ring at 6, 7 or 8 pixels from the centre, which leaves room for rounding
            // to whole pixels and for soft edges.
            for (int step = -1; step <= 1 && !found; ++step) {
                found = ColourNear(picture.image.pixel(static_cast<int>(x + dx * (Radius + step)),
                                                       static_cast<int>(y + dy * (Radius + step))),
                                   colour, TraceTolerance);
            }
            EXPECT_TRUE(found) << "no ring at direction " << dx << ", " << dy;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PlotCommand, CommandMark, testing::ValuesIn(MarkCases),
                         CaseName<MarkCase>);

// With --tolerance the rows just above and below HIGH's trace on its slope, where a capacitor
// 20 % off moves the level by dB, take the blue of HIGH's band; without it they are plain. After
// a gain stage, the trace and its band lie lower by the stage's gain.
struct ShadeCase {
    std::string_view name;
    std::vector<std::string> stages;
    // Stated by hand because ValueOf analyses the sections alone and knows nothing of the stages.
    // It must match the gain in the stage's arguments.
    double gainDb; // of the stages at the frequency looked at
};

const ShadeCase ShadeCases[] = {
    {"sections_alone", {}, 0},
    {"after_a_gain_stage", {"--gain", "high=-12"}, -12},
};

class CommandShade : public testing::TestWithParam<ShadeCase> {};

TEST_P(CommandShade, TintsTheToleranceBandAroundACurve) {
    const ShadeCase& c = GetParam();
    // Both pictures come from Draw with the same stages, so the band is all that sets them apart.
    // PictureOf would not do, as it ignores extra options.
    const Picture plain = Draw(Ideal, c.stages);
    const Picture banded =
        Draw(Ideal, With(c.stages, {"--tolerance", "--c-tol", "20", "--runs", "300"}));
    const DrawnFrame& frame = banded.level;
    // An octave below HIGH's 3 kHz corner, on the slope.
    const double frequency = 1500;
    const int column = static_cast<int>(frame.X(frequency));
    const circuit::Complex value = ValueOf(Ideal, Trace::High, frame.FrequencyAt(column + 0.5));
    const double row = frame.Y(20 * std::log10(std::abs(value)) + c.gainDb, -60, 6);
    // Blue minus red is 0 for white and every grey, so the ground and grey lines do not count as a
    // tint; a pale blue of 200, 220, 255 gives 55.
    const auto tint = [column](const Picture& p, int r) {
        const QRgb pixel = p.image.pixel(column, r);
        return qBlue(pixel) - qRed(pixel);
    };
    // Leaves out the rows next to the trace, whose own colour would tint the plain picture too. If
    // the trace lies at row 312.6, rows 307, 308, 316 and 317 are looked at.
    for (const int offset : {-5, -4, 4, 5}) {
        const int r = static_cast<int>(row) + offset;
        EXPECT_GT(tint(banded, r), 25) << "row " << r << " with the band";
        EXPECT_LT(tint(plain, r), 10) << "row " << r << " without it";
    }
}

INSTANTIATE_TEST_SUITE_P(PlotCommand, CommandShade, testing::ValuesIn(ShadeCases),
                         CaseName<ShadeCase>);

struct SvgCase {
    std::string_view name;
    std::vector<std::string> more;
    std::vector<std::string_view> kinds; // of the paths per trace and panel: "", "ideal", "band"
    std::string_view title;              // what the title says of the design
};

const SvgCase SvgCases[] = {
    {"ideal_values",
     {},
     {""},
     "high 3 kHz, mid-high 300 Hz, mid-low 3 kHz, low 300 Hz; op-amps single-pole"},
    {"standard_parts",
     {"--standard", "--opamp", "ideal"},
     {"", "ideal"},
     "; op-amps ideal; standard parts E12/E96"},
    {"tolerance_band",
     {"--tolerance", "--runs", "50", "--reverse", "low"},
     {"", "band"},
     "; low reversed"},
};

class CommandSvg : public testing::TestWithParam<SvgCase> {};

TEST_P(CommandSvg, IsWellFormedWithOnePathPerCurve) {
    const SvgCase& c = GetParam();
    ScratchFolder folder;
    // In capitals on purpose: the extension has to be recognised in either case.
    const std::string file = (folder.Path() / "plot.SVG").string();
    const Outcome outcome = RunPlot(With(With(CornerArguments, {"-o", file}), c.more));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    QFile svg(QString::fromStdString(file));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&svg);
    std::map<std::string, int> paths;
    std::string title;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (reader.name() == u"path") {
            // Only paths with an id count as curves; others in the drawing are passed over.
            const QString id = reader.attributes().value(QStringLiteral("id")).toString();
            if (!id.isEmpty()) {
                // Counted and not merely noted, so that a curve drawn twice under one id shows as
                // 2.
                ++paths[id.toStdString()];
            }
        } else if (reader.name() == u"title") {
            title = reader.readElementText().toStdString();
        }
    }
    // The case's text may stand anywhere in the title, so a case can give just the part its
    // options change.
    EXPECT_NE(title.find(c.title), std::string::npos) << title;
    // The reader also reports its end after an error, so the loop stops quietly on malformed XML.
    // Only this check tells that from a complete document.
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    std::map<std::string, int> expected;
    for (const std::string_view kind : c.kinds) {
        for (const char* panel : {"level", "phase"}) {
            for (const char* trace : {"high", "mid", "low", "sum"}) {
                // An empty kind gives "level-high", the kind "band" gives "band-level-high". Each
                // kind adds two panels times four traces, so a case with two kinds expects 16
                // paths.
                expected[(kind.empty() ? "" : std::string(kind) + '-') + panel + '-' + trace] = 1;
            }
        }
    }
    // Comparing whole maps catches a missing curve, an unexpected id and a repeated one alike.
    EXPECT_EQ(paths, expected);
}

INSTANTIATE_TEST_SUITE_P(PlotCommand, CommandSvg, testing::ValuesIn(SvgCases), CaseName<SvgCase>);

// --from and --to set the frequency axis: its labels are the 1, 2 and 5 times of each decade
// within the range, and no others.
std::vector<std::string> SvgTexts(const std::string& file) {
    QFile svg(QString::fromStdString(file));
    EXPECT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&svg);
    std::vector<std::string> texts;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"text") {
            // Trimmed, because the labels are compared as whole strings.
            texts.push_back(reader.readElementText().trimmed().toStdString());
        }
    }
    return texts;
}

TEST(PlotCommand, RangeSetsTheFrequencyAxis) {
    ScratchFolder folder;
    struct RangeCase {
        std::vector<std::string> range;
        std::vector<std::string> labels, absent;
    };
    // The first case gives no range and so checks the default axis, which reaches 10 and 100k but
    // not 1 or 1M. The absent labels are steps outside the range, and the ends of the given ranges
    // must be labelled themselves.
    const RangeCase cases[] = {
        {{}, {"10", "20", "50", "1k", "100k"}, {"1", "1M"}},
        {{"--from", "1k", "--to", "20k"}, {"1k", "2k", "5k", "10k", "20k"}, {"500", "50k"}},
        {{"--from", "1", "--to", "1M"}, {"1", "2", "5", "10", "500k", "1M"}, {"2M"}},
    };
    for (const RangeCase& c : cases) {
        const std::string file = (folder.Path() / "plot.svg").string();
        const Outcome outcome = RunPlot(With(With(CornerArguments, {"-o", file}), c.range));
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const std::vector<std::string> texts = SvgTexts(file);
        // Whole labels are compared, so "10" on the axis does not count as the "1" that must be
        // absent.
        const auto has = [&texts](const std::string& label) {
            return std::find(texts.begin(), texts.end(), label) != texts.end();
        };
        for (const std::string& label : c.labels) {
            EXPECT_TRUE(has(label)) << label << " missing with " << testing::PrintToString(c.range);
        }
        for (const std::string& label : c.absent) {
            EXPECT_FALSE(has(label)) << label << " drawn with " << testing::PrintToString(c.range);
        }
    }
}

struct RefusedCase {
    std::string_view name;
    std::vector<std::string> arguments; // after the corners; "@" stands for the scratch folder
    std::string_view message; // the one line after "virir-design: ", or a part of it after "..."
};

// Some cases pin down which fault is reported. A width too large for an int is out of range, not
// malformed. An --r-tol of -1 is refused for the missing --tolerance when that is left out, and
// for its value when it is given. The height's limit shrinks with the scale: 8000 / 4 = 2000, so
// 2001 is the first height refused at scale 4.
const RefusedCase RefusedCases[] = {
    // The file's own faults, worded where the file is written.
    {"jpeg", {"-o", "@/plot.jpg"}, "...must end in .svg or .png"},
    {"no_extension", {"-o", "@/plot"}, "...must end in .svg or .png"},
    {"missing_folder", {"-o", "@/missing/plot.png"}, "...cannot write"},
    // The command line's, word for word.
    {"no_output", {}, "--output is required"},
    {"zero_width",
     {"-o", "@/plot.png", "--width", "0"},
     R"(--width: "0" must lie from 640 to 8000)"},
    {"narrow",
     {"-o", "@/plot.png", "--width", "100"},
     R"(--width: "100" must lie from 640 to 8000)"},
    {"huge_height",
     {"-o", "@/plot.png", "--height", "100000"},
     R"(--height: "100000" must lie from 400 to 8000)"},
    {"height_for_the_scale",
     {"-o", "@/plot.png", "--scale", "4", "--height", "2001"},
     R"(--height: "2001" must lie from 400 to 2000)"},
    {"beyond_an_int",
     {"-o", "@/plot.png", "--width", "99999999999"},
     R"(--width: "99999999999" must lie from 640 to 8000)"},
    {"width_not_whole",
     {"-o", "@/plot.png", "--width", "12.5"},
     R"(--width: "12.5" is not a whole number from 640 to 8000)"},
    {"scaled_svg",
     {"-o", "@/plot.svg", "--scale", "2"},
     R"(--scale: "2" applies to PNG only: leave it out for SVG)"},
    {"scale_five", {"-o", "@/plot.png", "--scale", "5"}, R"(--scale: "5" must lie from 1 to 4)"},
    {"range_backwards",
     {"-o", "@/plot.png", "--from", "10k", "--to", "1k"},
     R"(--to: "1k" must lie above --from "10k")"},
    {"range_from_zero", {"-o", "@/plot.png", "--from", "0"}, R"(--from: "0" must be positive)"},
    {"runs_without_band",
     {"-o", "@/plot.png", "--runs", "5"},
     "--runs sets the tolerance band only: give --tolerance too, or leave --runs out"},
    {"tolerance_without_band",
     {"-o", "@/plot.png", "--r-tol", "-1"},
     "--r-tol sets the tolerance band only: give --tolerance too, or leave --r-tol out"},
    {"exact_beside_standard",
     {"-o", "@/plot.png", "--standard", "--values", "exact"},
     "--values chooses how the ideal values are rounded, and --standard replaces them: leave out "
     "--values or --standard"},
    {"series_without_standard",
     {"-o", "@/plot.png", "--caps", "E24"},
     "--caps names a series for --standard to fit from: give --standard too, or leave --caps out"},
    {"tolerance_of_all",
     {"-o", "@/plot.png", "--tolerance", "--c-tol", "100"},
     R"(--c-tol: "100" must be at least 0 and below 100)"},
    {"negative_tolerance",
     {"-o", "@/plot.png", "--tolerance", "--r-tol", "-1"},
     R"(--r-tol: "-1" must be at least 0 and below 100)"},
    {"no_runs",
     {"-o", "@/plot.png", "--tolerance", "--runs", "0"},
     R"(--runs: "0" must lie from 1 to 1000000)"},
    {"unknown_output_reversed",
     {"-o", "@/plot.png", "--reverse", "tweeter"},
     R"(--reverse: "tweeter" is none of high, mid or low)"},
    {"mistyped_option",
     {"-o", "@/plot.png", "--widht", "900"},
     "--widht: plot has no such option (did you mean --width?)"},
};

class RefusedCommand : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCommand, GivesOneLineStatusTwoAndNoFile) {
    const RefusedCase& c = GetParam();
    ScratchFolder folder;
    std::vector<std::string> arguments = CornerArguments;
    for (std::string argument : c.arguments) {
        // Replaces the first "@" only: "@/plot.jpg" in the folder /tmp/x becomes
        // "/tmp/x/plot.jpg". The loop variable is a copy, so the shared case stays as it was.
        if (const auto at = argument.find('@'); at != std::string::npos) {
            argument.replace(at, 1, folder.Path().string());
        }
        arguments.push_back(argument);
    }
    const Outcome outcome = RunPlot(arguments);
    // The same status covers a bad option and a file that cannot be written.
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(outcome.err.rfind("virir-design: ", 0), 0u) << outcome.err;
    if (c.message.starts_with("...")) {
        EXPECT_NE(outcome.err.find(c.message.substr(3)), std::string::npos) << outcome.err;
    } else {
        // Exact to the last character, line end included.
        EXPECT_EQ(outcome.err, "virir-design: " + std::string(c.message) + "\n");
    }
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    // Nothing at all may be left, which covers a partly written picture and a temporary file as
    // well.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(PlotCommand, RefusedCommand, testing::ValuesIn(RefusedCases),
                         CaseName<RefusedCase>);

} // namespace
} // namespace crossover::test_support
