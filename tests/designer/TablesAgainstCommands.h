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

// The value at a dotted path of a command's json, as the window's figure rows name it: a list's
// entry named by its "output", its "node" (headroom) or its "designator" (noise's contributors);
// nullptr where there is none.
const nlohmann::json* JsonAt(const nlohmann::json& json, const std::string& path);

// How the parts table's rows (section, designator, kind, value, series, ...) differ from
// `parts --format json` of the same design: the first difference, or nothing when they agree.
std::optional<std::string> PartsDisagreement(const TableCells& rows, const nlohmann::json& parts);

// How the figures table's rows (a dotted path into response's json, its value) differ from
// `response --format json` of the same design: the first difference, or nothing.
std::optional<std::string> FiguresDisagreement(const TableCells& rows,
                                               const nlohmann::json& response);

} // namespace crossover::test_support
