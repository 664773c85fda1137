#pragma once

#include "circuit/OpAmpModel.h"
#include "parts/SectionFit.h"
#include "parts/ToleranceOptions.h"

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace crossover::design {

// The Monte Carlo over the parts' tolerances: --r-tol and --c-tol in percent, --runs, --seed.
// Without --r-tol or --c-tol, the grade of the series the parts are fitted from.
class ToleranceOptions {
public:
    explicit ToleranceOptions(CLI::App& command);

    // Every option checked, so that a fault names its option before any work is done; throws
    // UsageError. The op-amp model is the circuit's. A tolerance not given is the grade of the
    // parts' series when they are fitted from one, else parts::ToleranceOptions' default.
    parts::ToleranceOptions Read(circuit::OpAmpModel model,
                                 const std::optional<parts::FitOptions>& series) const;

private:
    // As given, in the units of the command line.
    std::string resistorPercent_;
    std::string capacitorPercent_;
    std::string runs_;
    std::string seed_;
};

} // namespace crossover::design
