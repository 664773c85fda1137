#pragma once

#include "acoustic/AcousticSum.h"
#include "base/Checked.h"
#include "circuit/OpAmpModel.h"
#include "circuit/PartValues.h"
#include "designfile/DesignFile.h"
#include "evaluation/DesignInputs.h"
#include "parts/MonteCarloSettings.h"
#include "parts/RunControl.h"
#include "plot/PlotData.h"

#include <optional>
#include <string>
#include <vector>

namespace crossover::designer {

// What the plot shows: the acoustic curves or the electrical ones, the fitted parts or the
// calculator's, and the tolerance band.
struct Toggles {
    bool acoustic = true; // with at least one driver; electrical without
    bool standard = false;
    bool band = false;
};

// The design as the commands read it: its fields read by the commands' own readers
// (ReadDesignInputs), so that every spelling the companion takes, and every fault it names, is
// the window's too.
struct ReadDesign {
    circuit::SectionFrequencies corners;
    circuit::OpAmpModel model;
    circuit::PartValues values; // ideal, or fitted with Toggles::standard
    circuit::PartValues idealValues;
    bool fitted;
    circuit::Polarities polarities;
    acoustic::AcousticWays ways;
    acoustic::Band band;
    bool hasDrivers;
    std::string fitNote;
    std::optional<std::pair<std::string, std::string>> series; // capacitors, resistors when fitted
    evaluation::DesignInputs inputs;                           // the same, as the analyses take it
    // The stages after the outputs, of the values' parts and of the ideal ones.
    circuit::StageNetlist stages;
    circuit::StageNetlist idealStages;
};

// The command's one-line message instead, at the first fault. Reading the drivers' files takes a
// few milliseconds.
base::Checked<ReadDesign> Read(const designfile::Design& design, const Toggles& toggles);

// A design as a search takes it: the corners it gives (any may be missing), and the rest of it.
struct SearchedInputs {
    std::array<std::optional<double>, 4> given;
    evaluation::DesignInputs inputs; // its corners unset
};
base::Checked<SearchedInputs> ReadSearched(const designfile::Design& design);

// The 401 frequencies of the plot command's curves over the picture's four decades.
const std::vector<double>& CurveFrequencies();

// The nominal curves as the plot command draws them: acoustic (AcousticPicture) with drivers and
// Toggles::acoustic, else electrical with the ideal dashed beneath the fitted parts.
plot::PlotData NominalPicture(const ReadDesign& design, const Toggles& toggles);

// The tolerance band of the electrical curves over the default tolerances, as plot --tolerance
// shades it, added to the picture; the reason instead when the options are refused or the
// design has stages after its outputs, which the band's runs do not vary. control
// stops it and counts its runs from another thread; stopped, it gives parts::CancelledReason.
base::Checked<void> AddToleranceBand(plot::PlotData& picture, const ReadDesign& design,
                                     const parts::RunControl& control = {});

} // namespace crossover::designer
