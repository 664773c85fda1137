// response: what the whole circuit does for four corner frequencies: the figures of each output
// and of their sum, and on request a sweep of level and phase.

#include "circuit/AcSweep.h"
#include "circuit/CrossoverAnalysis.h"
#include "circuit/DesignFigures.h"
#include "design/AcousticResponse.h"
#include "design/ChosenValues.h"
#include "design/Command.h"
#include "design/DesignOptions.h"
#include "design/DriverOptions.h"
#include "design/FiguresOutput.h"
#include "design/OutputFormat.h"
#include "design/TextTable.h"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <numbers>

namespace crossover::design {
namespace {

using circuit::Output;

struct ResponseOptions {
    explicit ResponseOptions(CLI::App& command)
        : sections(command, SectionFrequencyOptions::Need::All)
        , circuit(command)
        , standard(command)
        , format(command, {"frd"})
        , range(command)
        , reversed(command, "outputs reversed in the sweep's sum")
        , density(command, 50)
        , drivers(command)
        , frdTrace(command) {
        command.add_flag("--sweep", sweep, "add the level and phase of each output and the sum");
    }

    SectionFrequencyOptions sections;
    CircuitOptions circuit;
    StandardPartsOptions standard;
    OutputFormatOption format;
    SweepRangeOptions range;
    ReversedOutputsOption reversed;
    PointsPerDecadeOption density;
    DriverOptions drivers;
    FrdTraceOption frdTrace;
    bool sweep = false;
};

struct SweepPoint {
    double frequency;
    circuit::OutputResponse response;
    circuit::Complex sum;
};

// Phase in degrees in (-180, 180].
double PhaseDegrees(circuit::Complex value) {
    const double degrees = std::arg(value) * 180 / std::numbers::pi;
    return degrees <= -180 ? degrees + 360 : degrees;
}

constexpr std::array<std::string_view, 9> SweepColumns{
    "frequency_hz", "high_db", "high_deg", "mid_db",  "mid_deg",
    "low_db",       "low_deg", "sum_db",   "sum_deg",
};

std::vector<double> SweepRow(const SweepPoint& p) {
    std::vector<double> row{p.frequency};
    for (const Output output : circuit::Outputs) {
        row.push_back(circuit::LevelDb(p.response[output]));
        row.push_back(PhaseDegrees(p.response[output]));
    }
    row.push_back(circuit::LevelDb(p.sum));
    row.push_back(PhaseDegrees(p.sum));
    return row;
}

TextTable SweepTable(const std::vector<SweepPoint>& sweep, bool forReading) {
    TextTable table(std::vector<std::string>(SweepColumns.begin(), SweepColumns.end()));
    for (const SweepPoint& p : sweep) {
        std::vector<std::string> cells;
        for (const double value : SweepRow(p)) {
            cells.push_back(forReading ? (cells.empty() ? Significant(value, 6) : Fixed(value, 3))
                                       : Significant(value, 10));
        }
        table.AddRow(std::move(cells));
    }
    return table;
}

void Run(const ResponseOptions& options, Console& console) {
    const circuit::SectionFrequencies corners = options.sections.ReadAll();
    const auto range = options.range.Range();
    const circuit::Polarities polarities = options.reversed.Polarities();
    const ChosenValues chosen =
        ChooseValues(corners, options.circuit.Precision(), options.standard.Fit());
    if (options.drivers.Active() || options.format.Name() == "frd") {
        WriteAcousticResponse({corners,
                               chosen.values,
                               options.circuit.Model(),
                               DescribeDesign(corners, options.circuit.Model(), chosen.note),
                               polarities,
                               options.drivers.Ways(),
                               options.drivers.Band(),
                               options.drivers.Active(),
                               options.sweep,
                               {options.density.PointsPerDecade(), range.first, range.second},
                               options.format,
                               options.frdTrace.Output()},
                              console);
        return;
    }
    options.drivers.Ways(); // refuses the drivers' other options without a driver
    const circuit::CrossoverAnalysis analysis(chosen.values, options.circuit.Model());
    const circuit::DesignFigures figures = circuit::FiguresOf(analysis, corners);

    std::vector<SweepPoint> sweep;
    if (options.sweep) {
        for (const double f : circuit::SweepFrequencies(
                 {options.density.PointsPerDecade(), range.first, range.second})) {
            const circuit::OutputResponse response = analysis.At(f);
            sweep.push_back({f, response, circuit::SumOf(response, polarities)});
        }
    }

    const std::string description = DescribeDesign(corners, options.circuit.Model(), chosen.note);

    switch (options.format.Format()) {
    case OutputFormat::Table:
        WriteFiguresTable(figures, description, console.out);
        if (options.sweep) {
            console.out << '\n';
            SweepTable(sweep, true).WriteAligned(console.out);
        }
        break;
    case OutputFormat::Csv:
        if (options.sweep) {
            SweepTable(sweep, false).WriteCsv(console.out);
        } else {
            WriteFiguresCsv(figures, console.out);
        }
        break;
    case OutputFormat::Json: {
        nlohmann::json json = FiguresJson(figures);
        nlohmann::json cornersJson;
        for (std::size_t s = 0; s < corners.size(); ++s) {
            cornersJson[std::string(SectionName(static_cast<SectionKind>(s)))] = corners[s];
        }
        json["corners_hz"] = cornersJson;
        json["opamp"] = circuit::NameOf(options.circuit.Model());
        if (options.sweep) {
            nlohmann::json points = nlohmann::json::array();
            for (const SweepPoint& p : sweep) {
                const std::vector<double> row = SweepRow(p);
                nlohmann::json point;
                for (std::size_t c = 0; c < SweepColumns.size(); ++c) {
                    point[std::string(SweepColumns[c])] = row[c];
                }
                points.push_back(point);
            }
            json["sweep"] = points;
        }
        console.out << json.dump(2) << '\n';
        break;
    }
    }
}

} // namespace

Command AddResponseCommand(CLI::App& program) {
    CLI::App* command = program.add_subcommand(
        "response", "the figures of the whole circuit: each output's pass band, corners and "
                    "deviation from Butterworth, and the flatness of the sum");
    auto options = std::make_shared<ResponseOptions>(*command);
    return {command, [options](Console& console) { Run(*options, console); }};
}

} // namespace crossover::design
