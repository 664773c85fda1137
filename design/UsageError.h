#pragma once

#include <stdexcept>

namespace crossover::design {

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
