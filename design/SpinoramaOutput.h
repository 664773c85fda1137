#pragma once

#include "acoustic/AcousticSum.h"
#include "acoustic/Spinorama.h"
#include "circuit/AcSweep.h"
#include "circuit/CrossoverTransfer.h"
#include "design/Console.h"
#include "design/OutputFormat.h"

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

namespace crossover::design {

// What response --cta2034 writes: the curves of the acoustic sum over the sweep, and each
// curve's figures over the band.
struct SpinoramaRequest {
    const circuit::CrossoverRational& circuit;
    circuit::SectionFrequencies corners;
    std::string description; // of the design, one line
    circuit::Polarities polarities;
    const acoustic::AcousticWays& ways;
    acoustic::Band band;
    acoustic::EarlyReflectionsRule rule;
    circuit::AcSweep sweepPoints;
    const OutputFormatOption& format;
    std::optional<acoustic::Curve> frdCurve; // the curve --format frd writes
};

// Each curve's figures over the band, from the curves on the band's figure grid, computed a batch
// at a time.
std::array<std::optional<acoustic::BandFigures>, acoustic::CurveCount>
SpinoramaFiguresOf(const circuit::CrossoverRational& circuit, const acoustic::AcousticWays& ways,
                   const circuit::Polarities& polarities, acoustic::EarlyReflectionsRule rule,
                   const acoustic::Band& band);

using SpinoramaFigures = std::array<std::optional<acoustic::BandFigures>, acoustic::CurveCount>;

// The figures as a table of one row a curve, and as a JSON object of one member a curve.
void WriteSpinoramaFiguresTable(const SpinoramaFigures& figures, std::ostream& out);
nlohmann::ordered_json SpinoramaFiguresJson(const SpinoramaFigures& figures);

// How the rule averages the early reflections, one line of text.
std::string RuleText(acoustic::EarlyReflectionsRule rule);

// The curves in the request's format, the sweep written as it is computed.
void WriteSpinorama(const SpinoramaRequest& request, Console& console);

// The curve that a name gives ("on_axis", "listening_window" ...), or nothing.
std::optional<acoustic::Curve> CurveNamed(const std::string& name);

} // namespace crossover::design
