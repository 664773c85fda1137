#pragma once

#include "acoustic/AcousticSum.h"

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace crossover::design {

// The drivers on the circuit's outputs and what stands between each output and the listener:
// --driver WAY=FILE, --phase WAY=measured|minimum, --delay WAY=TIME, --offset WAY=DIST,
// --level WAY=DB, each at most once a way, and --band LOW-HIGH for the sum's figures. With at
// least one driver a command's figures are acoustic; the other options need one.
class DriverOptions {
public:
    explicit DriverOptions(CLI::App& command);

    // At least one --driver given.
    bool Active() const { return !drivers_.empty(); }

    // Reads the drivers' files and checks every option, each time it is called (a command calls
    // it once); throws UsageError naming the option, or the file and line at fault. A way
    // without a driver has a flat one.
    acoustic::AcousticWays ReadWays() const;
    // --band, checked: both ends positive, the low below the high.
    acoustic::Band Band() const;

private:
    std::vector<std::string> drivers_, phases_, delays_, offsets_, levels_;
    std::string band_;
};

// One line on the drivers for the head of a command's output: each way's file and the phase it
// uses, its level and delay when not zero.
std::string DescribeDrivers(const acoustic::AcousticWays& ways);

} // namespace crossover::design
