#pragma once

#include "circuit/Checked.h"
#include "evaluation/ChosenValues.h"
#include "evaluation/DesignInputs.h"
#include "noise/Headroom.h"

namespace crossover::evaluation {

struct HeadroomResult {
    ChosenValues chosen;
    noise::HeadroomConditions conditions;
    noise::Headroom headroom; // its warnings are the stages that peak
    Warnings warnings;        // the fitted parts'
};

// Where the design's values (fitted with standard) clip first on the rails of conditions; the
// reason instead when the corners make no circuit, the fit fails or the rails leave no swing.
circuit::Checked<HeadroomResult> AnalyseHeadroom(const DesignInputs& design,
                                                 const noise::HeadroomConditions& conditions);

} // namespace crossover::evaluation
