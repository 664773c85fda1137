#pragma once

#include "assets/draw/Geometry.h"

#include <array>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace crossover::assets {

// The elements a circuit picture is made of, as plain values; SchematicPainter gives them their
// pixels.

// A one-pixel wire through its corner points, each leg horizontal or vertical. A wire is drawn
// straight through the parts set into it; the parts cut it where they need to.
class Wire {
public:
    static constexpr std::size_t MaxPoints = 6;

    constexpr Wire(std::initializer_list<Point> path) {
        if (path.size() < 2 || path.size() > MaxPoints) {
            throw std::invalid_argument("a wire runs through 2 to 6 points");
        }
        for (Point p : path) {
            if (count_ > 0 && points_[count_ - 1].x != p.x && points_[count_ - 1].y != p.y) {
                throw std::invalid_argument("a wire runs only horizontally or vertically");
            }
            points_[count_++] = p;
        }
    }

    constexpr std::span<const Point> Path() const { return {points_.data(), count_}; }

private:
    std::array<Point, MaxPoints> points_{};
    std::size_t count_ = 0;
};

enum class PartKind { Resistor, Capacitor };

// A resistor or capacitor set into a straight wire. `line` is the wire's row for a horizontal
// wire and its column for a vertical one; `extent` is what the part covers along the wire: the
// zigzag of a resistor (11 pixels), the two plates and their gap of a capacitor (6 pixels).
struct InlinePart {
    PartKind kind;
    Axis axis;
    int line;
    Span extent;
};

inline constexpr int ResistorLength = 11;
inline constexpr int CapacitorLength = 6;

constexpr InlinePart Part(PartKind kind, Axis axis, int line, Span extent) {
    const int length = kind == PartKind::Resistor ? ResistorLength : CapacitorLength;
    if (extent.Length() != length) {
        throw std::invalid_argument("a resistor covers 11 pixels along its wire, a capacitor 6");
    }
    return {kind, axis, line, extent};
}
constexpr InlinePart ResistorInRow(int row, Span columns) {
    return Part(PartKind::Resistor, Axis::Horizontal, row, columns);
}
constexpr InlinePart ResistorInColumn(int column, Span rows) {
    return Part(PartKind::Resistor, Axis::Vertical, column, rows);
}
constexpr InlinePart CapacitorInRow(int row, Span plates) {
    return Part(PartKind::Capacitor, Axis::Horizontal, row, plates);
}
constexpr InlinePart CapacitorInColumn(int column, Span plates) {
    return Part(PartKind::Capacitor, Axis::Vertical, column, plates);
}

// An amplifier triangle pointing right, its left side vertical: 32 columns and 31 rows.
struct Amplifier {
    Span columns;
    Span rows;

    constexpr int InvertingRow() const { return rows.first + 7; }
    constexpr int NonInvertingRow() const { return rows.last - 7; }
    constexpr int OutputRow() const { return (rows.first + rows.last) / 2; }
    constexpr Point Apex() const { return {columns.last, OutputRow()}; }
};

constexpr Amplifier Triangle(Span columns, Span rows) {
    if (columns.Length() != 32 || rows.Length() != 31) {
        throw std::invalid_argument("an amplifier triangle is 32 pixels wide and 31 high");
    }
    return {columns, rows};
}

// A ground symbol at the foot of a vertical wire in `column`: its bars lie on every second row,
// the widest on top.
struct Ground {
    int column;
    std::array<int, 3> barRows;
};

constexpr Ground GroundSymbol(int column, std::array<int, 3> barRows) {
    if (barRows[1] != barRows[0] + 2 || barRows[2] != barRows[1] + 2) {
        throw std::invalid_argument("ground bars lie on every second row");
    }
    return {column, barRows};
}

enum class Ink { Black, Blue };

// A text placed by the top-left corner of its inked pixels.
struct PrintedText {
    std::string_view text;
    Ink ink;
    Point inkTopLeft;
};

struct Schematic {
    std::vector<Wire> wires;
    std::vector<InlinePart> parts;
    std::vector<Amplifier> amplifiers;
    std::vector<Ground> grounds;
    std::vector<Point> junctionDots;
    std::vector<Point> terminals;
    std::vector<PrintedText> texts;
};

} // namespace crossover::assets
