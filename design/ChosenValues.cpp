/*
 * Passes the choice to the evaluation and throws its failure text as a UsageError, so a caller
 * gets either values or an exception.
 */
#include "design/ChosenValues.h"

#include "design/UsageError.h"

namespace crossover::design {

ChosenValues ChooseValues(const circuit::SectionFrequencies& frequencies,
                          circuit::ValuePrecision precision,
                          const std::optional<parts::FitOptions>& fit) {
    base::Checked<ChosenValues> chosen = evaluation::ChooseValues(frequencies, precision, fit);
    if (!chosen) {
        throw UsageError(chosen.error());
    }
    return *chosen;
}

} // namespace crossover::design
