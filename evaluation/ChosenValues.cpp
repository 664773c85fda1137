/*
 * Turns four corner frequencies into the part values an analysis runs on, by one of two paths.
 * Without fit options it takes the nominal values, checks them against the frequencies and returns
 * them without warnings. With fit options it runs the fit and gathers warnings about what it gave
 * up and about its parts. Either path passes on the failing call's error unchanged.
 */
#include "evaluation/ChosenValues.h"

#include "base/NumberText.h"
#include "circuit/CircuitLimits.h"
#include "circuit/SpiceDeck.h"
#include "evaluation/DesignWarnings.h"
#include "evaluation/FitWarnings.h"

namespace crossover::evaluation {

base::Checked<ChosenValues> ChooseValues(const circuit::SectionFrequencies& frequencies,
                                         circuit::ValuePrecision precision,
                                         const std::optional<parts::FitOptions>& fit) {
    using Chosen = base::Checked<ChosenValues>;
    if (!fit) {
        const circuit::PartValues values = circuit::NominalValues(frequencies, precision);
        if (const auto checked = circuit::CheckValues(values, frequencies); !checked) {
            return Chosen::Failure(checked.error());
        }
        return ChosenValues{values, std::nullopt, circuit::NominalValuesNote(precision), {}};
    }
    base::Checked<parts::CrossoverFit> fitted = parts::FitCrossover(frequencies, *fit);
    if (!fitted) {
        return Chosen::Failure(fitted.error());
    }
    // The grades, as the parts list and the tolerance analysis take them.
    const auto graded = [](parts::Series series) {
        // The tolerance is a fraction, so 0.05 prints as 5 %.
        return std::string(parts::NameOf(series)) + " (" +
               base::Significant(100 * parts::ToleranceOf(series), 6) + " %)";
    };
    std::vector<std::string> warnings = WarningsAboutFit(*fitted, *fit);
    // The loop keeps the returned vector alive until it ends, so its strings can be moved out.
    for (std::string& warning : WarningsAboutParts(fitted->values, frequencies)) {
        warnings.push_back(std::move(warning));
    }
    return ChosenValues{fitted->values, *fitted,
                        "fitted from the standard series, " + graded(fit->capacitors) +
                            " capacitors and " + graded(fit->resistors) + " resistors",
                        std::move(warnings)};
}

} // namespace crossover::evaluation
