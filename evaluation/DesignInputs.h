#pragma once

#include "acoustic/AcousticSum.h"
#include "circuit/OpAmpModel.h"
#include "circuit/OpAmpTypes.h"
#include "circuit/OutputResponse.h"
#include "circuit/OutputStages.h"
#include "circuit/PartValues.h"
#include "parts/SectionFit.h"

#include <optional>
#include <string>
#include <vector>

namespace crossover::evaluation {

// A design as every analysis takes it, read and checked once, whether from a design file, the
// designer's fields or a command line: the corners, the op-amps, the parts and the drivers.
struct DesignInputs {
    circuit::SectionFrequencies corners{};
    circuit::OpAmpFigures opAmpType = circuit::DiagramOpAmp;
    circuit::OpAmpModel model = circuit::OpAmpModel::SinglePole;
    circuit::ValuePrecision precision = circuit::ValuePrecision::Displayed;
    parts::FitOptions series; // what the parts are fitted from, when they are
    bool standard = false;    // the analyses take the fitted parts instead of the calculator's
    circuit::Polarities polarities;
    acoustic::AcousticWays ways; // a flat driver on a way without one
    acoustic::Band band;
    bool hasDrivers = false;
    circuit::StageRequests stages; // after the outputs, checked and in the circuit's order

    // The fit that the analyses of the circuit as built take: the series with standard, else
    // nothing (the calculator's values at the precision).
    std::optional<parts::FitOptions> Fit() const {
        return standard ? std::optional(series) : std::nullopt;
    }
};

// What an analysis found wrong with a design that can still be built, one line each: about the
// fitted parts (which a builder may refuse), then about the design itself and its drivers.
struct Warnings {
    std::vector<std::string> parts;
    std::vector<std::string> design;
};

} // namespace crossover::evaluation
