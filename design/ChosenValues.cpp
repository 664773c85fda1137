#include "design/ChosenValues.h"

#include "circuit/CircuitLimits.h"
#include "circuit/SpiceDeck.h"
#include "design/DesignWarnings.h"
#include "design/FitWarnings.h"
#include "design/TextTable.h"
#include "design/UsageError.h"

namespace crossover::design {

ChosenValues ChooseValues(const circuit::SectionFrequencies& frequencies,
                          circuit::ValuePrecision precision,
                          const std::optional<parts::FitOptions>& fit) {
    if (!fit) {
        const circuit::PartValues values = circuit::NominalValues(frequencies, precision);
        if (const auto checked = circuit::CheckValues(values, frequencies); !checked) {
            throw UsageError(checked.error());
        }
        return {values, std::nullopt, circuit::NominalValuesNote(precision), {}};
    }
    circuit::Checked<parts::CrossoverFit> fitted = parts::FitCrossover(frequencies, *fit);
    if (!fitted) {
        throw UsageError(fitted.error());
    }
    // The grades, as the parts list and the tolerance analysis take them.
    const auto graded = [](parts::Series series) {
        return std::string(parts::NameOf(series)) + " (" +
               Significant(100 * parts::ToleranceOf(series), 6) + " %)";
    };
    std::vector<std::string> warnings = WarningsAboutFit(*fitted, *fit);
    for (std::string& warning : WarningsAboutParts(fitted->values, frequencies)) {
        warnings.push_back(std::move(warning));
    }
    return {fitted->values, *fitted,
            "fitted from the standard series, " + graded(fit->capacitors) + " capacitors and " +
                graded(fit->resistors) + " resistors",
            std::move(warnings)};
}

} // namespace crossover::design
