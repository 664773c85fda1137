#pragma once

#include "base/Checked.h"
#include "evaluation/ChosenValues.h"
#include "evaluation/DesignInputs.h"
#include "noise/Headroom.h"

#include <optional>
#include <string>
#include <vector>

namespace crossover::evaluation {

// One row of headroom's table: a node, the op-amp that drives it (if any) and its figures.
struct HeadroomRow {
    std::string node, driver;
    double largestGainDb, atHz;
    std::optional<double> largestCurrentPerVolt;
};

struct HeadroomResult {
    ChosenValues chosen;
    noise::HeadroomConditions conditions;
    noise::Headroom headroom; // of the crossover up to its outputs
    // The whole circuit's, the stages after the outputs included: a row a node (the stages'
    // op-amps after the crossover's), the first op-amp to clip and at which input, the first to
    // slew-limit and above which frequency, and the nodes that peak.
    std::vector<HeadroomRow> rows;
    std::string firstClip;
    noise::ClipLevel clip;
    std::string slewLimited;
    double slewLimitHz = 0;
    std::vector<std::string> peaks;
    Warnings warnings; // the fitted parts' and stages'
};

// Where the design's values (fitted with standard), its stages after the outputs included, clip
// first on the rails of conditions; the reason instead when the corners make no circuit, the fit
// fails, a stage cannot be built or the rails leave no swing.
base::Checked<HeadroomResult> AnalyseHeadroom(const DesignInputs& design,
                                              const noise::HeadroomConditions& conditions);

} // namespace crossover::evaluation
