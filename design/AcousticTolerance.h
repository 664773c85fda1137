#pragma once

#include "acoustic/AcousticSum.h"
#include "acoustic/Spinorama.h"
#include "design/Console.h"
#include "design/OutputFormat.h"
#include "parts/MonteCarloSettings.h"
#include "parts/SectionFit.h"

#include <string>

namespace crossover::design {

struct AcousticToleranceRequest {
    circuit::SectionFrequencies corners;
    parts::FitOptions fit;
    parts::MonteCarloSettings tolerance;
    std::string header; // what the draw was, one line
    circuit::Polarities polarities;
    acoustic::AcousticWays ways;
    acoustic::Band band;
    acoustic::EarlyReflectionsRule rule; // of the curves off axis, with polar sets
    const OutputFormatOption& format;
};

// tolerance with drivers: the spread of the acoustic figures (each way's -3 dB points, the sum's
// mean, span and largest deviation over the band) over the same runs as the electrical spread,
// for the ideal and the fitted values.
void WriteAcousticTolerance(const AcousticToleranceRequest& request, Console& console);

} // namespace crossover::design
