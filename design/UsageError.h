#pragma once

#include <stdexcept>

namespace crossover::design {

// The command layer's one way to stop a command: a command, or an option reader of its own,
// throws UsageError or RunError, and RunDesign catches either and prints its one line with status
// 2. The libraries below the commands (circuit, parts, acoustic, noise, optimise, designfile, the
// plot's rendering and files) throw neither: they answer bad input with base::Checked, whose
// reason the command passes on in one of these.

// A command line that cannot be carried out as written: one line for standard error, exit
// status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Something that failed while carrying out a good command line, such as writing a file: one line
// for standard error, exit status 2 as well, so that a script tells only success from failure.
struct RunError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace crossover::design
