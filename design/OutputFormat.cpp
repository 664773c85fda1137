/*
 * Registers --format on a command and maps the parsed name to an enum value.
 */
#include "design/OutputFormat.h"

namespace crossover::design {

OutputFormatOption::OutputFormatOption(CLI::App& command, const std::vector<std::string>& more) {
    std::vector<std::string> names{"table", "csv", "json"};
    names.insert(names.end(), more.begin(), more.end());
    std::string help = "table, csv";
    for (const std::string& name : more) {
        help += ", " + name;
    }
    // CLI11 writes the parsed name through a reference to name_, so this object must not move
    // before parsing.
    command.add_option("--format", name_, help + " or json")
        ->check(CLI::IsMember(names))
        ->capture_default_str();
}

OutputFormat OutputFormatOption::Format() const {
    if (name_ == "csv") {
        return OutputFormat::Csv;
    }
    // A name from more also yields Table; Name() tells them apart.
    return name_ == "json" ? OutputFormat::Json : OutputFormat::Table;
}

} // namespace crossover::design
