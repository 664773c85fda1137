/*
 * Stores a table as rows of strings, the header being row 0, and renders it on demand. The aligned
 * writer passes over the rows twice, first to learn the column widths and then to print, while the
 * CSV writer needs one pass. Neither changes the table.
 */
#include "design/TextTable.h"

#include <algorithm>
#include <cctype>

namespace crossover::design {
namespace {

// Judges by the first character alone: "-3 dB" counts as a number, an empty cell as text.
bool LooksNumeric(const std::string& cell) {
    return !cell.empty() && (std::isdigit(static_cast<unsigned char>(cell.front())) ||
                             cell.front() == '-' || cell.front() == '+' || cell.front() == '.');
}

// The columns a cell takes on a terminal: one for each character, not for each byte of UTF-8
// (the ohm and micro signs take two bytes).
std::size_t DisplayWidth(const std::string& cell) {
    return static_cast<std::size_t>(std::count_if(cell.begin(), cell.end(), [](char c) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: "µF" is three
        // bytes but gives 2.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace

TextTable::TextTable(std::vector<std::string> header) {
    rows_.push_back(std::move(header));
}

void TextTable::AddRow(std::vector<std::string> cells) {
    rows_.push_back(std::move(cells));
}

void TextTable::WriteAligned(std::ostream& out) const {
    std::vector<std::size_t> widths(rows_.front().size(), 0);
    for (const auto& row : rows_) {
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) {
            widths[i] = std::max(widths[i], DisplayWidth(row[i]));
        }
    }
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        std::string line;
        for (std::size_t i = 0; i < rows_[r].size(); ++i) {
            const std::string& cell = rows_[r][i];
            const std::string pad(widths[i] - DisplayWidth(cell), ' ');
            if (i > 0) {
                line += "  ";
            }
            // Padding in front aligns right: "12" in a column 5 wide gets three blanks before it.
            // Row 0, the header, stays left-aligned like text.
            line += r > 0 && LooksNumeric(cell) ? pad + cell : cell + pad;
        }
        // A left-aligned last cell would otherwise leave its padding at the line's end.
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        out << line << '\n';
    }
}

void TextTable::WriteCsv(std::ostream& out) const {
    for (const auto& row : rows_) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            out << (i > 0 ? "," : "") << row[i];
        }
        out << '\n';
    }
}

} // namespace crossover::design
