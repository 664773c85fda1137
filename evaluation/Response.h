#pragma once

#include "acoustic/AcousticSum.h"
#include "base/Checked.h"
#include "circuit/CrossoverTransfer.h"
#include "circuit/DesignFigures.h"
#include "evaluation/ChosenValues.h"
#include "evaluation/DesignInputs.h"

namespace crossover::evaluation {

// The circuit's own response: the values analysed, their rational form (for a sweep) and the
// figures of each output and of the sum.
struct ElectricalResponse {
    ChosenValues chosen;
    circuit::CrossoverRational circuit;
    circuit::DesignFigures figures;
    Warnings warnings; // the parts', then the design's
};

// The response at the listener through the drivers (flat ones where a way has none): each way's
// figures and those of the sum over the band.
struct AcousticResponse {
    ChosenValues chosen;
    circuit::CrossoverRational circuit;
    acoustic::AcousticFigures figures;
    Warnings warnings; // the parts', then the drivers' coverage with drivers
};

// The design's values (fitted with standard), analysed; the reason instead when the corners
// make no circuit or the fit fails.
base::Checked<ElectricalResponse> EvaluateResponse(const DesignInputs& design);
base::Checked<AcousticResponse> EvaluateAcousticResponse(const DesignInputs& design);

} // namespace crossover::evaluation
