#pragma once

#include "circuit/OutputStages.h"
#include "optimise/OptimiseCrossover.h"

#include <array>
#include <string>
#include <vector>

namespace crossover::optimise {

// How the answer's numbers reach the sound: its level changes as gain stages on the board or as
// trims of the amplifier channels; its reversed ways as inverting stages or as a driver's wires
// swapped. Its delays are always all-pass stages, where the way's band edge lets them be built.
enum class LevelRealisation { GainStages, AmplifierTrims };
enum class PolarityRealisation { InvertingStages, Wiring };

// The search's answer as a builder builds it.
struct BuiltAnswer {
    circuit::StageRequests requests; // the stages after the outputs that the answer adds
    circuit::StageNetlist stages;    // those stages as parts: fitted when the problem fits
    // What stays off the board: the amplifiers' level trims, the drivers' wiring, and any delay
    // that no all-pass of the way could hold; with the stages, the answer.
    WayTrims offBoard;
    std::array<bool, OutputCount> wiresSwapped{}; // a way reversed by its driver's wiring
    double deviationDb;                           // the answer's largest deviation, as built
    double objectiveDb;             // the answer's value of the problem's objective, as built
    std::vector<std::string> notes; // what could not be built as stages, and why
};

// The stages that build the answer: for each way whose level the search changed, a gain stage of
// the change; for each way whose polarity it changed, an inverting stage (or the wires swapped);
// the searched delays, shifted so that none is negative (only their differences are heard), as
// all-pass stages of each way. Scored on the flatness grid with the stages' real phase and, when
// the problem fits, their fitted parts.
base::Checked<BuiltAnswer> BuildAnswer(const OptimiseProblem& problem,
                                       const CrossoverDesign& answer, LevelRealisation levels,
                                       PolarityRealisation polarity);

} // namespace crossover::optimise
