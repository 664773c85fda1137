#pragma once

#include "circuit/OpAmpModel.h"
#include "parts/ToleranceAnalysis.h"

#include <CLI/CLI.hpp>
#include <cstdint>

namespace crossover::design {

// The Monte Carlo over the parts' tolerances: --r-tol and --c-tol in percent, --runs, --seed.
// Their defaults are those of parts::ToleranceOptions.
class ToleranceOptions {
public:
    explicit ToleranceOptions(CLI::App& command);

    // Checked; throws UsageError naming the option at fault. The op-amp model is the circuit's.
    parts::ToleranceOptions Read(circuit::OpAmpModel model) const;

private:
    double resistorPercent_;
    double capacitorPercent_;
    std::size_t runs_;
    std::uint64_t seed_;
};

} // namespace crossover::design
