#pragma once

#include "circuit/OpAmpModel.h"
#include "parts/MonteCarloSettings.h"

#include <CLI/CLI.hpp>
#include <string>

namespace crossover::design {

// The command-line arguments of the Monte Carlo over the parts' tolerances, as typed: --r-tol
// and --c-tol in percent, --runs, --seed. Read turns them into the analysis's own
// parts::MonteCarloSettings, whose defaults they show.
class ToleranceArguments {
public:
    explicit ToleranceArguments(CLI::App& command);

    // Every option checked, so that a fault names its option before any work is done; throws
    // UsageError. The op-amp model is the circuit's.
    parts::MonteCarloSettings Read(circuit::OpAmpModel model) const;

private:
    // As given, in the units of the command line.
    std::string resistorPercent_;
    std::string capacitorPercent_;
    std::string runs_;
    std::string seed_;
};

} // namespace crossover::design
