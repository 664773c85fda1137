#pragma once

#include "circuit/OpAmpModel.h"
#include "circuit/PartValues.h"

#include <string>

namespace crossover::evaluation {

// One line that says what a command's figures are of: the corners, the op-amp model and where
// the values come from (left out when the note is empty).
std::string DescribeDesign(const circuit::SectionFrequencies& corners, circuit::OpAmpModel model,
                           const std::string& valuesNote);

} // namespace crossover::evaluation
