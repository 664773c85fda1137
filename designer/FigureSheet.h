#pragma once

#include <optional>
#include <string>
#include <vector>

namespace crossover::designer {

// What the window shows of an analysis, whatever computed it: tables of a row per output, way,
// section or node, under headings with their units, each with the lines of text that go with
// it, and the analysis' warnings. The widgets take only this; one adapter (CommandFigures)
// fills it.
struct FigureColumn {
    std::string heading; // as the commands' tables head the column, in words
    std::string unit;    // "Hz", "dB", ...; empty for names and counts
};

// A number, or a text where there is none ("none" for a corner that does not exist) or where
// the cell is a name.
struct FigureCell {
    std::optional<double> number;
    std::string text;

    static FigureCell Number(double value) { return {value, {}}; }
    static FigureCell Text(std::string text) { return {std::nullopt, std::move(text)}; }
};

struct FigureTable {
    std::string name;    // what a screen reader calls the table, e.g. "Outputs"
    std::string caption; // the line above it, as the command prints it; may be empty
    std::vector<FigureColumn> columns;
    std::vector<std::vector<FigureCell>> rows;
    std::vector<std::string> notes; // the lines read after it, in order
};

struct FigureSheet {
    std::vector<FigureTable> tables;
    std::vector<std::string> warnings; // what the analysis warns of the design
};

// A figure as the tables show it: four significant figures, or every digit before the point
// where there are more ("10862", not "1.086e+04"); "0" for zero. The full figure goes on the
// cell's tooltip and on a copy. Never more than four decimals: a level of -0.00008687 dB shows
// as "-0.0001".
std::string ShownFigure(double value);
// The full figure: the shortest text that reads back as the same double, as a cell's tooltip
// and a copy give it, so that a reader copying a cell gets the analysis' value, not a rounding.
std::string Shortest(double value);
// The same figure without the zeros that end its decimals, for a figure inside a line of text
// or a range: "100 Hz to 10000 Hz", "75-150".
std::string CompactFigure(double value);

} // namespace crossover::designer
