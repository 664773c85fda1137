#pragma once

#include "acoustic/AcousticSum.h"
#include "circuit/AcSweep.h"
#include "circuit/OpAmpModel.h"
#include "circuit/OutputStages.h"
#include "circuit/PartValues.h"
#include "design/Console.h"
#include "design/OutputFormat.h"
#include "design/TextTable.h"
#include "evaluation/Response.h"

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
    const evaluation::DesignInputs& design;
    const evaluation::AcousticResponse& response;
    bool sweep;
    circuit::AcSweep sweepPoints;
    const OutputFormatOption& format;
    std::optional<circuit::Output> frdTrace;
};

// response with drivers, or with --format frd: the acoustic figures and sweep in every format,
// the frd format one trace of the sweep; the drivers' coverage warned of on standard error.
void WriteAcousticResponse(const AcousticResponseRequest& request, Console& console);

// The acoustic figures as response writes them: the table for people (with the design's
// description), and the rows of the csv's table of figures and values.
void WriteAcousticFiguresTable(const evaluation::AcousticResponse& response,
                               const evaluation::DesignInputs& design, std::ostream& out);
void AddAcousticFiguresRows(const acoustic::AcousticFigures& figures, TextTable& table);

// One trace of the response's sweep (the sum without trace) as an FRD file, as response --sweep
// --format frd writes it: header lines that say what it is, then frequency, level, phase.
// The points written; none when no level can be computed, which makes no file a reader takes
// (NoFrdPoint says so).
inline constexpr const char* NoFrdPoint =
    "no point of the sweep has a level that can be computed, so there is no FRD file to write";
std::size_t WriteAcousticFrd(const evaluation::DesignInputs& design,
                             const evaluation::AcousticResponse& response,
                             const circuit::AcSweep& points,
                             const std::optional<circuit::Output>& trace, std::ostream& out);

// The acoustic response as response --format json gives it without a sweep.
nlohmann::ordered_json AcousticResponseJson(const evaluation::AcousticResponse& response,
                                            const evaluation::DesignInputs& design);

// The drivers as the json of every command names them: each way's file (null without one), the
// phase it uses, its level trim and delay.
nlohmann::ordered_json DriversJson(const acoustic::AcousticWays& ways);

// How each polar set was read, then each coverage warning, one line each on standard error.
void WarnOfCoverage(const acoustic::AcousticWays& ways, const circuit::SectionFrequencies& corners,
                    const acoustic::Band& band, Console& console);

} // namespace crossover::design
