#include "design/AcousticResponse.h"

#include "circuit/CrossoverTransfer.h"
#include "circuit/DesignFigures.h"
#include "design/CornersJson.h"
#include "design/DesignOptions.h"
#include "design/DesignWarnings.h"
#include "design/DriverOptions.h"
#include "design/FiguresOutput.h"
#include "design/TextTable.h"
#include "design/UsageError.h"

#include <cmath>
#include <numbers>

namespace crossover::design {
namespace {

using circuit::Output;

// Phase in degrees in (-180, 180].
double PhaseDegrees(acoustic::Complex value) {
    const double degrees = std::arg(value) * 180 / std::numbers::pi;
    return degrees <= -180 ? degrees + 360 : degrees;
}

// The sweep's columns: the electrical sweep's, with acoustic values.
constexpr std::array<std::string_view, 9> SweepColumns{
    "frequency_hz", "high_db", "high_deg", "mid_db",  "mid_deg",
    "low_db",       "low_deg", "sum_db",   "sum_deg",
};

struct SweepPoint {
    double frequency;
    acoustic::AcousticPoint point;
};

std::vector<double> SweepRow(const SweepPoint& p) {
    std::vector<double> row{p.frequency};
    for (const Output output : circuit::Outputs) {
        row.push_back(circuit::LevelDb(p.point.ways[output]));
        row.push_back(PhaseDegrees(p.point.ways[output]));
    }
    row.push_back(circuit::LevelDb(p.point.sum));
    row.push_back(PhaseDegrees(p.point.sum));
    return row;
}

std::vector<SweepPoint> Sweep(const AcousticResponseRequest& r,
                              const circuit::CrossoverRational& circuit) {
    const std::vector<double> frequencies = circuit::SweepFrequencies(r.sweepPoints);
    std::vector<circuit::OutputResponse> electrical(frequencies.size());
    circuit.AtEach(frequencies, electrical);
    const acoustic::AcousticFactors factors(r.ways, frequencies);
    std::vector<acoustic::AcousticPoint> points(frequencies.size());
    acoustic::CombineEach(electrical, factors, r.polarities, points);
    std::vector<SweepPoint> sweep;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        sweep.push_back({frequencies[i], points[i]});
    }
    return sweep;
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

std::string PolarityName(const circuit::Polarities& polarities) {
    std::string reversed;
    for (const Output output : circuit::Outputs) {
        if (polarities.of[static_cast<std::size_t>(output)] == circuit::Polarity::Reversed) {
            reversed += (reversed.empty() ? "" : " and ") + std::string(circuit::NameOf(output));
        }
    }
    return reversed.empty() ? "as wired" : reversed + " reversed";
}

std::string BandName(const acoustic::Band& band) {
    return Significant(band.lowHz, 6) + " Hz to " + Significant(band.highHz, 6) + " Hz";
}

void WriteFiguresTable(const acoustic::AcousticFigures& figures, const AcousticResponseRequest& r,
                       std::ostream& out) {
    out << r.description << '\n' << DescribeDrivers(r.ways) << "\n\n";
    TextTable ways({"way", "pass_band_hz", "mean_db", "lower_3db_hz", "upper_3db_hz"});
    for (const acoustic::AcousticWayFigures& w : figures.ways) {
        ways.AddRow({std::string(circuit::NameOf(w.output)),
                     Significant(w.passBand.lowHz, 5) + "-" + Significant(w.passBand.highHz, 5),
                     Fixed(w.passBandMeanDb, 3), OptionalHz(w.lowerCornerHz, 6),
                     OptionalHz(w.upperCornerHz, 6)});
    }
    ways.WriteAligned(out);
    out << '\n';
    const acoustic::BandFigures& s = figures.sum;
    out << "sum " << PolarityName(r.polarities) << ", " << BandName(figures.band) << ":\n";
    TextTable sum({"mean_db", "lowest_db", "at_hz", "highest_db", "at_hz", "span_db",
                   "largest_deviation_db", "at_hz"});
    sum.AddRow({Fixed(s.meanDb, 3), Fixed(s.lowestDb, 3), Significant(s.lowestHz, 6),
                Fixed(s.highestDb, 3), Significant(s.highestHz, 6), Fixed(s.SpanDb(), 3),
                Fixed(s.largestDeviationDb, 3), Significant(s.largestDeviationHz, 6)});
    sum.WriteAligned(out);
}

void WriteFiguresCsv(const acoustic::AcousticFigures& figures, std::ostream& out) {
    TextTable table({"figure", "value"});
    const auto add = [&](const std::string& name, const std::optional<double>& value) {
        table.AddRow({name, value ? Significant(*value, 10) : ""});
    };
    for (const acoustic::AcousticWayFigures& w : figures.ways) {
        const std::string name(circuit::NameOf(w.output));
        add(name + "_pass_band_low_hz", w.passBand.lowHz);
        add(name + "_pass_band_high_hz", w.passBand.highHz);
        add(name + "_mean_db", w.passBandMeanDb);
        add(name + "_lower_3db_hz", w.lowerCornerHz);
        add(name + "_upper_3db_hz", w.upperCornerHz);
    }
    const acoustic::BandFigures& s = figures.sum;
    add("band_low_hz", figures.band.lowHz);
    add("band_high_hz", figures.band.highHz);
    add("sum_mean_db", s.meanDb);
    add("sum_lowest_db", s.lowestDb);
    add("sum_lowest_hz", s.lowestHz);
    add("sum_highest_db", s.highestDb);
    add("sum_highest_hz", s.highestHz);
    add("sum_span_db", s.SpanDb());
    add("sum_largest_deviation_db", s.largestDeviationDb);
    add("sum_largest_deviation_hz", s.largestDeviationHz);
    table.WriteCsv(out);
}

nlohmann::json FiguresJson(const acoustic::AcousticFigures& figures,
                           const circuit::Polarities& polarities) {
    nlohmann::json ways = nlohmann::json::array();
    for (const acoustic::AcousticWayFigures& w : figures.ways) {
        ways.push_back({{"output", circuit::NameOf(w.output)},
                        {"pass_band_hz", {w.passBand.lowHz, w.passBand.highHz}},
                        {"mean_db", w.passBandMeanDb},
                        {"lower_3db_hz", OptionalJson(w.lowerCornerHz)},
                        {"upper_3db_hz", OptionalJson(w.upperCornerHz)}});
    }
    const acoustic::BandFigures& s = figures.sum;
    return {{"ways", ways},
            {"sum",
             {{"polarity", PolarityName(polarities)},
              {"band_hz", {figures.band.lowHz, figures.band.highHz}},
              {"mean_db", s.meanDb},
              {"lowest_db", s.lowestDb},
              {"lowest_hz", s.lowestHz},
              {"highest_db", s.highestDb},
              {"highest_hz", s.highestHz},
              {"span_db", s.SpanDb()},
              {"largest_deviation_db", s.largestDeviationDb},
              {"largest_deviation_hz", s.largestDeviationHz}}}};
}

// One trace as an FRD file: header lines that say what it is, then frequency, level, phase.
void WriteFrd(const std::vector<SweepPoint>& sweep, const AcousticResponseRequest& r,
              std::ostream& out) {
    const std::string trace = r.frdTrace ? std::string(circuit::NameOf(*r.frdTrace)) : "sum";
    out << "* virir-design response: " << (r.acoustic ? "acoustic " : "electrical ") << trace
        << (r.frdTrace ? " output" : " (" + PolarityName(r.polarities) + ")") << '\n'
        << "* " << r.description << '\n';
    if (r.acoustic) {
        out << "* " << DescribeDrivers(r.ways) << '\n';
    }
    out << "* Freq(Hz) " << (r.acoustic ? "SPL(dB)" : "Level(dB)") << " Phase(degrees)\n";
    for (const SweepPoint& p : sweep) {
        const acoustic::Complex value = r.frdTrace ? p.point.ways[*r.frdTrace] : p.point.sum;
        out << Significant(p.frequency, 10) << ' ' << Fixed(circuit::LevelDb(value), 6) << ' '
            << Fixed(PhaseDegrees(value), 6) << '\n';
    }
}

} // namespace

FrdTraceOption::FrdTraceOption(CLI::App& command) {
    command.add_option("--way", name_, "the trace that --format frd writes: high, mid, low or sum")
        ->check(OneOf({"high", "mid", "low", "sum"}))
        ->capture_default_str();
}

std::optional<circuit::Output> FrdTraceOption::Output() const {
    for (const circuit::Output output : circuit::Outputs) {
        if (circuit::NameOf(output) == name_) {
            return output;
        }
    }
    return std::nullopt;
}

nlohmann::ordered_json DriversJson(const acoustic::AcousticWays& ways) {
    nlohmann::ordered_json json;
    for (const Output output : circuit::Outputs) {
        const acoustic::AcousticWay& way = ways[output];
        json[std::string(circuit::NameOf(output))] = {
            {"file",
             way.driver ? nlohmann::ordered_json(way.driverName) : nlohmann::ordered_json(nullptr)},
            {"phase", way.driver ? acoustic::NameOf(way.driver->Phase()) : "flat"},
            {"level_db", way.levelDb},
            {"delay_s", way.delaySeconds}};
    }
    return json;
}

void WarnOfCoverage(const acoustic::AcousticWays& ways, const circuit::SectionFrequencies& corners,
                    const acoustic::Band& band, Console& console) {
    Warn(acoustic::CoverageWarnings(ways, corners, band), console.err);
}

void WriteAcousticResponse(const AcousticResponseRequest& r, Console& console) {
    const bool frd = r.format.Name() == "frd";
    if (frd && !r.sweep) {
        throw UsageError("--format frd writes a sweep: add --sweep");
    }
    const circuit::CrossoverRational circuit(r.values, r.model);
    const std::vector<SweepPoint> sweep = r.sweep ? Sweep(r, circuit) : std::vector<SweepPoint>{};
    if (r.acoustic) {
        WarnOfCoverage(r.ways, r.corners, r.band, console);
    }
    if (frd) {
        WriteFrd(sweep, r, console.out);
        return;
    }
    const auto electrical = [&circuit](double f) { return circuit.At(f); };
    const acoustic::AcousticFigures figures =
        acoustic::AcousticFiguresOf(electrical, r.ways, r.polarities, r.corners, r.band);
    switch (r.format.Format()) {
    case OutputFormat::Table:
        WriteFiguresTable(figures, r, console.out);
        if (r.sweep) {
            console.out << '\n';
            SweepTable(sweep, true).WriteAligned(console.out);
        }
        break;
    case OutputFormat::Csv:
        if (r.sweep) {
            SweepTable(sweep, false).WriteCsv(console.out);
        } else {
            WriteFiguresCsv(figures, console.out);
        }
        break;
    case OutputFormat::Json: {
        nlohmann::ordered_json json = FiguresJson(figures, r.polarities);
        json["acoustic"] = true;
        json["drivers"] = DriversJson(r.ways);
        json["corners_hz"] = CornersJson(r.corners);
        json["opamp"] = circuit::NameOf(r.model);
        if (r.sweep) {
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

} // namespace crossover::design
