#pragma once

#include "acoustic/Spinorama.h"
#include "base/Checked.h"
#include "evaluation/DesignInputs.h"
#include "evaluation/Response.h"
#include "optimise/BuiltAnswer.h"
#include "optimise/OptimiseCrossover.h"

#include <array>
#include <optional>

namespace crossover::evaluation {

// What the search may change, beside the design: the corners it holds at given values (the
// others searched, each within its range), what else it varies and the target it aims at.
struct OptimiseSettings {
    std::array<std::optional<double>, 4> givenCorners;
    std::array<optimise::FrequencyRange, 4> searchRanges{
        optimise::DefaultSearchRange, optimise::DefaultSearchRange, optimise::DefaultSearchRange,
        optimise::DefaultSearchRange};
    optimise::Varied vary;
    bool protectDrivers = true;
    double targetSlopeDbPerOctave = 0;
    // The curve that follows the target: the sum on axis, or with polar sets the listening
    // window or the predicted in-room response.
    acoustic::Curve target = acoustic::Curve::OnAxis;
    // How the early reflections of a target off axis are pooled.
    acoustic::EarlyReflectionsRule earlyReflections = acoustic::EarlyReflectionsRule::Pooled;
    optimise::DeviationMeasure objective = optimise::DeviationMeasure::Rms;
    // How the answer's levels and reversals are built: as stages after the outputs, or off the
    // board (the amplifiers' trims, the drivers' wires).
    optimise::LevelRealisation levels = optimise::LevelRealisation::GainStages;
    optimise::PolarityRealisation polarity = optimise::PolarityRealisation::InvertingStages;
};

// Whether any way has a polar set or a position: then the search takes each driver toward the
// listener, and the answer's curves off axis mean something.
bool OffAxis(const acoustic::AcousticWays& ways);
// Whether any way has a polar set, which a target off axis needs.
bool HasPolarSet(const acoustic::AcousticWays& ways);

// Why a design without a driver is not searched, in the words of the command that searches.
inline constexpr const char* NoDriverToOptimise =
    "optimise needs at least one --driver: the electrical sum alone is flat for any corners";

// The search's answer, and the answer as response takes it and gives its figures.
struct OptimiseAnswer {
    optimise::OptimiseResult result;
    optimise::BuiltAnswer built;       // the answer as built: its stages, the rest off the board
    optimise::CrossoverDesign asBuilt; // the answer's corners with the trims off the board
    DesignInputs answer; // the design's drivers with the answer's corners, trims and stages
    AcousticResponse figures;
    Warnings warnings; // the answer's drivers' coverage
};

// The design's drivers, band, op-amps and parts (fitted with standard) searched for the
// flattest acoustic sum (or the settings' curve off axis); the design's corners are not used, the
// settings' given ones are. The reason instead without a driver, for a curve off axis without a
// polar set, or when the search or the answer is refused.
base::Checked<OptimiseAnswer> Optimise(const DesignInputs& design,
                                       const OptimiseSettings& settings);

} // namespace crossover::evaluation
