#pragma once

#include "design/OutputFormat.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>

namespace crossover::design {

// A command's result in each form that --format offers: the aligned table for people and the
// csv for programs, each written whole on the stream it is given, and the JSON document, built
// whole. Only the form asked for is made.
struct OutputForms {
    std::function<void(std::ostream&)> table;
    std::function<void(std::ostream&)> csv;
    std::function<nlohmann::json()> json;
};

// The form that format names, on out; the JSON indented by two spaces and ending its line.
void WriteAs(OutputFormat format, const OutputForms& forms, std::ostream& out);

} // namespace crossover::design
