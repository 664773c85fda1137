#include "design/AcousticResponse.h"

#include "circuit/CrossoverTransfer.h"
#include "circuit/DesignFigures.h"
#include "design/CornersJson.h"
#include "design/DesignOptions.h"
#include "design/DesignWarnings.h"
#include "design/DriverOptions.h"
#include "design/FiguresOutput.h"
#include "design/SweepOutput.h"
#include "design/TextTable.h"
#include "design/UsageError.h"

#include <cmath>

namespace crossover::design {
namespace {

using circuit::Output;

// The acoustic outputs and sum at each frequency: the circuit's outputs through the drivers, a
// batch at a time. It refers to circuit and ways, which must outlive it.
SweepEvaluator AcousticSweep(const circuit::CrossoverRational& circuit,
                             const acoustic::AcousticWays& ways,
                             const circuit::Polarities& polarities) {
    return [&circuit, &ways, polarities](std::span<const double> frequencies,
                                         std::span<SweepValues> values) {
        std::vector<circuit::OutputResponse> electrical(frequencies.size());
        circuit.AtEach(frequencies, electrical);
        const acoustic::AcousticFactors factors(ways, frequencies);
        std::vector<acoustic::AcousticPoint> points(frequencies.size());
        acoustic::CombineEach(electrical, factors, polarities, points);
        for (std::size_t i = 0; i < points.size(); ++i) {
            values[i] = {points[i].ways, points[i].sum};
        }
    };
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
        table.AddRow({name, OptionalHz(value, 10)});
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
void WriteFrdHeader(const AcousticResponseRequest& r, std::ostream& out) {
    const std::string trace = r.frdTrace ? std::string(circuit::NameOf(*r.frdTrace)) : "sum";
    out << "* virir-design response: " << (r.acoustic ? "acoustic " : "electrical ") << trace
        << (r.frdTrace ? " output" : " (" + PolarityName(r.polarities) + ")") << '\n'
        << "* " << r.description << '\n';
    if (r.acoustic) {
        out << "* " << DescribeDrivers(r.ways) << '\n';
    }
    out << "* Freq(Hz) " << (r.acoustic ? "SPL(dB)" : "Level(dB)") << " Phase(degrees)\n";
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
            {"delay_s", way.delaySeconds},
            {"polar_set", way.polar != nullptr},
            {"position_m", way.placement.positionMetres},
            {"listener_distance_m", way.placement.listenerDistanceMetres}};
    }
    return json;
}

void WarnOfCoverage(const acoustic::AcousticWays& ways, const circuit::SectionFrequencies& corners,
                    const acoustic::Band& band, Console& console) {
    for (const acoustic::AcousticWay& way : ways.of) {
        Warn(way.notes, console.err);
    }
    Warn(acoustic::CoverageWarnings(ways, corners, band), console.err);
}

void WriteAcousticResponse(const AcousticResponseRequest& r, Console& console) {
    const bool frd = r.format.Name() == "frd";
    if (frd && !r.sweep) {
        throw UsageError("--format frd writes a sweep: add --sweep");
    }
    const circuit::CrossoverRational circuit(r.values, r.model, r.stages);
    const SweepEvaluator evaluate = AcousticSweep(circuit, r.ways, r.polarities);
    const Sweep sweep{r.sweepPoints, r.polarities};
    if (r.acoustic) {
        WarnOfCoverage(r.ways, r.corners, r.band, console);
    }
    if (frd) {
        WriteFrdHeader(r, console.out);
        if (WriteSweepFrd(evaluate, sweep, r.frdTrace, console.out) == 0) {
            // A file of no points is not one a reader of the format takes.
            throw RunError("no point of the sweep has a level that can be computed, so there is "
                           "no FRD file to write");
        }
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
            WriteSweepTable(evaluate, sweep, console.out);
        }
        break;
    case OutputFormat::Csv:
        if (r.sweep) {
            WriteSweepCsv(evaluate, sweep, console.out);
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
            WriteJsonWithSweep(json, evaluate, sweep, console.out);
            break;
        }
        console.out << json.dump(2) << '\n';
        break;
    }
    }
}

} // namespace crossover::design
