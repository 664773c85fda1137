#pragma once

#include "assets/draw/Schematic.h"

#include <array>
#include <string_view>

namespace crossover::assets {

// High-pass blocks have capacitors in series, resistors as shunts, a capacitor as bridge and a
// resistor as feedback; low-pass blocks have the reverse.
enum class Response { HighPass, LowPass };

// Where one third-order filter block lies: three series parts along the amplifier's inverting
// row, a shunt to ground from each of the first two nodes, a bridge from the second node over
// the top rail to the output and a feedback part from the inverting input to the output.
struct FilterBlockLayout {
    std::string_view amplifier;
    Response response;
    Amplifier triangle;
    int invertingRow;
    int nonInvertingRow;
    int outputRow;
    std::array<Span, 3> seriesParts;
    Point node1Dot;
    Point node2Dot;
    Point invertingDot;
    Span shuntAtNode1;
    Span shuntAtNode2;
    int groundRail;
    Point groundRailDot;
    std::array<int, 3> groundBars;
    int returnColumn;
    Span bridge;
    int topRail;
    int feedbackRow;
    Span feedback;
    int outputColumn;
    std::array<Point, 2> outputColumnDots; // on the feedback row and on the output row
};

// Whether the coordinates of a block fit the one shape that every block is drawn to.
constexpr bool FitsTheBlockShape(const FilterBlockLayout& block) {
    const Amplifier& triangle = block.triangle;
    const int left = triangle.columns.first;
    const int signalRow = block.invertingRow;
    const auto& series = block.seriesParts;
    const auto [feedbackDot, outputDot] = block.outputColumnDots;

    const bool rowsAreTheTriangles = block.invertingRow == triangle.InvertingRow() &&
                                     block.nonInvertingRow == triangle.NonInvertingRow() &&
                                     block.outputRow == triangle.OutputRow();
    const bool dotsOnTheSignalRow = block.node1Dot.y == signalRow &&
                                    block.node2Dot.y == signalRow &&
                                    block.invertingDot.y == signalRow;
    const bool seriesBetweenTheDots =
        series[0].last < block.node1Dot.x && block.node1Dot.x < series[1].first &&
        series[1].last < block.node2Dot.x && block.node2Dot.x < series[2].first &&
        series[2].last < block.invertingDot.x && block.invertingDot.x < left;
    const bool shuntsAboveTheRail =
        signalRow < block.shuntAtNode1.first && block.shuntAtNode1.last < block.groundRail &&
        signalRow < block.shuntAtNode2.first && block.shuntAtNode2.last < block.groundRail;
    const bool groundUnderNode2 =
        block.groundRailDot == Point{block.node2Dot.x, block.groundRail} &&
        block.groundRail < block.groundBars[0];
    const bool returnLeftOfTheTriangle =
        block.node2Dot.x < block.returnColumn && block.returnColumn < left;
    const bool bridgeUnderTheTopRail =
        block.topRail < block.bridge.first && block.bridge.last < signalRow;
    const bool feedbackUnderTheTopRail =
        block.topRail < block.feedbackRow && block.feedbackRow < signalRow &&
        block.invertingDot.x < block.feedback.first && block.feedback.last < block.outputColumn;
    const bool outputColumnRightOfTheApex =
        triangle.columns.last < block.outputColumn &&
        feedbackDot == Point{block.outputColumn, block.feedbackRow} &&
        outputDot == Point{block.outputColumn, block.outputRow};

    return rowsAreTheTriangles && dotsOnTheSignalRow && seriesBetweenTheDots &&
           shuntsAboveTheRail && groundUnderNode2 && returnLeftOfTheTriangle &&
           bridgeUnderTheTopRail && feedbackUnderTheTopRail && outputColumnRightOfTheApex;
}

// Adds the wires, parts, dots, ground and amplifier of one block to a schematic.
void AddFilterBlock(const FilterBlockLayout& block, Schematic& schematic);

} // namespace crossover::assets
