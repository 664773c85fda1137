#include "design/OutputFormat.h"

#include "design/DesignOptions.h"

namespace crossover::design {

OutputFormatOption::OutputFormatOption(CLI::App& command) {
    command.add_option("--format", name_, "table, csv or json")
        ->check(OneOf({"table", "csv", "json"}))
        ->capture_default_str();
}

OutputFormat OutputFormatOption::Format() const {
    if (name_ == "csv") {
        return OutputFormat::Csv;
    }
    return name_ == "json" ? OutputFormat::Json : OutputFormat::Table;
}

} // namespace crossover::design
