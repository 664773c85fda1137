/*
 * Formats an acoustic response as a table, CSV, JSON or an FRD trace. The figures arrive already
 * computed and are only laid out here, while sweep points are computed on demand by the evaluator
 * that AcousticSweep makes from the circuit, the drivers and the polarities. WriteAcousticResponse
 * ties these together: it checks the options, sends the warnings to the error stream, then either
 * writes the FRD trace and returns or passes the figure writers and the evaluator on to
 * WriteResponse. The table, row and JSON builders can also be called on their own.
 */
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
    // The polarities are captured by value, so a caller may pass a temporary for them, unlike the
    // other two.
    return [&circuit, &ways, polarities](std::span<const double> frequencies,
                                         std::span<SweepValues> values) {
        std::vector<circuit::OutputResponse> electrical(frequencies.size());
        circuit.AtEach(frequencies, electrical);
        const acoustic::AcousticFactors factors(ways, frequencies);
        std::vector<acoustic::AcousticPoint> points(frequencies.size());
        acoustic::CombineEach(electrical, factors, polarities, points);
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Entry i of each array belongs to frequencies[i], so values must have room for at
            // least as many entries as there are frequencies.
            values[i] = {points[i].ways, points[i].sum};
        }
    };
}

} // namespace

// Joins the reversed ways with " and " in the order of circuit::Outputs: one reversed way gives
// "mid reversed", and none gives "as wired". The same words go into the table, the JSON and the
// FRD header, so a change here shows in all three.
std::string PolarityName(const circuit::Polarities& polarities) {
    std::string reversed;
    for (const Output output : circuit::Outputs) {
        if (polarities.of[static_cast<std::size_t>(output)] == circuit::Polarity::Reversed) {
            reversed += (reversed.empty() ? "" : " and ") + std::string(circuit::NameOf(output));
        }
    }
    return reversed.empty() ? "as wired" : reversed + " reversed";
}

namespace {

std::string BandName(const acoustic::Band& band) {
    return Significant(band.lowHz, 6) + " Hz to " + Significant(band.highHz, 6) + " Hz";
}

} // namespace

void WriteAcousticFiguresTable(const evaluation::AcousticResponse& response,
                               const evaluation::DesignInputs& design, std::ostream& out) {
    const acoustic::AcousticFigures& figures = response.figures;
    out << DescribeDesign(design.corners, design.model, response.chosen.note) << '\n'
        << DescribeDrivers(design.ways) << "\n\n";
    TextTable ways({"way", "pass_band_hz", "mean_db", "lower_3db_hz", "upper_3db_hz"});
    for (const acoustic::AcousticWayFigures& w : figures.ways) {
        // Either corner can be absent, which is why the corners go through OptionalHz while the
        // band edges, which are plain numbers, go through Significant.
        ways.AddRow({std::string(circuit::NameOf(w.output)),
                     Significant(w.passBand.lowHz, 5) + "-" + Significant(w.passBand.highHz, 5),
                     Fixed(w.passBandMeanDb, 3), OptionalHz(w.lowerCornerHz, 6),
                     OptionalHz(w.upperCornerHz, 6)});
    }
    ways.WriteAligned(out);
    out << '\n';
    const acoustic::BandFigures& s = figures.sum;
    out << "sum " << PolarityName(design.polarities) << ", " << BandName(figures.band) << ":\n";
    // Each at_hz column belongs to the level just before it. The repeated name suits a table read
    // by eye; AddAcousticFiguresRows gives each of these frequencies a name of its own.
    TextTable sum({"mean_db", "lowest_db", "at_hz", "highest_db", "at_hz", "span_db",
                   "largest_deviation_db", "at_hz"});
    sum.AddRow({Fixed(s.meanDb, 3), Fixed(s.lowestDb, 3), Significant(s.lowestHz, 6),
                Fixed(s.highestDb, 3), Significant(s.highestHz, 6), Fixed(s.SpanDb(), 3),
                Fixed(s.largestDeviationDb, 3), Significant(s.largestDeviationHz, 6)});
    sum.WriteAligned(out);
}

// Appends to the caller's table, which must have two columns, a name and a value. The table's
// other rows are left alone, so the caller decides what comes before and after.
void AddAcousticFiguresRows(const acoustic::AcousticFigures& figures, TextTable& table) {
    // Levels pass through here as well as frequencies: a plain double converts to a filled
    // optional, so one path serves both, with 10 as the digits argument. The unit is carried by
    // the end of the row's name, _db or _hz.
    const auto add = [&](const std::string& name, const std::optional<double>& value) {
        table.AddRow({name, OptionalHz(value, 10)});
    };
    for (const acoustic::AcousticWayFigures& w : figures.ways) {
        // The way's name is the prefix that keeps its rows apart from the others', as in
        // mid_mean_db and low_mean_db.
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
}

namespace {

void WriteFiguresCsv(const acoustic::AcousticFigures& figures, std::ostream& out) {
    TextTable table({"figure", "value"});
    AddAcousticFiguresRows(figures, table);
    table.WriteCsv(out);
}

nlohmann::json FiguresJson(const acoustic::AcousticFigures& figures,
                           const circuit::Polarities& polarities) {
    // Started as an array so that an empty list of ways would come out as [] and not null.
    nlohmann::json ways = nlohmann::json::array();
    for (const acoustic::AcousticWayFigures& w : figures.ways) {
        // The library reads a braced list as an object when each item is a pair led by a string,
        // and as an array otherwise. The way therefore becomes an object, and its pass_band_hz an
        // array of low and high.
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

} // namespace

FrdTraceOption::FrdTraceOption(CLI::App& command) {
    // CLI11 keeps a reference to name_ and fills it when the command line is parsed, so this
    // object must stay where it is until then, and Output() tells the user's choice only
    // afterwards.
    command.add_option("--way", name_, "the trace that --format frd writes: high, mid, low or sum")
        ->check(OneOf({"high", "mid", "low", "sum"}))
        ->capture_default_str();
}

// "sum" is the one accepted name meant to match no output, so it runs through the loop and comes
// back as nothing, the value the writers take for the sum.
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
        // Every way gets an entry with the same keys, with a driver or without: lacking one, its
        // file is null and its phase "flat", while trim, delay and placement are still given. Both
        // arms of the file's choice are wrapped in ordered_json because the conditional operator
        // needs a common type for a string and null.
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
    // The notes and warnings go to the error stream, which keeps them out of CSV or JSON written
    // to the output.
    for (const acoustic::AcousticWay& way : ways.of) {
        Warn(way.notes, console.err);
    }
    Warn(acoustic::CoverageWarnings(ways, corners, band), console.err);
}

namespace {

// One trace as an FRD file: header lines that say what it is, then frequency, level, phase.
void WriteAcousticFrdHeader(const evaluation::DesignInputs& design,
                            const evaluation::AcousticResponse& response,
                            const std::optional<circuit::Output>& frdTrace, std::ostream& out) {
    // Without drivers the same trace is the circuit's own output, so the title says electrical and
    // the column is named Level and not SPL.
    const bool acoustic = design.hasDrivers;
    const std::string trace = frdTrace ? std::string(circuit::NameOf(*frdTrace)) : "sum";
    // The polarity is named only for the sum. The low output with drivers is titled "acoustic low
    // output", the sum "acoustic sum (as wired)". Each header line starts with an asterisk, the
    // comment mark of FRD files.
    out << "* virir-design response: " << (acoustic ? "acoustic " : "electrical ") << trace
        << (frdTrace ? " output" : " (" + PolarityName(design.polarities) + ")") << '\n'
        << "* " << DescribeDesign(design.corners, design.model, response.chosen.note) << '\n';
    if (acoustic) {
        out << "* " << DescribeDrivers(design.ways) << '\n';
    }
    out << "* Freq(Hz) " << (acoustic ? "SPL(dB)" : "Level(dB)") << " Phase(degrees)\n";
}

} // namespace

std::size_t WriteAcousticFrd(const evaluation::DesignInputs& design,
                             const evaluation::AcousticResponse& response,
                             const circuit::AcSweep& points,
                             const std::optional<circuit::Output>& trace, std::ostream& out) {
    const SweepEvaluator evaluate = AcousticSweep(response.circuit, design.ways, design.polarities);
    // The header is written before it is known whether any point has a level, so a caller must
    // check for a return of 0 and not take what is in out for a usable file.
    WriteAcousticFrdHeader(design, response, trace, out);
    return WriteSweepFrd(evaluate, {points, design.polarities}, trace, out);
}

nlohmann::ordered_json AcousticResponseJson(const evaluation::AcousticResponse& response,
                                            const evaluation::DesignInputs& design) {
    // FiguresJson returns the library's default json, which sorts its keys, so "sum" comes before
    // "ways". After the conversion to ordered_json the keys added below follow in the order they
    // are assigned.
    nlohmann::ordered_json json = FiguresJson(response.figures, design.polarities);
    json["acoustic"] = true;
    json["drivers"] = DriversJson(design.ways);
    json["corners_hz"] = CornersJson(design.corners);
    json["opamp"] = circuit::NameOf(design.model);
    return json;
}

void WriteAcousticResponse(const AcousticResponseRequest& r, Console& console) {
    const bool frd = r.format.Name() == "frd";
    // Checked before anything is written, so a refused command leaves both streams untouched by
    // this function.
    if (frd && !r.sweep) {
        throw UsageError("--format frd writes a sweep: add --sweep");
    }
    const evaluation::DesignInputs& design = r.design;
    // The evaluator refers to the circuit and the ways inside the request, so it must not be kept
    // beyond this call.
    const SweepEvaluator evaluate =
        AcousticSweep(r.response.circuit, design.ways, design.polarities);
    const Sweep sweep{r.sweepPoints, design.polarities};
    Warn(r.response.warnings.design, console.err);
    if (frd) {
        if (WriteAcousticFrd(design, r.response, r.sweepPoints, r.frdTrace, console.out) == 0) {
            // A RunError and not a UsageError: the options were valid, but the sweep gave no level
            // to write.
            throw RunError(NoFrdPoint);
        }
        return;
    }
    // The table and CSV writers print to the stream they are handed, while the JSON one returns
    // its value. All three capture by reference, so they may be called only while this function
    // runs.
    WriteResponse(r.format.Format(),
                  {[&](std::ostream& out) { WriteAcousticFiguresTable(r.response, design, out); },
                   [&](std::ostream& out) { WriteFiguresCsv(r.response.figures, out); },
                   [&] { return AcousticResponseJson(r.response, design); }},
                  r.sweep, evaluate, sweep, console.out);
}

} // namespace crossover::design
