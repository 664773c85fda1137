#pragma once

#include "circuit/OutputStages.h"
#include "parts/SectionFit.h"

#include <vector>

namespace crossover::parts {

// The stages after the outputs with their parts taken from the standard series, as a section's
// are: for each stage, every standard value near each part's ideal one is tried as that part's,
// the stage's impedance level following it (resistors scaled up, capacitors down, which leaves
// the ideal transfer as it is), the others taken at their nearest standard values and then
// nudged to a neighbour while that helps; the stage whose level deviates least from its
// intended transfer (circuit::IntendedTransfer) from 10 Hz to 40 kHz wins. Deterministic.
struct StagesFit {
    circuit::StageNetlist stages;
    // Each stage's worst level deviation from its intended transfer, in dB, with ideal op-amps,
    // in the order of stages.stages.
    std::vector<double> worstDeviationDb;
};

StagesFit FitStages(const circuit::StageNetlist& ideal, const FitOptions& options = {});

// The worst level deviation of one stage's parts as they stand from its intended transfer, in
// dB, from 10 Hz to 40 kHz, with ideal op-amps.
double StageDeviationDb(const circuit::BuiltStage& stage,
                        std::span<const circuit::StagePart> parts);

} // namespace crossover::parts
