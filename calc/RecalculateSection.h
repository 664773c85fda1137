#pragma once

#include "calc/FormControls.h"
#include "calc/SectionKind.h"

namespace crossover {

// Reads the section's box, computes all five values and only then writes the five value labels,
// in row order. Touches no other control.
void RecalculateSection(SectionKind kind, FormControls& form);

} // namespace crossover
