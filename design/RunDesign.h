#pragma once

#include "design/Command.h"
#include "design/Console.h"

#include <span>

namespace crossover::design {

// The program's name, which begins every line it writes to standard error.
inline constexpr const char* ProgramName = "virir-design";

// A subcommand that only some builds have, such as the plot that needs the toolkit.
using AddCommand = Command (*)(CLI::App& program);

// The companion program: parses the command line, runs the subcommand and returns the exit
// status: 0 when done, 2 when the command line cannot be carried out or carrying it out failed
// (a file that cannot be written). Every complaint is one line on console.err.
int RunDesign(int argc, const char* const* argv, Console console,
              std::span<const AddCommand> moreCommands = {});

} // namespace crossover::design
