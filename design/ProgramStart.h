#pragma once

#include "design/RunDesign.h"

#include <span>

namespace crossover::design {

// The program's main: readies the process the way RunDesign needs it, then runs it on the
// process's own standard output and error.
// - Standard output goes through a buffer of its own that keeps the first write's error, so that
//   a full disk or a closed descriptor ends in a message and status 2, not in silence.
// - A standard descriptor that is closed gets a read-only stand-in, so that writing to it fails
//   as it should and no file that the program opens takes its number.
// - SIGXFSZ is ignored: a file beyond the size limit (ulimit -f) makes the write fail with
//   EFBIG, which the writer reports, instead of killing the process half-way.
// - Under a limit on the address space (ulimit -v), the threads share one heap.
int RunProgram(int argc, char** argv, std::span<const AddCommand> moreCommands = {});

} // namespace crossover::design
