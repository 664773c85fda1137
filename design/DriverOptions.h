#pragma once

#include "acoustic/AcousticSum.h"

#include <CLI/CLI.hpp>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace crossover::design {

// The drivers on the circuit's outputs and what stands between each output and the listener:
// --driver WAY=FILE, --phase WAY=measured|minimum, --delay WAY=TIME, --offset WAY=DIST,
// --level WAY=DB, each at most once a way, and --band LOW-HIGH for the sum's figures; a way's
// polar set --polar WAY=FOLDER (its on-axis file in place of --driver) read by --polar-names
// and --polar-fill, its acoustic centre --position WAY=X,Y,Z and the listener's --distance. With
// at least one driver or polar set a command's figures are acoustic; the other options need one.
// The texts of the drivers' options: each way's as given, nothing where it is not, and those of
// the sum and the polar sets, empty where not given. What --driver WAY=FILE and the others give,
// and what a design's ways hold.
struct DriverTexts {
    using ByWay = std::array<std::optional<std::string>, circuit::OutputCount>;
    ByWay drivers, phases, delays, offsets, levels, polars, positions;
    std::string band, polarNames, polarFill = "refuse", distance;

    // At least one driver or polar set.
    bool Active() const;
};

// The ways the texts describe, each driver's file read, every text checked; throws UsageError
// naming the option, or the file and line at fault. A way without a driver has a flat one.
acoustic::AcousticWays ReadWays(const DriverTexts& texts);
// The band of the sum's figures, checked: both ends positive, the low below the high; the
// default band for an empty text.
acoustic::Band ReadBand(const std::string& text);

class DriverOptions {
public:
    explicit DriverOptions(CLI::App& command);

    // At least one --driver or --polar given.
    bool Active() const { return !drivers_.empty() || !polars_.empty(); }

    // Reads the drivers' files and checks every option, each time it is called (a command calls
    // it once); throws UsageError naming the option, or the file and line at fault. A way
    // without a driver has a flat one.
    acoustic::AcousticWays ReadWays() const;
    // --band, checked: both ends positive, the low below the high.
    acoustic::Band Band() const;

private:
    std::vector<std::string> drivers_, phases_, delays_, offsets_, levels_, polars_, positions_;
    std::string band_, polarNames_, polarFill_ = "refuse", distance_;
};

// One line on the drivers for the head of a command's output: each way's file and the phase it
// uses, its level and delay when not zero.
std::string DescribeDrivers(const acoustic::AcousticWays& ways);

} // namespace crossover::design
