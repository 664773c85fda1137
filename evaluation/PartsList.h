#pragma once

#include "base/Checked.h"
#include "calc/SectionKind.h"
#include "circuit/DesignFigures.h"
#include "circuit/Netlist.h"
#include "evaluation/ChosenValues.h"
#include "evaluation/DesignInputs.h"
#include "parts/StageFit.h"
#include "parts/StandardSeries.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crossover::evaluation {

// One line of the parts list.
struct ListedPart {
    circuit::PartIndex index;
    std::optional<calc::SectionKind> section; // none for the input stage
    std::string designator;
    circuit::PartKind kind;
    double value;                           // ohms or farads; 0 for an op-amp
    std::optional<parts::Series> series;    // none for an op-amp, or a value of no series
    std::optional<double> tolerancePercent; // none for an op-amp
    std::string type;                       // an op-amp's type, as named
};

// Every part of the crossover as its list gives them: the input stage first, then the sections in
// the circuit's order, within each the netlist's order.
std::vector<ListedPart> ListParts(const circuit::PartValues& values, const parts::FitOptions& fit,
                                  std::string_view opAmpType);

// The crossover fitted from the design's series, whatever its standard: its parts list, each
// section's fit and the figures of the fitted circuit.
struct FittedParts {
    ChosenValues chosen; // with its fit
    std::vector<ListedPart> list;
    circuit::DesignFigures figures;
    parts::StagesFit stages; // after the outputs, fitted from the same series
    Warnings warnings;
};

// The reason instead when the corners make no circuit, the fit fails or a stage cannot be built.
base::Checked<FittedParts> FitParts(const DesignInputs& design);

} // namespace crossover::evaluation
