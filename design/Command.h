#pragma once

#include "design/Console.h"

#include <CLI/CLI.hpp>
#include <functional>

namespace crossover::design {

// A subcommand of the program: its options on the command line, and what it does once they have
// been parsed. Each subcommand lives in a file of its own and adds itself with one function.
struct Command {
    CLI::App* app;
    std::function<void(Console&)> run;
};

Command AddValuesCommand(CLI::App& program);
Command AddResponseCommand(CLI::App& program);
Command AddSpiceCommand(CLI::App& program);
Command AddPartsCommand(CLI::App& program);
Command AddToleranceCommand(CLI::App& program);
Command AddBomCommand(CLI::App& program);
Command AddKicadCommand(CLI::App& program);

} // namespace crossover::design
