#pragma once

#include "base/NumberText.h"

#include <ostream>
#include <string>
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

// The cells' texts of numbers, which the commands' tables write as the evaluation's warnings do.
using base::Fixed;
using base::NoFigure;
using base::Significant;

} // namespace crossover::design
