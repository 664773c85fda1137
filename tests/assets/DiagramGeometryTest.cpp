// Facts of the circuit diagram's layout, checked on the pixels of the committed file.

#include "tests/assets/DiagramPixels.h"
#include "tests/assets/PixelExpectations.h"
#include "tests/support/CaseName.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace crossover::asset_tests {
namespace {

// Found by gtest through the cases' own namespace.
using test_support::CaseName;
using test_support::PrintTo;

using namespace diagram_entry;

// Picture coordinates: x grows to the right and y grows downwards from the top row, although the
// bitmap stores its rows the other way up. DiagramPixels::At does the turning over, so the tables
// below never deal with it.
struct Point {
    int x;
    int y;
};

// Binds the expectations to the committed bitmap. At throws for a probe outside the 392 x 360
// picture, so coordinates in the tables must leave room for the margins that the tests probe
// around them.
PixelExpectations ExpectOnDiagram() {
    return PixelExpectations([](int x, int y) { return DiagramPixels::Committed().At(x, y); });
}

// The directions in which wires leave a square or a corner.
constexpr unsigned Left = 1;
// Each direction is a bit of its own, so directions combine with | and are tested with &. Left |
// Right | Up is 1 + 2 + 4 = 7, and 7 & Down is 0.
constexpr unsigned Right = 2;
constexpr unsigned Up = 4;
constexpr unsigned Down = 8;
// Has no bit set, so masking it with any arms gives 0 and the ring pixel is expected White. The
// ring loops pass it for pixels where no wire may leave.
constexpr unsigned Nowhere = 0;

// ---------------------------------------------------------------------------------------------
// Junction dots and terminals: filled 5 x 5 squares; only their wires touch them.

struct SquareCase {
    const char* name;
    // The middle pixel; the square reaches 2 pixels from it each way. InputTerminal at {22, 237}
    // fills columns 20 to 24 and rows 235 to 239.
    Point centre;
    // The full set of wires, not just some of them: a direction left out is checked to be blank,
    // so a missing arm fails the case as surely as a surplus one.
    unsigned arms;
};

// clang-format off
const SquareCase Squares[] = {
    {"InputTerminal",        {22, 237},  Right},
    {"MidRangeTerminal",     {363, 73},  Left},
    {"HighTerminal",         {303, 193}, Left},
    {"LowTerminal",          {307, 309}, Left},
    {"U1Inverting",          {55, 237},  Left | Right | Up},
    {"U1FeedbackLeft",       {55, 201},  Right | Up | Down},
    {"U1FeedbackRight",      {103, 201}, Left | Up | Down},
    {"Buffer",               {103, 245}, Left | Right | Up | Down},
    {"HighPassFeed",         {119, 185}, Right | Up | Down},
    {"U4Node1",              {71, 57},   Left | Right | Down},
    {"U4Node2",              {107, 57},  Left | Right | Up | Down},
    {"U4Inverting",          {143, 57},  Left | Right | Up},
    {"U4GroundRail",         {107, 105}, Left | Right | Up | Down},
    {"U4Feedback",           {184, 21},  Left | Up | Down},
    {"U4Output",             {184, 65},  Left | Right | Up},
    {"U5Node1",              {211, 65},  Left | Right | Down},
    {"U5Node2",              {255, 65},  Left | Right | Up | Down},
    {"U5Inverting",          {291, 65},  Left | Right | Up},
    {"U5GroundRail",         {255, 108}, Left | Right | Up | Down},
    {"U5Feedback",           {347, 29},  Left | Up | Down},
    {"U5Output",             {347, 73},  Left | Right | Up},
    {"U2Node1",              {159, 185}, Left | Right | Down},
    {"U2Node2",              {191, 185}, Left | Right | Up | Down},
    {"U2Inverting",          {228, 185}, Left | Right | Up},
    {"U2GroundRail",         {191, 233}, Left | Right | Up | Down},
    {"U2Feedback",           {279, 149}, Left | Up | Down},
    {"U2Output",             {279, 193}, Left | Right | Up},
    {"U3Node1",              {155, 301}, Left | Right | Down},
    {"U3Node2",              {199, 301}, Left | Right | Up | Down},
    {"U3Inverting",          {235, 301}, Left | Right | Up},
    {"U3GroundRail",         {199, 343}, Left | Right | Up | Down},
    {"U3Feedback",           {291, 271}, Left | Up | Down},
    {"U3Output",             {291, 309}, Left | Right | Up},
};
// clang-format on

class SquareTest : public testing::TestWithParam<SquareCase> {};

// Probes a 7 x 7 area: 25 black pixels for the square, then the 24 pixels of the ring around it.
// Only the middle pixel of each ring side may be black, which proves both the size of the square
// and the one-pixel width of the wires where they leave.
TEST_P(SquareTest, IsFiveByFiveWithOnlyItsWiresLeaving) {
    const SquareCase& square = GetParam();
    const Point c = square.centre;
    PixelExpectations expect = ExpectOnDiagram();
    for (int y = c.y - 2; y <= c.y + 2; ++y) {
        expect.Row(y, c.x - 2, c.x + 2, Black);
    }
    // The ring of pixels around the square is blank but where a wire leaves.
    const auto ring = [&](int x, int y, unsigned arm) {
        expect.At(x, y, (square.arms & arm) != 0 ? Black : White);
    };
    // The upper and lower sides run from -3 to 3 and so take in the four ring corners, 14 pixels
    // in all.
    for (int d = -3; d <= 3; ++d) {
        ring(c.x + d, c.y - 3, d == 0 ? Up : Nowhere);
        ring(c.x + d, c.y + 3, d == 0 ? Down : Nowhere);
    }
    // The corners are already done, so the left and right sides run only from -2 to 2 and add the
    // remaining 10 pixels.
    for (int d = -2; d <= 2; ++d) {
        ring(c.x - 3, c.y + d, d == 0 ? Left : Nowhere);
        ring(c.x + 3, c.y + d, d == 0 ? Right : Nowhere);
    }
    EXPECT_TRUE(expect.Met()) << expect.Report();
}

INSTANTIATE_TEST_SUITE_P(Diagram, SquareTest, testing::ValuesIn(Squares), CaseName<SquareCase>);

// ---------------------------------------------------------------------------------------------
// Plain corners of wires carry no dot.

struct CornerCase {
    const char* name;
    // The single pixel that both wires share, where one turns into the other.
    Point at;
    unsigned arms;
};

// clang-format off
const CornerCase Corners[] = {
    {"U1FeedbackTopLeft",    {55, 173},  Right | Down},
    {"U1FeedbackTopRight",   {103, 173}, Left | Down},
    {"U1GroundTurn",         {51, 253},  Right | Down},
    {"BufferToFeed",         {119, 245}, Left | Up},
    {"BufferToLowBlock",     {103, 301}, Right | Up},
    {"FeedUpTurn",           {119, 140}, Left | Down},
    {"FeedLeftEdgeBottom",   {41, 140},  Right | Up},
    {"FeedLeftEdgeTop",      {41, 57},   Right | Down},
    {"U4GroundRailLeft",     {71, 105},  Right | Up},
    {"U4ReturnBottom",       {138, 105}, Left | Up},
    {"U4ReturnTop",          {138, 73},  Right | Down},
    {"U4TopRailLeft",        {107, 5},   Right | Down},
    {"U4TopRailRight",       {184, 5},   Left | Down},
    {"U4FeedbackRise",       {143, 21},  Right | Down},
    {"U5GroundRailLeft",     {211, 108}, Right | Up},
    {"U5ReturnBottom",       {295, 108}, Left | Up},
    {"U5ReturnTop",          {295, 81},  Right | Down},
    {"U5TopRailLeft",        {255, 5},   Right | Down},
    {"U5TopRailRight",       {347, 5},   Left | Down},
    {"U5FeedbackRise",       {291, 29},  Right | Down},
    {"U2GroundRailLeft",     {159, 233}, Right | Up},
    {"U2ReturnBottom",       {222, 233}, Left | Up},
    {"U2ReturnTop",          {222, 201}, Right | Down},
    {"U2TopRailLeft",        {191, 129}, Right | Down},
    {"U2TopRailRight",       {279, 129}, Left | Down},
    {"U2FeedbackRise",       {228, 149}, Right | Down},
    {"U3GroundRailLeft",     {155, 343}, Right | Up},
    {"U3ReturnBottom",       {235, 343}, Left | Up},
    {"U3ReturnTop",          {235, 317}, Right | Down},
    {"U3TopRailLeft",        {199, 247}, Right | Down},
    {"U3TopRailRight",       {291, 247}, Left | Down},
    {"U3FeedbackRise",       {235, 271}, Right | Down},
};
// clang-format on

class CornerTest : public testing::TestWithParam<CornerCase> {};

// Checks the 3 x 3 pixels around the turn. For U1FeedbackTopLeft at {55, 173} with Right | Down,
// the pixels (56, 173) and (55, 174) must be black, while (54, 173) and (55, 172) must be white.
TEST_P(CornerTest, TurnsWithoutADot) {
    const auto [name, p, arms] = GetParam();
    PixelExpectations expect = ExpectOnDiagram();
    expect.At(p.x, p.y, Black);
    expect.At(p.x - 1, p.y, (arms & Left) != 0 ? Black : White);
    expect.At(p.x + 1, p.y, (arms & Right) != 0 ? Black : White);
    expect.At(p.x, p.y - 1, (arms & Up) != 0 ? Black : White);
    expect.At(p.x, p.y + 1, (arms & Down) != 0 ? Black : White);
    // The diagonal neighbours tell a plain turn from a junction: a 5 x 5 dot centred here would
    // blacken all four, while two wires one pixel wide touch none of them.
    for (int dy : {-1, 1}) {
        for (int dx : {-1, 1}) {
            expect.At(p.x + dx, p.y + dy, White);
        }
    }
    EXPECT_TRUE(expect.Met()) << expect.Report();
}

INSTANTIATE_TEST_SUITE_P(Diagram, CornerTest, testing::ValuesIn(Corners), CaseName<CornerCase>);

TEST(DiagramWires, U3InvertingNodeAndReturnShareAColumnWithoutMeeting) {
    PixelExpectations expect = ExpectOnDiagram();
    // The dot of U3Inverting, centred on row 301, ends at row 303, and the U3ReturnTop corner lies
    // on row 317. The 13 rows between them must be blank, or the two nets would join.
    expect.Column(235, 304, 316, White);
    EXPECT_TRUE(expect.Met()) << expect.Report();
}

// ---------------------------------------------------------------------------------------------
// Ground symbols: bars 23, 13 and 5 pixels wide on every second row, at the foot of a wire.

struct GroundCase {
    const char* name;
    int column;
    // Row of the widest bar. The wire must reach the row just above it: U1 has its bar on row 269,
    // and its ground column ends at row 268.
    int topBar;
};

const GroundCase Grounds[] = {
    {"U1", 51, 269}, {"U4", 107, 113}, {"U5", 255, 115}, {"U2", 191, 240}, {"U3", 199, 351},
};

class GroundTest : public testing::TestWithParam<GroundCase> {};

// First checks that the wire arrives one pixel wide, then steps down the bars two rows at a time.
// For U1 the bars lie on rows 269, 271 and 273, and rows 270, 272 and 274 are blank.
TEST_P(GroundTest, HasThreeNarrowingBarsUnderItsWire) {
    const auto [name, x, top] = GetParam();
    PixelExpectations expect = ExpectOnDiagram();
    expect.At(x, top - 1, Black);
    expect.At(x - 1, top - 1, White);
    expect.At(x + 1, top - 1, White);
    int bar = top;
    // Half widths without the middle pixel: 2 * 11 + 1 = 23, 2 * 6 + 1 = 13 and 2 * 2 + 1 = 5. The
    // order matters, because the widest bar comes first.
    for (int halfWidth : {11, 6, 2}) {
        expect.Row(bar, x - halfWidth, x + halfWidth, Black);
        // The white pixel beyond each end makes the width exact; the black row alone would also
        // accept a longer bar.
        expect.At(x - halfWidth - 1, bar, White);
        expect.At(x + halfWidth + 1, bar, White);
        // One pixel wider on each side than the widest bar, so the same span serves under all
        // three. It also shows that the wire does not run on through the symbol.
        expect.Row(bar + 1, x - 12, x + 12, White);
        bar += 2;
    }
    EXPECT_TRUE(expect.Met()) << expect.Report();
}

INSTANTIATE_TEST_SUITE_P(Diagram, GroundTest, testing::ValuesIn(Grounds), CaseName<GroundCase>);

// ---------------------------------------------------------------------------------------------
// Amplifiers: right-pointing triangles 32 x 31 with the inputs and signs at fixed rows.

struct AmplifierCase {
    const char* name;
    // Column of the upright side, inclusive like the other three edges. U1 spans 66 to 97, which
    // is 32 columns, and 230 to 260, which is 31 rows.
    int left;
    int right;
    int top;
    int bottom;
};

const AmplifierCase Amplifiers[] = {
    {"U1", 66, 97, 230, 260},   {"U4", 150, 181, 50, 80},   {"U5", 302, 333, 58, 88},
    {"U2", 234, 265, 178, 208}, {"U3", 246, 277, 294, 324},
};

class AmplifierTest : public testing::TestWithParam<AmplifierCase> {};

// Pins the outline by its upright side, its apex and the blank rows just above and below. The
// sloping edges are not followed pixel by pixel.
TEST_P(AmplifierTest, SpansItsRectangleWithTheApexAtMidHeight) {
    const auto [name, left, right, top, bottom] = GetParam();
    // The height is odd, so top + bottom is even and the division is exact: (230 + 260) / 2 = 245
    // for U1, the row on which its output wire leaves.
    const int middle = (top + bottom) / 2;
    PixelExpectations expect = ExpectOnDiagram();
    expect.Column(left, top, bottom, Black);
    expect.Row(top - 1, left, right, White);
    expect.Row(bottom + 1, left, right, White);
    expect.At(right, middle, Black);
    // Blank pixels above and below make the apex a single pixel high in its column.
    expect.At(right, middle - 1, White);
    expect.At(right, middle + 1, White);
    expect.At(right + 1, middle, Black);            // the output leaves the apex
    // Stops at right - 2, so the pixel next to the apex is left unprobed.
    expect.Row(middle, left + 1, right - 2, White); // hollow, not a filled wedge
    EXPECT_TRUE(expect.Met()) << expect.Report();
}

// The input rows are counted from the two ends of the upright side, 7 rows in from each. For U1
// that gives rows 237 and 253, where the runs InputDotToU1 and U1NonInvertingRow arrive.
TEST_P(AmplifierTest, TakesItsInputsAtTheMarkedRows) {
    const auto [name, left, right, top, bottom] = GetParam();
    const int inverting = top + 7;
    const int nonInverting = bottom - 7;
    PixelExpectations expect = ExpectOnDiagram();
    // Walks the column just outside the upright side over its whole height. Exactly two of its 31
    // pixels may be black, so a stray wire touching the amplifier is caught as well as a missing
    // input.
    for (int y = top; y <= bottom; ++y) {
        expect.At(left - 1, y, y == inverting || y == nonInverting ? Black : White);
    }
    // minus bar one row below the inverting input
    expect.Row(inverting + 1, left + 4, left + 8, Black);
    // White on both sides fixes the minus bar at 5 pixels, left + 4 to left + 8; for U1 these are
    // columns 70 to 74 on row 238.
    expect.At(left + 3, inverting + 1, White);
    expect.At(left + 9, inverting + 1, White);
    // The rows above and below the bar must be blank, which tells a minus from a plus or a thicker
    // block. The upper one also shows that the input wire stops at the side of the triangle.
    expect.Row(inverting, left + 1, left + 9, White);
    expect.Row(inverting + 2, left + 1, left + 9, White);
    // plus cross centred one row above the non-inverting input
    expect.Row(nonInverting - 1, left + 4, left + 8, Black);
    // The upright stroke is 5 pixels long and crosses the level one at left + 6, nonInverting - 1,
    // the middle of both.
    expect.Column(left + 6, nonInverting - 3, nonInverting + 1, Black);
    expect.At(left + 6, nonInverting - 4, White);
    expect.At(left + 6, nonInverting + 2, White);
    // Two opposite corners of the sign's 5 x 5 box must be blank, so a filled square, which would
    // satisfy both strokes, does not pass as a plus.
    expect.At(left + 4, nonInverting - 3, White);
    expect.At(left + 8, nonInverting + 1, White);
    EXPECT_TRUE(expect.Met()) << expect.Report();
}

INSTANTIATE_TEST_SUITE_P(Diagram, AmplifierTest, testing::ValuesIn(Amplifiers),
                         CaseName<AmplifierCase>);

// ---------------------------------------------------------------------------------------------
// Parts set into a wire: `line` is the wire's row or column, `first`..`last` the part's extent
// along the wire.

struct PartCase {
    const char* name;
    // Picks the meaning of the other fields: when true, `line` is a y and `first` and `last` are x
    // values; when false it is the reverse.
    bool inRow;
    int line;
    // Both ends are inclusive and belong to the part, so the wire's own pixels end at first - 1
    // and begin again at last + 1.
    int first;
    int last;
};

constexpr bool InRow = true;
constexpr bool InColumn = false;

// Reads the diagram in a part's own frame: along its wire and across it.
int AlongAcross(const PartCase& part, int along, int across) {
    return part.inRow ? DiagramPixels::Committed().At(along, across)
                      : DiagramPixels::Committed().At(across, along);
}

// Probes made through the result take (along, across) where the other tests pass (x, y). The part
// is captured by value, so the reader holds no reference to the argument.
PixelExpectations ExpectAlongAcross(const PartCase& part) {
    return PixelExpectations(
        [part](int along, int across) { return AlongAcross(part, along, across); });
}

// clang-format off
const PartCase Resistors[] = {
    {"Input100K",    InRow,    237, 30,  40},
    {"Feedback100K", InRow,    201, 70,  80},
    {"Resistor150",  InColumn, 119, 216, 226},
    {"R5",           InRow,    21,  154, 164},
    {"R6",           InColumn, 71,  80,  90},
    {"R7",           InColumn, 107, 80,  90},
    {"Rm1",          InRow,    65,  190, 200},
    {"Rm2",          InRow,    65,  230, 240},
    {"Rm3",          InRow,    65,  266, 276},
    {"R8",           InColumn, 255, 32,  42},
    {"R1",           InRow,    149, 238, 248},
    {"R2",           InColumn, 159, 208, 218},
    {"R3",           InColumn, 191, 208, 218},
    {"R_1",          InRow,    301, 134, 144},
    {"R_2",          InRow,    301, 174, 184},
    {"R_3",          InRow,    301, 210, 220},
    {"R4",           InColumn, 199, 268, 278},
};
// clang-format on

class ResistorTest : public testing::TestWithParam<PartCase> {};

// Measures the ink rather than comparing a fixed shape, so any zigzag with the right extents
// passes. Input100K is scanned over columns 29 to 41 and rows 231 to 243, and must have its ink
// off the wire between columns 30 and 40.
TEST_P(ResistorTest, IsAZigzagElevenLongAndSixAcrossInItsWire) {
    const PartCase& part = GetParam();
    const int window = 6;
    // Starts beyond every real coordinate, so the first pixel found replaces it. If no ink lies
    // off the wire, it keeps this value and the comparison with part.first fails.
    int alongMin = std::numeric_limits<int>::max();
    int alongMax = std::numeric_limits<int>::min();
    int acrossMin = std::numeric_limits<int>::max();
    int acrossMax = std::numeric_limits<int>::min();
    bool wireCut = false;
    // Goes one pixel past each end, so ink off the wire there would move alongMin or alongMax and
    // show that the zigzag is longer than stated.
    for (int along = part.first - 1; along <= part.last + 1; ++along) {
        for (int across = part.line - window; across <= part.line + window; ++across) {
            if (AlongAcross(part, along, across) != Black) {
                // One pixel on the wire's line that is not black, within the part, is enough. A
                // zigzag drawn over an uninterrupted wire would have none.
                wireCut =
                    wireCut || (across == part.line && along >= part.first && along <= part.last);
                continue;
            }
            // Pixels on the line itself are left out of the length: the wire is black at first - 1
            // and last + 1, and counting them would make every part two pixels too long.
            if (across != part.line) {
                alongMin = std::min(alongMin, along);
                alongMax = std::max(alongMax, along);
            }
            // The width is taken only inside the part.
            if (along >= part.first && along <= part.last) {
                acrossMin = std::min(acrossMin, across);
                acrossMax = std::max(acrossMax, across);
            }
        }
    }
    EXPECT_EQ(alongMin, part.first);
    EXPECT_EQ(alongMax, part.last);
    EXPECT_EQ(acrossMax - acrossMin + 1, 6);
    EXPECT_LE(acrossMin, part.line - 2);
    EXPECT_GE(acrossMax, part.line + 2);
    EXPECT_TRUE(wireCut) << "the wire runs on straight through the zigzag";

    // The scan above ignores the wire outside the part, so its two joints are checked here. For
    // Input100K they are columns 29 and 41, where the runs on either side end.
    PixelExpectations ends = ExpectAlongAcross(part);
    ends.At(part.first - 1, part.line, Black);
    ends.At(part.last + 1, part.line, Black);
    EXPECT_TRUE(ends.Met()) << ends.Report();
}

INSTANTIATE_TEST_SUITE_P(Diagram, ResistorTest, testing::ValuesIn(Resistors), CaseName<PartCase>);

// clang-format off
const PartCase Capacitors[] = {
    {"Capacitor3pf", InRow,    173, 74,  79},
    {"Cm1",          InRow,    57,  50,  55},
    {"Cm2",          InRow,    57,  86,  91},
    {"Cm3",          InRow,    57,  118, 123},
    {"C5",           InColumn, 107, 16,  21},
    {"C6",           InRow,    29,  314, 319},
    {"C7",           InColumn, 211, 88,  93},
    {"C8",           InColumn, 255, 88,  93},
    {"C_1",          InRow,    185, 134, 139},
    {"C_2",          InRow,    185, 170, 175},
    {"C_3",          InRow,    185, 202, 207},
    {"C1",           InColumn, 191, 144, 149},
    {"C2",           InRow,    271, 264, 269},
    {"C3",           InColumn, 155, 324, 329},
    {"C4",           InColumn, 199, 324, 329},
};
// clang-format on

class CapacitorTest : public testing::TestWithParam<PartCase> {};

// Relies on last being first + 5: two rows of pixels for a plate, two for the gap and two for the
// other plate. Capacitor3pf, from 74 to 79, has plates on columns 74, 75 and 78, 79, and its gap
// on 76 and 77.
TEST_P(CapacitorTest, HasTwoPlatesTwoThickAndTwoApartAcrossItsWire) {
    const PartCase& part = GetParam();
    // Plates are 19 long across a horizontal wire and 21 across a vertical one.
    const int halfLength = part.inRow ? 9 : 10;
    const int from = part.line - halfLength;
    const int to = part.line + halfLength;
    PixelExpectations expect = ExpectAlongAcross(part);
    for (int along : {part.first, part.first + 1, part.last - 1, part.last}) {
        for (int across = from; across <= to; ++across) {
            expect.At(along, across, Black);
        }
        // The pixels just past both ends must be blank, or a longer plate would pass.
        expect.At(along, from - 1, White);
        expect.At(along, to + 1, White);
    }
    // The gap is checked one pixel beyond the plates at each end, and across the wire's own line
    // too, so a wire running through the capacitor fails.
    for (int along : {part.first + 2, part.first + 3}) {
        for (int across = from - 1; across <= to + 1; ++across) {
            expect.At(along, across, White);
        }
    }
    // The wire must touch the middle of each plate and be one pixel wide there.
    for (int along : {part.first - 1, part.last + 1}) {
        expect.At(along, part.line, Black);
        expect.At(along, part.line - 1, White);
        expect.At(along, part.line + 1, White);
    }
    EXPECT_TRUE(expect.Met()) << expect.Report();
}

INSTANTIATE_TEST_SUITE_P(Diagram, CapacitorTest, testing::ValuesIn(Capacitors), CaseName<PartCase>);

// ---------------------------------------------------------------------------------------------
// Straight wire runs: one pixel wide, black from end to end. Near either end other wires, dots
// or parts may touch the run.

struct RunCase {
    const char* name;
    // The left or upper end; the test counts up from here to `to`, and both ends belong to the
    // run.
    Point from;
    Point to;
};

// clang-format off
const RunCase Runs[] = {
    {"InputToResistor",          {22, 237},  {29, 237}},
    {"InputResistorToDot",       {41, 237},  {55, 237}},
    {"InputDotToU1",             {55, 237},  {66, 237}},
    {"U1LeftUprightLower",       {55, 201},  {55, 237}},
    {"U1LeftUprightUpper",       {55, 173},  {55, 201}},
    {"U1RightUprightUpper",      {103, 173}, {103, 201}},
    {"U1RightUprightLower",      {103, 201}, {103, 245}},
    {"CapacitorRowLeft",         {55, 173},  {73, 173}},
    {"CapacitorRowRight",        {80, 173},  {103, 173}},
    {"FeedbackResistorRowLeft",  {55, 201},  {69, 201}},
    {"FeedbackResistorRowRight", {81, 201},  {103, 201}},
    {"U1NonInvertingRow",        {51, 253},  {66, 253}},
    {"U1GroundColumn",           {51, 253},  {51, 268}},
    {"U1ApexToBuffer",           {97, 245},  {103, 245}},
    {"BufferToFeedColumn",       {103, 245}, {119, 245}},
    {"FeedColumnBelowResistor",  {119, 227}, {119, 245}},
    {"FeedColumnAboveResistor",  {119, 185}, {119, 215}},
    {"BufferDownToLowRow",       {103, 245}, {103, 301}},
    {"LowRowToR_1",              {103, 301}, {133, 301}},
    {"FeedToC_1",                {119, 185}, {133, 185}},
    {"FeedUp",                   {119, 140}, {119, 185}},
    {"FeedAcrossTop",            {41, 140},  {119, 140}},
    {"FeedUpTheLeftEdge",        {41, 57},   {41, 140}},
    {"FeedToCm1",                {41, 57},   {49, 57}},
    {"U4OutputToRm1",            {184, 65},  {189, 65}},
    {"MidRangeOutput",           {347, 73},  {363, 73}},
    {"HighOutput",               {279, 193}, {303, 193}},
    {"LowOutput",                {291, 309}, {307, 309}},
    {"U4TopRail",                {107, 5},   {184, 5}},
    {"U4ReturnColumn",           {138, 73},  {138, 105}},
    {"U4OutputColumnUpper",      {184, 5},   {184, 21}},
    {"U4OutputColumnLower",      {184, 21},  {184, 65}},
    {"U5TopRail",                {255, 5},   {347, 5}},
    {"U5ReturnColumn",           {295, 81},  {295, 108}},
    {"U5OutputColumnUpper",      {347, 5},   {347, 29}},
    {"U5OutputColumnLower",      {347, 29},  {347, 73}},
    {"U2TopRail",                {191, 129}, {279, 129}},
    {"U2ReturnColumn",           {222, 201}, {222, 233}},
    {"U2OutputColumnUpper",      {279, 129}, {279, 149}},
    {"U2OutputColumnLower",      {279, 149}, {279, 193}},
    {"U3TopRail",                {199, 247}, {291, 247}},
    {"U3ReturnColumn",           {235, 317}, {235, 343}},
    {"U3OutputColumnUpper",      {291, 247}, {291, 271}},
    {"U3OutputColumnLower",      {291, 271}, {291, 309}},
};
// clang-format on

class RunTest : public testing::TestWithParam<RunCase> {};

// Checks the run itself in full, but the lines beside it only away from the ends, where dots,
// corners and parts may lie.
TEST_P(RunTest, IsOnePixelWideAndUnbroken) {
    const auto [name, from, to] = GetParam();
    const bool horizontal = from.y == to.y;
    // Stops the case at once, since a slanting run would otherwise be taken for a vertical one and
    // checked in column from.x, with to.x ignored.
    ASSERT_TRUE(horizontal || from.x == to.x) << "a run is horizontal or vertical";
    PixelExpectations expect = ExpectOnDiagram();
    // A dot reaches 2 pixels from its centre, so 3 is the first distance free of it.
    // U1LeftUprightLower runs between dots on rows 201 and 237, and its neighbours are probed from
    // row 204 to row 234.
    const int clearOfEnds = 3;
    if (horizontal) {
        expect.Row(from.y, from.x, to.x, Black);
        expect.Row(from.y - 1, from.x + clearOfEnds, to.x - clearOfEnds, White);
        expect.Row(from.y + 1, from.x + clearOfEnds, to.x - clearOfEnds, White);
    } else {
        expect.Column(from.x, from.y, to.y, Black);
        expect.Column(from.x - 1, from.y + clearOfEnds, to.y - clearOfEnds, White);
        expect.Column(from.x + 1, from.y + clearOfEnds, to.y - clearOfEnds, White);
    }
    EXPECT_TRUE(expect.Met()) << expect.Report();
}

INSTANTIATE_TEST_SUITE_P(Diagram, RunTest, testing::ValuesIn(Runs), CaseName<RunCase>);

// ---------------------------------------------------------------------------------------------
// Printed texts, placed by the top-left corner of their inked pixels.

struct TextCase {
    const char* name;
    // Only the number of characters is used, to bound the width. The glyphs are not read, so a
    // wrong letter of similar size would not be noticed.
    const char* text;
    int colour;
    // The leftmost inked column and the topmost inked row, found separately; the pixel where they
    // cross need not be inked itself.
    Point inkTopLeft;
};

// Blue texts are 7 high (a descender makes 8) on an 8-pixel advance; black capitals are 10
// high and no wider than 10 pixels a character.
int TextWidthBound(const TextCase& text) {
    const int perCharacter = text.colour == Blue ? 8 : 10;
    // An upper bound, not a measured width: "100K" in blue gives 4 * 8 = 32, and the black legend
    // of 11 characters gives 110.
    return perCharacter * static_cast<int>(std::string(text.text).size());
}
int TextHeightBound(const TextCase& text) {
    return text.colour == Blue ? 8 : 10;
}

// clang-format off
const TextCase Texts[] = {
    {"C6",          "C6",          Blue,  {310, 8}},
    {"R5",          "R5",          Blue,  {151, 9}},
    {"C5",          "C5",          Blue,  {124, 16}},
    {"R8",          "R8",          Blue,  {267, 34}},
    {"Cm1",         "Cm",          Blue,  {46, 36}},
    {"Cm2",         "Cm",          Blue,  {82, 36}},
    {"Cm3",         "Cm",          Blue,  {114, 36}},
    {"U4",          "U4",          Blue,  {158, 39}},
    {"Rm1",         "Rm",          Blue,  {188, 48}},
    {"Rm2",         "Rm",          Blue,  {228, 48}},
    {"Rm3",         "Rm",          Blue,  {264, 48}},
    {"U5",          "U5",          Blue,  {314, 49}},
    {"R6",          "R6",          Blue,  {83, 82}},
    {"R7",          "R7",          Blue,  {119, 82}},
    {"MidRange1",   "MID-",        Black, {339, 83}},
    {"C7",          "C7",          Blue,  {228, 88}},
    {"C8",          "C8",          Blue,  {272, 88}},
    {"MidRange2",   "RANGE",       Black, {339, 100}},
    {"R1",          "R1",          Blue,  {236, 132}},
    {"C1",          "C1",          Blue,  {208, 144}},
    {"Value3pf",    "3pf",         Blue,  {66, 152}},
    {"C_1",         "C",           Blue,  {134, 164}},
    {"C_2",         "C",           Blue,  {170, 164}},
    {"C_3",         "C",           Blue,  {202, 164}},
    {"U2",          "U2",          Blue,  {242, 167}},
    {"High",        "HIGH",        Black, {309, 185}},
    {"Feedback100K", "100K",       Blue,  {63, 188}},
    {"R3",          "R3",          Blue,  {203, 210}},
    {"R2",          "R2",          Blue,  {167, 211}},
    {"Value150",    "150",         Blue,  {126, 218}},
    {"U1",          "U1",          Blue,  {74, 219}},
    {"Input100K",   "100K",        Blue,  {22, 220}},
    {"Input",       "INPUT",       Black, {6, 244}},
    {"C2",          "C2",          Blue,  {260, 250}},
    {"R4",          "R4",          Blue,  {211, 270}},
    {"U3",          "U3",          Blue,  {254, 283}},
    {"R_1",         "R",           Blue,  {136, 284}},
    {"R_2",         "R",           Blue,  {176, 284}},
    {"R_3",         "R",           Blue,  {212, 284}},
    {"Low",         "LOW",         Black, {313, 301}},
    {"C3",          "C3",          Blue,  {172, 324}},
    {"C4",          "C4",          Blue,  {216, 324}},
    {"Legend",      "U1-U5=LF356", Black, {20, 332}},
};
// clang-format on

class TextTest : public testing::TestWithParam<TextCase> {};

// Finds the least x and the least y of the text's colour in the box. Ink of that colour to the
// right of the corner or below it cannot lower either value, so only the margin and the corner
// itself decide the result.
TEST_P(TextTest, InkStartsAtItsTopLeftCornerInItsColour) {
    const TextCase& text = GetParam();
    const Point corner = text.inkTopLeft;
    // The text's box with a margin of 3 above and to the left, which must hold no ink of the
    // text's colour.
    const int margin = 3;
    // Cut off at the last column, because At throws beyond it. The other sides are not cut off: a
    // corner must lie at least 3 pixels from the left and top edges, and the bottom of the box
    // must stay inside the picture.
    const int right = std::min(corner.x + TextWidthBound(text), DiagramPixels::Width - 1);
    const int bottom = corner.y + TextHeightBound(text);
    // Remains at the largest int when the box holds no ink of the colour, so a missing text fails
    // both comparisons.
    int inkLeft = std::numeric_limits<int>::max();
    int inkTop = std::numeric_limits<int>::max();
    for (int y = corner.y - margin; y <= bottom; ++y) {
        for (int x = corner.x - margin; x <= right; ++x) {
            // Other colours are passed over, so a black wire may cross the margin of a blue text
            // without harm.
            if (DiagramPixels::Committed().At(x, y) == text.colour) {
                inkLeft = std::min(inkLeft, x);
                inkTop = std::min(inkTop, y);
            }
        }
    }
    EXPECT_EQ(inkLeft, corner.x);
    EXPECT_EQ(inkTop, corner.y);
}

INSTANTIATE_TEST_SUITE_P(Diagram, TextTest, testing::ValuesIn(Texts), CaseName<TextCase>);

// Works in the opposite direction to the text cases: it starts from each blue pixel of the picture
// and asks for a blue text to account for it. A new blue label therefore needs an entry in Texts.
TEST(DiagramTexts, BlueIsOnlyInDesignatorsAndValues) {
    int strayBlue = 0;
    for (int y = 0; y < DiagramPixels::Height; ++y) {
        for (int x = 0; x < DiagramPixels::Width; ++x) {
            if (DiagramPixels::Committed().At(x, y) != Blue) {
                continue;
            }
            // The box starts at the ink corner and its far ends are exclusive. C6 at {310, 8}
            // covers columns 310 to 325 and rows 8 to 15.
            const bool inAText = std::ranges::any_of(Texts, [&](const TextCase& text) {
                return text.colour == Blue && x >= text.inkTopLeft.x &&
                       x < text.inkTopLeft.x + TextWidthBound(text) && y >= text.inkTopLeft.y &&
                       y < text.inkTopLeft.y + TextHeightBound(text);
            });
            strayBlue += inAText ? 0 : 1;
        }
    }
    EXPECT_EQ(strayBlue, 0);
}

} // namespace
} // namespace crossover::asset_tests
