#pragma once

#include "acoustic/Spinorama.h"
#include "circuit/Checked.h"
#include "designer/FigureSheet.h"
#include "evaluation/DesignInputs.h"

namespace crossover::designer {

// The curves off axis of the acoustic sum (on axis, listening window, early reflections, sound
// power, predicted in-room, both directivity indices and the five bounces) with each curve's
// figures over the band, as response --cta2034 gives them for the same design: a row per curve.
// The reason instead when the design cannot be built or has no driver.
circuit::Checked<FigureSheet> DirectivitySheet(const evaluation::DesignInputs& inputs,
                                               acoustic::EarlyReflectionsRule rule);

} // namespace crossover::designer
