/*
 * Offers the Monte Carlo settings on the command line and turns the percentages into the fractions
 * that the analysis takes. The number of runs is checked while the command line is parsed, the two
 * percentages only in Read.
 */
#include "design/ToleranceOptions.h"

#include "design/TextTable.h"
#include "design/UsageError.h"

#include <cmath>
#include <string>

namespace crossover::design {
namespace {

// Beyond this the crossovers of one analysis, about a kilobyte each, no longer fit in memory.
constexpr std::size_t MostRuns = 1'000'000;

void CheckPercent(const char* option, double percent) {
    if (!(percent >= 0 && percent < 100)) {
        throw UsageError(std::string(option) + ": " + Significant(percent, 6) +
                         " must be at least 0 and below 100");
    }
}

} // namespace

ToleranceOptions::ToleranceOptions(CLI::App& command) {
    const parts::ToleranceOptions defaults;
    // The defaults go in before the options are registered, since capture_default_str records the
    // value held at that moment.
    resistorPercent_ = defaults.resistorTolerance * 100;
    capacitorPercent_ = defaults.capacitorTolerance * 100;
    runs_ = defaults.runs;
    seed_ = defaults.seed;
    command.add_option("--r-tol", resistorPercent_, "tolerance of every resistor, in percent")
        ->capture_default_str();
    command.add_option("--c-tol", capacitorPercent_, "tolerance of every capacitor, in percent")
        ->capture_default_str();
    command.add_option("--runs", runs_, "number of crossovers drawn")
        ->check(CLI::Range(std::size_t{1}, MostRuns))
        ->capture_default_str();
    command.add_option("--seed", seed_, "seed of the draw, so that a result can be repeated")
        ->capture_default_str();
}

// Both checks come before anything is returned, the resistors' first, so a bad --r-tol is reported
// ahead of a bad --c-tol.
parts::ToleranceOptions ToleranceOptions::Read(circuit::OpAmpModel model) const {
    CheckPercent("--r-tol", resistorPercent_);
    CheckPercent("--c-tol", capacitorPercent_);
    return {.resistorTolerance = resistorPercent_ / 100,
            .capacitorTolerance = capacitorPercent_ / 100,
            .runs = runs_,
            .seed = seed_,
            .model = model};
}

} // namespace crossover::design
