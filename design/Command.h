#pragma once

#include "design/Console.h"
#include "design/StageOptions.h"

#include <CLI/CLI.hpp>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace crossover::design {

// A subcommand of the program: its options on the command line, and what it does once they have
// been parsed. Each subcommand lives in a file of its own and adds itself with one function.
// Adding it gives the parser its name and description; its options are built by addOptions,
// when set, and only for the command that the command line names: building every command's
// options was a third of what the program's start cost.
struct Command {
    CLI::App* app;
    std::function<void(Console&)> run;
    std::function<void()> addOptions = {};
    // Where a design file's stages after the outputs go, once the options are built; nullptr for
    // a command without them.
    std::function<StageOptions*()> stages = {};
};

// The stage options among a command's options, directly or on its board; nullptr where it has
// none.
template <class Options> StageOptions* StagesAmong(Options& options) {
    if constexpr (requires {
                      { options.stages } -> std::same_as<StageOptions&>;
                  }) {
        return &options.stages;
    } else if constexpr (requires {
                             { options.board.Stages() } -> std::same_as<StageOptions&>;
                         }) {
        return &options.board.Stages();
    } else {
        return nullptr;
    }
}

// A subcommand whose options are an Options built on it and whose work is run on them once the
// command line is parsed; refuse, when given, first refuses the options that the command would
// ignore as given. What the commands have in common, written once.
template <class Options>
Command AddCommandOf(CLI::App& program, const std::string& name, const std::string& description,
                     void (*run)(const Options&, Console&),
                     void (*refuse)(const CLI::App&) = nullptr) {
    CLI::App* command = program.add_subcommand(name, description);
    auto options = std::make_shared<std::optional<Options>>();
    return {command,
            [options, command, run, refuse](Console& console) {
                if (refuse != nullptr) {
                    refuse(*command);
                }
                run(options->value(), console);
            },
            [options, command] { options->emplace(*command); },
            [options]() -> StageOptions* {
                return options->has_value() ? StagesAmong(options->value()) : nullptr;
            }};
}

Command AddValuesCommand(CLI::App& program);
Command AddResponseCommand(CLI::App& program);
Command AddSpiceCommand(CLI::App& program);
Command AddPartsCommand(CLI::App& program);
Command AddToleranceCommand(CLI::App& program);
Command AddNoiseCommand(CLI::App& program);
Command AddHeadroomCommand(CLI::App& program);
Command AddOptimiseCommand(CLI::App& program);
Command AddBomCommand(CLI::App& program);
Command AddKicadCommand(CLI::App& program);

} // namespace crossover::design
