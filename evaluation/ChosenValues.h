#pragma once

#include "base/Checked.h"
#include "circuit/PartValues.h"
#include "parts/SectionFit.h"

#include <optional>
#include <string>
#include <vector>

namespace crossover::evaluation {

// The values an analysis takes: the calculator's for the four frequencies, or those fitted
// from the standard series.
struct ChosenValues {
    circuit::PartValues values;
    std::optional<parts::CrossoverFit> fit; // when fitted
    std::string note;                       // where the values come from, for a title or a header
    // Of fitted values: what the fit gave up (WarningsAboutFit), then parts hard to buy.
    std::vector<std::string> warnings;
};

// fit: the series to fit from, or nothing for the calculator's values at the precision. The
// reason instead for frequencies that no circuit can be built for (circuit::CheckValues): every
// analysis of a design refuses them here.
base::Checked<ChosenValues> ChooseValues(const circuit::SectionFrequencies& frequencies,
                                         circuit::ValuePrecision precision,
                                         const std::optional<parts::FitOptions>& fit);

} // namespace crossover::evaluation
