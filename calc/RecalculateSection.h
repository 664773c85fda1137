#pragma once

#include "calc/FormControls.h"
#include "calc/SectionKind.h"

namespace crossover::calc {

// Reads the section's box, computes all five values and only then writes the five value labels,
// in row order, and then tells the frequency the box was read as. Touches no other control.
void RecalculateSection(SectionKind kind, FormControls& form);

} // namespace crossover::calc
