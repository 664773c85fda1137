#pragma once

#include "design/Console.h"

namespace crossover::design {

// The companion program: parses the command line, runs the subcommand and returns the exit
// status: 0 when done, 2 for a command line that cannot be carried out, 1 when carrying it out
// failed. Every complaint is one line on console.err.
int RunDesign(int argc, const char* const* argv, Console console);

} // namespace crossover::design
