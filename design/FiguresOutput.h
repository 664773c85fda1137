#pragma once

#include "circuit/DesignFigures.h"
#include "circuit/OpAmpModel.h"
#include "design/TextTable.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace crossover::design {

// The figures of a whole crossover in each output format, written the same way by every command
// that reports them (response, parts).

// The description, then a table of the outputs and one of the sum, for reading, and a note for
// each output whose pass band is inverted.
void WriteFiguresTable(const circuit::DesignFigures& figures, const std::string& description,
                       std::ostream& out);
// One figure a row, name and value, for programs.
void WriteFiguresCsv(const circuit::DesignFigures& figures, std::ostream& out);
nlohmann::json FiguresJson(const circuit::DesignFigures& figures);

// A frequency to the digits given, or NoFigure.
std::string OptionalHz(const std::optional<double>& hz, int digits);
// A level or a phase to the decimals given, or NoFigure.
std::string OptionalFixed(const std::optional<double>& value, int decimals);
// The value, or null.
nlohmann::json OptionalJson(const std::optional<double>& value);

} // namespace crossover::design
