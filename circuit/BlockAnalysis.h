#pragma once

#include "circuit/OpAmpModel.h"
#include "circuit/OutputResponse.h"
#include "circuit/PartValues.h"

namespace crossover::circuit {

// The response of one section's block alone: its output relative to its drive node, held at 1 V
// at the first series part, with nothing else of the crossover attached.
Complex BlockResponseAt(SectionKind section, const PartValues& values, OpAmpModel model,
                        double frequency);

} // namespace crossover::circuit
