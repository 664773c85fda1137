#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace crossover::design {

enum class OutputFormat { Table, Csv, Json };

// The --format option of a command: an aligned table for people, csv or json for programs, and
// any further formats that the command writes itself (response's frd).
class OutputFormatOption {
public:
    explicit OutputFormatOption(CLI::App& command, const std::vector<std::string>& more = {});

    OutputFormat Format() const;
    // The format's name as given, for the command's own further formats.
    const std::string& Name() const { return name_; }

private:
    std::string name_ = "table";
};

} // namespace crossover::design
