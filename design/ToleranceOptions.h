#pragma once

#include "circuit/OpAmpModel.h"
#include "parts/ToleranceOptions.h"

#include <CLI/CLI.hpp>
#include <string>

namespace crossover::design {

// The Monte Carlo over the parts' tolerances: --r-tol and --c-tol in percent, --runs, --seed.
// Their defaults are those of parts::ToleranceOptions.
class ToleranceOptions {
public:
    explicit ToleranceOptions(CLI::App& command);

    // Every option checked, so that a fault names its option before any work is done; throws
    // UsageError. The op-amp model is the circuit's.
    parts::ToleranceOptions Read(circuit::OpAmpModel model) const;

private:
    // As given, in the units of the command line.
    std::string resistorPercent_;
    std::string capacitorPercent_;
    std::string runs_;
    std::string seed_;
};

} // namespace crossover::design
