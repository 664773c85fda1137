#pragma once

#include "base/Checked.h"
#include "circuit/OutputStages.h"
#include "evaluation/ChosenValues.h"
#include "evaluation/DesignInputs.h"
#include "parts/MonteCarloSettings.h"
#include "parts/ToleranceAnalysis.h"

#include <array>
#include <string>
#include <vector>

namespace crossover::evaluation {

// The two crossovers whose tolerances are drawn, the calculator's values as displayed and those
// fitted from the design's series, chosen before any draw; with the warnings about them.
struct TolerancePlan {
    std::array<ChosenValues, 2> crossovers; // ideal, fitted
    // The design's stages after the outputs: the ideal ones with the ideal crossover, the fitted
    // ones with the fitted crossover.
    std::array<circuit::StageNetlist, 2> stages;
    Warnings warnings; // the fitted parts', the design's (of the ideal values, for the model)
};

struct AnalysedCrossover {
    std::string name; // ideal or fitted
    std::string note; // where its values come from
    parts::ToleranceResult result;
};

// The reason instead when the corners make no circuit, the fit fails or a stage cannot be built.
base::Checked<TolerancePlan> PlanTolerance(const DesignInputs& design,
                                           const parts::MonteCarloSettings& settings);

// The spread of each planned crossover's figures over the settings' runs; the reason instead
// when the settings are refused.
base::Checked<std::vector<AnalysedCrossover>>
AnalyseTolerance(const DesignInputs& design, const TolerancePlan& plan,
                 const parts::MonteCarloSettings& settings);

} // namespace crossover::evaluation
