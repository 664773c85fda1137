#include "design/ChosenValues.h"

#include "circuit/CircuitLimits.h"
#include "circuit/SpiceDeck.h"
#include "design/UsageError.h"

namespace crossover::design {

ChosenValues ChooseValues(const circuit::SectionFrequencies& frequencies,
                          circuit::ValuePrecision precision,
                          const std::optional<parts::FitOptions>& fit) {
    if (!fit) {
        const circuit::PartValues values = circuit::NominalValues(frequencies, precision);
        if (const auto fault = circuit::FaultOfValues(values, frequencies)) {
            throw UsageError(*fault);
        }
        return {values, std::nullopt, circuit::NominalValuesNote(precision)};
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
