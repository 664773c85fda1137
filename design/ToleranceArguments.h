#pragma once

#include "circuit/OpAmpModel.h"
#include "parts/MonteCarloSettings.h"
#include "parts/SectionFit.h"

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace crossover::design {

// The command-line arguments of the Monte Carlo over the parts' tolerances, as typed: --r-tol
// and --c-tol in percent, --runs, --seed. Read turns them into the analysis's own
// parts::MonteCarloSettings, whose defaults they show.
// Without --r-tol or --c-tol, the grade of the series the parts are fitted from.
class ToleranceArguments {
public:
    explicit ToleranceArguments(CLI::App& command);

    // Every option checked, so that a fault names its option before any work is done; throws
    // UsageError. The op-amp model is the circuit's. A tolerance not given is the grade of the
    // parts' series when they are fitted from one, else parts::MonteCarloSettings' default.
    parts::MonteCarloSettings Read(circuit::OpAmpModel model,
                                   const std::optional<parts::FitOptions>& series) const;

private:
    // As given, in the units of the command line.
    std::string resistorPercent_;
    std::string capacitorPercent_;
    std::string runs_;
    std::string seed_;
};

// The parts that vary within a tolerance of their own rather than their kind's, each as its
// designator and tolerance ("RFEED \u00b120 %"), joined by ", "; empty when there are none.
std::string OwnTolerancesText(const parts::MonteCarloSettings& settings);

} // namespace crossover::design
