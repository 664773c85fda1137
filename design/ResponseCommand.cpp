// response: what the whole circuit does for four corner frequencies: the figures of each output
// and of their sum, and on request a sweep of level and phase.

#include "circuit/CrossoverAnalysis.h"
#include "circuit/DesignFigures.h"
#include "design/ChosenValues.h"
#include "design/Command.h"
#include "design/DesignOptions.h"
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
        , format(command)
        , range(command)
        , reversed(command, "outputs reversed in the sweep's sum") {
        command.add_flag("--sweep", sweep, "add the level and phase of each output and the sum");
        command.add_option("--points", points, "log-spaced points of the sweep")
            ->check(CLI::Range(2, 1000000))
            ->capture_default_str();
    }

    SectionFrequencyOptions sections;
    CircuitOptions circuit;
    StandardPartsOptions standard;
    OutputFormatOption format;
    SweepRangeOptions range;
    ReversedOutputsOption reversed;
    bool sweep = false;
    int points = 201;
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

std::string OptionalHz(const std::optional<double>& hz, int digits) {
    return hz ? Significant(*hz, digits) : "-";
}

nlohmann::json OptionalJson(const std::optional<double>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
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

std::string ExtremesName(bool midReversed) {
    return midReversed ? "mid reversed" : "as wired";
}

void WriteTable(const circuit::DesignFigures& figures, const std::string& description,
                std::ostream& out) {
    out << description << "\n\n";
    TextTable outputs({"output", "pass_band_hz", "gain_db", "lower_3db_hz", "upper_3db_hz",
                       "worst_deviation_db", "at_hz"});
    for (const circuit::OutputFigures& o : figures.outputs) {
        outputs.AddRow({std::string(circuit::NameOf(o.output)), Significant(o.passBandHz, 6),
                        Fixed(o.passBandGainDb, 4), OptionalHz(o.lowerCornerHz, 6),
                        OptionalHz(o.upperCornerHz, 6), Fixed(o.worstDeviationDb, 4),
                        Significant(o.worstDeviationHz, 6)});
    }
    outputs.WriteAligned(out);
    out << '\n';
    TextTable sum({"sum_20hz_to_20khz", "lowest_db", "at_hz", "highest_db", "at_hz", "span_db"});
    for (const bool midReversed : {false, true}) {
        const circuit::LevelExtremes& e =
            midReversed ? figures.sum.midReversed : figures.sum.asWired;
        sum.AddRow({ExtremesName(midReversed), Fixed(e.lowestDb, 4), Significant(e.lowestHz, 6),
                    Fixed(e.highestDb, 4), Significant(e.highestHz, 6), Fixed(e.SpanDb(), 4)});
    }
    sum.WriteAligned(out);
    out << "flatter: " << ExtremesName(figures.sum.midReversedIsFlatter) << '\n';
}

// The figures for programs, one name and value a row.
void WriteFiguresCsv(const circuit::DesignFigures& figures, std::ostream& out) {
    TextTable table({"figure", "value"});
    const auto add = [&](const std::string& name, const std::optional<double>& value) {
        table.AddRow({name, value ? Significant(*value, 10) : ""});
    };
    for (const circuit::OutputFigures& o : figures.outputs) {
        const std::string name(circuit::NameOf(o.output));
        add(name + "_pass_band_hz", o.passBandHz);
        add(name + "_gain_db", o.passBandGainDb);
        add(name + "_lower_3db_hz", o.lowerCornerHz);
        add(name + "_upper_3db_hz", o.upperCornerHz);
        add(name + "_worst_deviation_db", o.worstDeviationDb);
        add(name + "_worst_deviation_hz", o.worstDeviationHz);
    }
    for (const bool midReversed : {false, true}) {
        const circuit::LevelExtremes& e =
            midReversed ? figures.sum.midReversed : figures.sum.asWired;
        const std::string name = midReversed ? "sum_mid_reversed" : "sum_as_wired";
        add(name + "_lowest_db", e.lowestDb);
        add(name + "_lowest_hz", e.lowestHz);
        add(name + "_highest_db", e.highestDb);
        add(name + "_highest_hz", e.highestHz);
    }
    add("mid_reversed_is_flatter", figures.sum.midReversedIsFlatter ? 1.0 : 0.0);
    table.WriteCsv(out);
}

nlohmann::json ExtremesJson(const circuit::LevelExtremes& e) {
    return {{"lowest_db", e.lowestDb},
            {"lowest_hz", e.lowestHz},
            {"highest_db", e.highestDb},
            {"highest_hz", e.highestHz},
            {"span_db", e.SpanDb()}};
}

nlohmann::json FiguresJson(const circuit::DesignFigures& figures) {
    nlohmann::json outputs = nlohmann::json::array();
    for (const circuit::OutputFigures& o : figures.outputs) {
        outputs.push_back({{"output", circuit::NameOf(o.output)},
                           {"pass_band_hz", o.passBandHz},
                           {"gain_db", o.passBandGainDb},
                           {"lower_3db_hz", OptionalJson(o.lowerCornerHz)},
                           {"upper_3db_hz", OptionalJson(o.upperCornerHz)},
                           {"worst_deviation_db", o.worstDeviationDb},
                           {"worst_deviation_hz", o.worstDeviationHz}});
    }
    return {{"outputs", outputs},
            {"sum",
             {{"as_wired", ExtremesJson(figures.sum.asWired)},
              {"mid_reversed", ExtremesJson(figures.sum.midReversed)},
              {"flatter", ExtremesName(figures.sum.midReversedIsFlatter)}}}};
}

void Run(const ResponseOptions& options, Console& console) {
    const circuit::SectionFrequencies corners = options.sections.ReadAll();
    const auto range = options.range.Range();
    const circuit::Polarities polarities = options.reversed.Polarities();
    const ChosenValues chosen =
        ChooseValues(corners, options.circuit.Precision(), options.standard.Fit());
    const circuit::CrossoverAnalysis analysis(chosen.values, options.circuit.Model());
    const circuit::DesignFigures figures = circuit::FiguresOf(analysis, corners);

    std::vector<SweepPoint> sweep;
    if (options.sweep) {
        const double ratio = std::log(range.second / range.first);
        for (int i = 0; i < options.points; ++i) {
            const double f =
                i + 1 == options.points
                    ? range.second
                    : range.first * std::exp(ratio * i / static_cast<double>(options.points - 1));
            const circuit::OutputResponse response = analysis.At(f);
            sweep.push_back({f, response, circuit::SumOf(response, polarities)});
        }
    }

    std::string description = "corners:";
    for (std::size_t s = 0; s < corners.size(); ++s) {
        description += std::string(s ? ", " : " ") +
                       std::string(SectionName(static_cast<SectionKind>(s))) + ' ' +
                       Significant(corners[s], 10) + " Hz";
    }
    description += "; op-amps " + std::string(circuit::NameOf(options.circuit.Model())) +
                   "; values " + chosen.note;

    switch (options.format.Format()) {
    case OutputFormat::Table:
        WriteTable(figures, description, console.out);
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
