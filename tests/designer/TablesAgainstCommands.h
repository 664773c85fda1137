#pragma once

#include "designfile/DesignFile.h"

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace crossover::test_support {

// A table's cells as a screen reader reads them, row by row.
using TableCells = std::vector<std::vector<std::string>>;

// The example design, with the tests' drivers tweeter.frd, midrange.frd and woofer.frd (written
// by WriteFrd into folder) when withDrivers, changed by adjust when given, written as
// folder/name; its path.
std::filesystem::path
WriteExampleDesign(const std::filesystem::path& folder, const std::string& name, bool withDrivers,
                   const std::function<void(designfile::Design&)>& adjust = {});

// How the parts table's rows (section, designator, kind, value, series, ...) differ from
// `parts --format json` of the same design: the first difference, or nothing when they agree.
std::optional<std::string> PartsDisagreement(const TableCells& rows, const nlohmann::json& parts);

// A cell of a figure table as a screen reader reads it: its text, and its description, which
// for a figure is the full figure and its unit ("-0.05335611357 dB"), else empty.
struct ShownCell {
    std::string text;
    std::string description;
};
using ShownTable = std::vector<std::vector<ShownCell>>;

// How figure tables differ from the table a command prints for the same design: each row's
// words and figures, in order, must be those of a line of its own of the command's output,
// text for text; a shown figure must agree with the command's at the digits of both (the two
// roundings overlap), and the full figure must round to the command's. The first difference,
// or nothing when every row has its line. A table without rows is a difference.
std::optional<std::string> SheetDisagreement(const std::vector<ShownTable>& tables,
                                             const std::string& commandOutput);

} // namespace crossover::test_support
