#pragma once

#include "acoustic/Spinorama.h"
#include "base/Checked.h"
#include "designer/FigureSheet.h"
#include "evaluation/DesignInputs.h"
#include "plot/DirectivityPicture.h"

namespace crossover::designer {

// The curves off axis of the acoustic sum (on axis, listening window, early reflections, sound
// power, predicted in-room, both directivity indices and the five bounces) with each curve's
// figures over the band, as response --cta2034 gives them for the same design: a row per curve.
// Their picture as plot --spinorama draws it at the frequencies over frequencyHz, when a way has
// a polar set; without one, a picture of no curves whose title says why.
struct Directivity {
    FigureSheet sheet;
    plot::SpinoramaPicture picture;
};

// The reason instead when the design cannot be built or has no driver.
base::Checked<Directivity> EvaluateDirectivity(const evaluation::DesignInputs& inputs,
                                               acoustic::EarlyReflectionsRule rule,
                                               const std::vector<double>& frequencies,
                                               plot::Range frequencyHz);

} // namespace crossover::designer
