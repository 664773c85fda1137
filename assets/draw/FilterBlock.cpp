#include "assets/draw/FilterBlock.h"

namespace crossover::assets {

void AddFilterBlock(const FilterBlockLayout& block, Schematic& schematic) {
    const bool highPass = block.response == Response::HighPass;
    const PartKind seriesAndBridge = highPass ? PartKind::Capacitor : PartKind::Resistor;
    const PartKind shuntsAndFeedback = highPass ? PartKind::Resistor : PartKind::Capacitor;
    const int left = block.triangle.columns.first;
    const Point node1 = block.node1Dot;
    const Point node2 = block.node2Dot;
    const Point inverting = block.invertingDot;
    const auto [feedbackDot, outputDot] = block.outputColumnDots;

    // The signal row, from the first series part into the inverting input.
    schematic.wires.push_back(
        {{block.seriesParts[0].first, block.invertingRow}, {left, block.invertingRow}});
    for (Span series : block.seriesParts) {
        schematic.parts.push_back(
            Part(seriesAndBridge, Axis::Horizontal, block.invertingRow, series));
    }

    // The shunts down to the ground rail, which returns left of the triangle into the
    // non-inverting input.
    schematic.wires.push_back({node1,
                               {node1.x, block.groundRail},
                               {block.returnColumn, block.groundRail},
                               {block.returnColumn, block.nonInvertingRow},
                               {left, block.nonInvertingRow}});
    schematic.wires.push_back({node2, block.groundRailDot, {node2.x, block.groundBars[0]}});
    schematic.parts.push_back(Part(shuntsAndFeedback, Axis::Vertical, node1.x, block.shuntAtNode1));
    schematic.parts.push_back(Part(shuntsAndFeedback, Axis::Vertical, node2.x, block.shuntAtNode2));
    schematic.grounds.push_back(GroundSymbol(node2.x, block.groundBars));

    // The bridge from the second node over the top rail and down the output column.
    schematic.wires.push_back(
        {node2, {node2.x, block.topRail}, {block.outputColumn, block.topRail}, outputDot});
    schematic.parts.push_back(Part(seriesAndBridge, Axis::Vertical, node2.x, block.bridge));

    // The feedback from the inverting input to the output column.
    schematic.wires.push_back({inverting, {inverting.x, block.feedbackRow}, feedbackDot});
    schematic.parts.push_back(
        Part(shuntsAndFeedback, Axis::Horizontal, block.feedbackRow, block.feedback));

    schematic.wires.push_back({block.triangle.Apex(), outputDot});
    schematic.amplifiers.push_back(block.triangle);
    schematic.junctionDots.insert(
        schematic.junctionDots.end(),
        {node1, node2, inverting, block.groundRailDot, feedbackDot, outputDot});
}

} // namespace crossover::assets
