#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace crossover::design {

enum class OutputFormat { Table, Csv, Json };

// The --format option of a command: an aligned table for people, csv or json for programs.
class OutputFormatOption {
public:
    explicit OutputFormatOption(CLI::App& command);

    OutputFormat Format() const;

private:
    std::string name_ = "table";
};

} // namespace crossover::design
