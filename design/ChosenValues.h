#pragma once

#include "evaluation/ChosenValues.h"

namespace crossover::design {

using evaluation::ChosenValues;

// evaluation::ChooseValues for a command: its reason, when the frequencies make no circuit, as
// the command's refusal (UsageError).
ChosenValues ChooseValues(const circuit::SectionFrequencies& frequencies,
                          circuit::ValuePrecision precision,
                          const std::optional<parts::FitOptions>& fit);

} // namespace crossover::design
