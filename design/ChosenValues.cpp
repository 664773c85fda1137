#include "design/ChosenValues.h"

#include "circuit/SpiceDeck.h"
#include "design/UsageError.h"

namespace crossover::design {

ChosenValues ChooseValues(const circuit::SectionFrequencies& frequencies,
                          circuit::ValuePrecision precision,
                          const std::optional<parts::FitOptions>& fit) {
    if (!fit) {
        return {circuit::NominalValues(frequencies, precision), std::nullopt,
                circuit::NominalValuesNote(precision)};
    }
    parts::Checked<parts::CrossoverFit> fitted = parts::FitCrossover(frequencies, *fit);
    if (!fitted) {
        throw UsageError(fitted.error());
    }
    return {fitted->values, *fitted,
            "fitted from the standard series, " + std::string(parts::NameOf(fit->capacitors)) +
                " capacitors and " + std::string(parts::NameOf(fit->resistors)) + " resistors"};
}

} // namespace crossover::design
