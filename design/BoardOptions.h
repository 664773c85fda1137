#pragma once

#include "board/BillOfMaterials.h"
#include "design/ChosenValues.h"
#include "design/DesignOptions.h"
#include "design/StageOptions.h"

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>

namespace crossover::design {

// The board that bom and kicad describe: the crossover fitted from the standard series, its
// op-amps in their packages, its parts on their footprints.
struct Board {
    parts::FitOptions fit;
    ChosenValues chosen;
    board::OpAmpPackaging packaging;
    board::Mounting mounting;
    std::string opAmpPart;        // the part number of the op-amp type in its package
    circuit::StageNetlist stages; // after the outputs, fitted as the sections are
};

// The four corners, the series and the fit's options (--caps, --resistors, --strict ...), and
// --opamp-type, --packages (single or dual op-amps; by default the first the type comes in)
// and --footprints (tht or smd).
class BoardOptions {
public:
    explicit BoardOptions(CLI::App& command);

    // The board fitted; the warnings about its parts said on err, or under --strict refused.
    Board Read(std::ostream& err) const;
    // Where a design file's stages go.
    StageOptions& Stages() { return stages_; }

private:
    SectionFrequencyOptions sections_;
    SeriesOptions series_;
    StageOptions stages_;
    std::string packages_;
    std::string type_{circuit::DiagramOpAmp.name};
    std::string footprints_ = "tht";
};

} // namespace crossover::design
