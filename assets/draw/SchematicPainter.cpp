#include "assets/draw/SchematicPainter.h"

#include "assets/draw/BlueFont.h"
#include "assets/draw/BoldFont.h"
#include "assets/draw/DiagramPalette.h"

#include <algorithm>
#include <limits>

namespace crossover::assets {
namespace {

using namespace diagram_colour;

// A resistor in a horizontal wire, left to right; the wire is row 3. Three points above the
// wire, two below. A resistor in a vertical wire is the same, turned: rows become columns,
// with the three points on the left.
constexpr int ZigzagWireRow = 3;
// clang-format off
constexpr std::array<std::string_view, 6> Zigzag{
    ".#...#...#.",
    ".#...#...#.",
    "#.#.#.#.#.#",
    "#.#.#.#.#.#",
    "...#...#...",
    "...#...#...",
};
// clang-format on
static_assert(Zigzag[0].size() == ResistorLength);

constexpr int PlateThickness = 2;
constexpr int PlateGap = 2;
static_assert(2 * PlateThickness + PlateGap == CapacitorLength);
// Plates are a little longer across a vertical wire.
constexpr int PlateLengthAcrossRow = 19;
constexpr int PlateLengthAcrossColumn = 21;

constexpr std::array<int, 3> GroundBarWidths{23, 13, 5};

constexpr int JunctionSize = 5;

// How far the minus bar and the plus cross stand inside the triangle's left side.
constexpr Span SignColumns{4, 8};

// A pixel `along` the wire and `across` it, for a part in a wire on `axis`.
Point OnWire(Axis axis, int along, int across) {
    return axis == Axis::Horizontal ? Point{along, across} : Point{across, along};
}

void PaintWire(const Wire& wire, Canvas& canvas) {
    const auto path = wire.Path();
    for (std::size_t leg = 1; leg < path.size(); ++leg) {
        const Point from = path[leg - 1];
        const Point to = path[leg];
        canvas.Fill({std::min(from.x, to.x), std::max(from.x, to.x)},
                    {std::min(from.y, to.y), std::max(from.y, to.y)}, Black);
    }
}

void PaintResistor(const InlinePart& part, Canvas& canvas) {
    for (int along = part.extent.first; along <= part.extent.last; ++along) {
        canvas.Set(OnWire(part.axis, along, part.line), White);
    }
    for (std::size_t row = 0; row < Zigzag.size(); ++row) {
        for (std::size_t column = 0; column < Zigzag[row].size(); ++column) {
            if (Zigzag[row][column] == '#') {
                const int along = part.extent.first + static_cast<int>(column);
                const int across = part.line + static_cast<int>(row) - ZigzagWireRow;
                canvas.Set(OnWire(part.axis, along, across), Black);
            }
        }
    }
}

void PaintCapacitor(const InlinePart& part, Canvas& canvas) {
    const int plateLength =
        part.axis == Axis::Horizontal ? PlateLengthAcrossRow : PlateLengthAcrossColumn;
    const Span across = Centred(part.line, plateLength);
    for (int offset = 0; offset < CapacitorLength; ++offset) {
        const int along = part.extent.first + offset;
        const bool inGap = offset >= PlateThickness && offset < PlateThickness + PlateGap;
        if (inGap) {
            canvas.Set(OnWire(part.axis, along, part.line), White);
            continue;
        }
        for (int a = across.first; a <= across.last; ++a) {
            canvas.Set(OnWire(part.axis, along, a), Black);
        }
    }
}

void PaintPart(const InlinePart& part, Canvas& canvas) {
    if (part.kind == PartKind::Resistor) {
        PaintResistor(part, canvas);
    } else {
        PaintCapacitor(part, canvas);
    }
}

void PaintAmplifier(const Amplifier& amplifier, Canvas& canvas) {
    const int left = amplifier.columns.first;
    canvas.Fill({left, left}, amplifier.rows, Black);
    // The two slanted sides mirror each other about the output row. Rounding the drop down
    // keeps both sides off the output row until the last column, so the apex is one pixel.
    const int run = amplifier.columns.Length() - 1;
    const int rise = amplifier.OutputRow() - amplifier.rows.first;
    for (int step = 0; step <= run; ++step) {
        const int drop = step * rise / run;
        canvas.Set(left + step, amplifier.rows.first + drop, Black);
        canvas.Set(left + step, amplifier.rows.last - drop, Black);
    }
    const Span signColumns{left + SignColumns.first, left + SignColumns.last};
    const int minusRow = amplifier.InvertingRow() + 1;
    canvas.Fill(signColumns, {minusRow, minusRow}, Black);
    const int plusRow = amplifier.NonInvertingRow() - 1;
    const int plusColumn = (signColumns.first + signColumns.last) / 2;
    canvas.Fill(signColumns, {plusRow, plusRow}, Black);
    canvas.Fill({plusColumn, plusColumn}, Centred(plusRow, signColumns.Length()), Black);
}

void PaintGround(const Ground& ground, Canvas& canvas) {
    for (std::size_t bar = 0; bar < ground.barRows.size(); ++bar) {
        const int row = ground.barRows[bar];
        canvas.Fill(Centred(ground.column, GroundBarWidths[bar]), {row, row}, Black);
    }
}

void PaintSquare(Point centre, Canvas& canvas) {
    canvas.Fill(Centred(centre.x, JunctionSize), Centred(centre.y, JunctionSize), Black);
}

void PaintText(const PrintedText& text, Canvas& canvas) {
    const bool blue = text.ink == Ink::Blue;
    const std::vector<Point> ink = (blue ? BlueFont() : BoldFont()).Ink(text.text);
    Point corner{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
    for (Point p : ink) {
        corner = {std::min(corner.x, p.x), std::min(corner.y, p.y)};
    }
    for (Point p : ink) {
        canvas.Set(text.inkTopLeft.x + p.x - corner.x, text.inkTopLeft.y + p.y - corner.y,
                   blue ? Blue : Black);
    }
}

} // namespace

void PaintSchematic(const Schematic& schematic, Canvas& canvas) {
    for (const Wire& wire : schematic.wires) {
        PaintWire(wire, canvas);
    }
    for (const InlinePart& part : schematic.parts) {
        PaintPart(part, canvas);
    }
    for (const Amplifier& amplifier : schematic.amplifiers) {
        PaintAmplifier(amplifier, canvas);
    }
    for (const Ground& ground : schematic.grounds) {
        PaintGround(ground, canvas);
    }
    for (Point dot : schematic.junctionDots) {
        PaintSquare(dot, canvas);
    }
    for (Point terminal : schematic.terminals) {
        PaintSquare(terminal, canvas);
    }
    for (const PrintedText& text : schematic.texts) {
        PaintText(text, canvas);
    }
}

} // namespace crossover::assets
