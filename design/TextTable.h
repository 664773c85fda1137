#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace crossover::design {

// Rows of cells, written as comma-separated values or as columns aligned for reading.
class TextTable {
public:
    explicit TextTable(std::vector<std::string> header);

    void AddRow(std::vector<std::string> cells);

    // Each column as wide as its widest cell, two spaces apart; numbers right-aligned.
    void WriteAligned(std::ostream& out) const;
    // The header and the rows, cells as they are: none of them holds a comma or a quote.
    void WriteCsv(std::ostream& out) const;

private:
    std::vector<std::vector<std::string>> rows_; // the header first
};

// What every table and CSV file writes for a figure that does not exist or cannot be computed;
// JSON writes null.
inline constexpr std::string_view NoFigure = "none";

// A number with the given digits after the point, and the shortest text of a frequency; NoFigure
// for a value that is not finite, so that no cell reads nan or inf.
std::string Fixed(double value, int decimals);
std::string Significant(double value, int digits);

} // namespace crossover::design
