#pragma once

#include "design/Console.h"
#include "design/OutputFormat.h"
#include "evaluation/DesignInputs.h"
#include "evaluation/Tolerance.h"
#include "parts/MonteCarloSettings.h"

#include <string>

namespace crossover::design {

// tolerance with drivers, as table, CSV or JSON: the spread of each way's -3 dB points and of the
// sum's mean, span and largest deviation over the band (and with polar sets of the curves off
// axis), for the ideal and the fitted values. header says what the draw was, in one line.
void WriteAcousticTolerance(const evaluation::DesignInputs& design,
                            const parts::MonteCarloSettings& settings, const std::string& header,
                            acoustic::EarlyReflectionsRule rule,
                            const evaluation::AcousticTolerance& tolerance, OutputFormat format,
                            Console& console);

} // namespace crossover::design
