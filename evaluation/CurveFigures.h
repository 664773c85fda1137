#pragma once

#include "acoustic/AcousticSum.h"
#include "acoustic/Spinorama.h"
#include "circuit/CrossoverTransfer.h"

#include <array>
#include <optional>

namespace crossover::evaluation {

// Each curve off axis's figures over the band (the listening window, the sound power, both
// directivity indices and the rest), one a curve.
using CurveFigures = std::array<std::optional<acoustic::BandFigures>, acoustic::CurveCount>;

// The curves' figures of a circuit and its ways, from the curves on the band's figure grid,
// computed a batch of points at a time.
CurveFigures CurveFiguresOf(const circuit::CrossoverRational& circuit,
                            const acoustic::AcousticWays& ways,
                            const circuit::Polarities& polarities,
                            acoustic::EarlyReflectionsRule rule, const acoustic::Band& band);

} // namespace crossover::evaluation
