#pragma once

#include "acoustic/AcousticSum.h"
#include "circuit/AcSweep.h"
#include "circuit/OpAmpModel.h"
#include "circuit/OutputStages.h"
#include "circuit/PartValues.h"
#include "design/Console.h"
#include "design/OutputFormat.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

namespace crossover::design {

// --way: which trace --format frd writes, one output or the sum (the default).
class FrdTraceOption {
public:
    explicit FrdTraceOption(CLI::App& command);

    // The output, or nothing for the sum.
    std::optional<circuit::Output> Output() const;

private:
    std::string name_ = "sum";
};

struct AcousticResponseRequest {
    circuit::SectionFrequencies corners;
    circuit::PartValues values;
    circuit::OpAmpModel model;
    std::string description; // of the design, one line
    circuit::Polarities polarities;
    acoustic::AcousticWays ways;
    acoustic::Band band;
    bool acoustic; // false: flat drivers for an electrical sweep in the frd format
    bool sweep;
    circuit::AcSweep sweepPoints;
    const OutputFormatOption& format;
    std::optional<circuit::Output> frdTrace;
    circuit::StageNetlist stages = {}; // after the outputs, in the electrical response
};

// response with drivers, or with --format frd: the acoustic figures and sweep in every format,
// the frd format one trace of the sweep; the drivers' coverage warned of on standard error.
void WriteAcousticResponse(const AcousticResponseRequest& request, Console& console);

// The drivers as the json of every command names them: each way's file (null without one), the
// phase it uses, its level trim and delay.
nlohmann::ordered_json DriversJson(const acoustic::AcousticWays& ways);

// How each polar set was read, then each coverage warning, one line each on standard error.
void WarnOfCoverage(const acoustic::AcousticWays& ways, const circuit::SectionFrequencies& corners,
                    const acoustic::Band& band, Console& console);

} // namespace crossover::design
