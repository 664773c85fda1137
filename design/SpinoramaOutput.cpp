/*
 * Computes the curves of the acoustic sum off axis and in a room, and writes them as FRD, CSV,
 * JSON or an aligned table. ForEachPoint does the computing: it takes the frequencies in batches,
 * joins the circuit's response to the drivers' directional factors and hands one row of levels per
 * frequency to a callback. WriteSpinorama runs it over the sweep and writes each row as it comes,
 * while SpinoramaFiguresOf runs it over a grid of the band and keeps the levels for the figures.
 * JSON and the table need both passes, the figures first. A row is indexed by the numeric value of
 * Curve throughout.
 */
#include "design/SpinoramaOutput.h"

#include "base/ShortestText.h"
#include "design/AcousticResponse.h"
#include "design/CornersJson.h"
#include "design/DriverOptions.h"
#include "design/FiguresOutput.h"
#include "design/SweepOutput.h"
#include "design/TextTable.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <span>
#include <vector>

namespace crossover::design {
namespace {

using acoustic::Curve;
using acoustic::CurveCount;
using acoustic::Curves;

// Points computed together: each takes 70 directions of three ways' factors.
constexpr std::size_t Batch = 128;

using Row = std::array<double, CurveCount>;

// The curves at each frequency, in order, a batch at a time: write(frequency, row).
void ForEachPoint(const circuit::CrossoverRational& circuit, const acoustic::AcousticWays& ways,
                  const circuit::Polarities& polarities, acoustic::EarlyReflectionsRule rule,
                  std::size_t count, const std::function<double(std::size_t)>& frequencyOf,
                  const std::function<void(double, const Row&)>& write) {
    // Both buffers live outside the loop so that later batches reuse their memory.
    std::vector<double> frequencies;
    std::vector<circuit::OutputResponse> electrical;
    for (std::size_t first = 0; first < count; first += Batch) {
        // The last batch takes what is left: 301 points go as 128, 128 and 45. A count of 0 calls
        // write not at all.
        const std::size_t n = std::min(Batch, count - first);
        frequencies.resize(n);
        electrical.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            frequencies[i] = frequencyOf(first + i);
        }
        circuit.AtEach(frequencies, electrical);
        // The factors belong to these very frequencies, so they are made anew for each batch and
        // share the index i with the electrical response.
        const acoustic::DirectionalFactors factors(ways, frequencies);
        const acoustic::Spinorama spin =
            acoustic::SpinoramaOf(electrical, factors, polarities, rule);
        // Turns the result round: spin holds one series per curve over the batch, the callback
        // wants all curves at one frequency.
        for (std::size_t i = 0; i < n; ++i) {
            Row row{};
            for (const Curve c : Curves) {
                row[static_cast<std::size_t>(c)] = spin.Of(c)[i];
            }
            write(frequencies[i], row);
        }
    }
}

// The one source of column names for CSV, JSON and the table, whose widths are derived from it
// too: on_axis becomes on_axis_db.
std::string ColumnOf(Curve curve) {
    return std::string(acoustic::NameOf(curve)) + "_db";
}

// Whatever is not Pooled gets the second text, so a further rule in the enumeration would need a
// case of its own.
std::string RuleText(acoustic::EarlyReflectionsRule rule) {
    return rule == acoustic::EarlyReflectionsRule::Pooled
               ? "early reflections pooled: the mean square of the 26 directions of the five "
                 "bounces"
               : "early reflections as bounces: the mean of the five bounces' mean squares";
}

// A curve without figures becomes null, so its key stays in the output and readers find the same
// set of curves each time.
nlohmann::ordered_json FigureJson(const std::optional<acoustic::BandFigures>& f) {
    if (!f) {
        return nullptr;
    }
    return {{"mean_db", f->meanDb},
            {"lowest_db", f->lowestDb},
            {"lowest_hz", f->lowestHz},
            {"highest_db", f->highestDb},
            {"highest_hz", f->highestHz},
            {"span_db", f->SpanDb()},
            {"largest_deviation_db", f->largestDeviationDb},
            {"largest_deviation_hz", f->largestDeviationHz}};
}

} // namespace

// The match is exact, case included. An unknown name gives nullopt, and the caller words the
// refusal.
std::optional<Curve> CurveNamed(const std::string& name) {
    for (const Curve c : Curves) {
        if (acoustic::NameOf(c) == name) {
            return c;
        }
    }
    return std::nullopt;
}

// The grid depends on the band alone, so the figures do not change with the range or density of
// the sweep that is written beside them.
std::array<std::optional<acoustic::BandFigures>, CurveCount>
SpinoramaFiguresOf(const circuit::CrossoverRational& circuit, const acoustic::AcousticWays& ways,
                   const circuit::Polarities& polarities, acoustic::EarlyReflectionsRule rule,
                   const acoustic::Band& band) {
    const std::vector<double> grid = acoustic::FigureGrid(band);
    std::array<std::vector<double>, CurveCount> levels;
    ForEachPoint(
        circuit, ways, polarities, rule, grid.size(), [&](std::size_t i) { return grid[i]; },
        [&](double, const Row& row) {
            // Points arrive in the grid's order, so levels[c][i] is the level at grid[i], which
            // BandFiguresOf relies on below.
            for (std::size_t c = 0; c < CurveCount; ++c) {
                levels[c].push_back(row[c]);
            }
        });
    std::array<std::optional<acoustic::BandFigures>, CurveCount> figures;
    for (std::size_t c = 0; c < CurveCount; ++c) {
        figures[c] = acoustic::BandFiguresOf(grid, levels[c], band);
    }
    return figures;
}

void WriteSpinoramaFiguresTable(const SpinoramaFigures& figures, std::ostream& out) {
    TextTable table({"curve", "mean_db", "lowest_db", "at_hz", "highest_db", "at_hz", "span_db"});
    for (const Curve c : Curves) {
        const auto& f = figures[static_cast<std::size_t>(c)];
        if (!f) {
            // The 7 is the number of columns in the header above and has to change with it.
            std::vector<std::string> row(7, std::string(NoFigure));
            row[0] = acoustic::NameOf(c);
            table.AddRow(row);
            continue;
        }
        table.AddRow({std::string(acoustic::NameOf(c)), Fixed(f->meanDb, 3), Fixed(f->lowestDb, 3),
                      Significant(f->lowestHz, 6), Fixed(f->highestDb, 3),
                      Significant(f->highestHz, 6), Fixed(f->SpanDb(), 3)});
    }
    table.WriteAligned(out);
}

nlohmann::ordered_json SpinoramaFiguresJson(const SpinoramaFigures& figures) {
    nlohmann::ordered_json curves;
    for (const Curve c : Curves) {
        curves[std::string(acoustic::NameOf(c))] = FigureJson(figures[static_cast<std::size_t>(c)]);
    }
    return curves;
}

// Each format is a branch that returns, with the table as the last resort. FRD and CSV leave
// before the figures are computed, so they carry the curves alone.
void WriteSpinorama(const SpinoramaRequest& r, Console& console) {
    WarnOfCoverage(r.ways, r.corners, r.band, console);
    // Both ends of the range are points: 300 steps make 301 frequencies, the last at index 300.
    const std::size_t points = static_cast<std::size_t>(circuit::StepCount(r.sweepPoints)) + 1;
    const auto frequencyOf = [&r](std::size_t i) {
        return circuit::FrequencyAt(r.sweepPoints, static_cast<int>(i));
    };
    std::ostream& out = console.out;
    // FRD is recognised by its name, and before the branches that go by Format().
    if (r.format.Name() == "frd") {
        const Curve curve = r.frdCurve.value_or(Curve::OnAxis);
        out << "* virir-design response --cta2034: " << acoustic::NameOf(curve) << " of the "
            << "acoustic sum\n* " << r.description << "\n* " << DescribeDrivers(r.ways) << "\n* "
            << RuleText(r.rule) << "\n* Freq(Hz) " << (IsIndex(curve) ? "Index(dB)" : "SPL(dB)")
            << '\n';
        ForEachPoint(r.circuit, r.ways, r.polarities, r.rule, points, frequencyOf,
                     [&](double f, const Row& row) {
                         const double level = row[static_cast<std::size_t>(curve)];
                         // A level that is not finite, such as the minus infinity of a complete
                         // cancellation, has no place in a file of numbers. The return leaves the
                         // callback only: that frequency is missing and the next one follows.
                         if (!std::isfinite(level)) {
                             return;
                         }
                         std::string line;
                         AppendNumber(line, f, std::chars_format::general, 9);
                         line += ' ';
                         AppendNumber(line, level, std::chars_format::fixed, 5);
                         out << line << '\n';
                     });
        return;
    }
    if (r.format.Format() == OutputFormat::Csv) {
        std::string header = "frequency_hz";
        for (const Curve c : Curves) {
            header += "," + ColumnOf(c);
        }
        out << header << '\n';
        ForEachPoint(r.circuit, r.ways, r.polarities, r.rule, points, frequencyOf,
                     [&](double f, const Row& row) {
                         std::string line;
                         AppendNumber(line, f, std::chars_format::general, 10);
                         // Goes through the row by index, while the header follows Curves. The
                         // columns agree as long as Curves lists the curves in the order of their
                         // numeric values.
                         for (const double v : row) {
                             line += ',';
                             AppendNumber(line, v, std::chars_format::general, 10);
                         }
                         out << line << '\n';
                     });
        return;
    }
    const auto figures = SpinoramaFiguresOf(r.circuit, r.ways, r.polarities, r.rule, r.band);
    if (r.format.Format() == OutputFormat::Json) {
        nlohmann::ordered_json head;
        head["corners_hz"] = CornersJson(r.corners);
        head["drivers"] = DriversJson(r.ways);
        head["early_reflections"] = acoustic::NameOf(r.rule);
        head["band_hz"] = {r.band.lowHz, r.band.highHz};
        head["figures"] = SpinoramaFiguresJson(figures);
        // The head as dump(2) lays it out, its closing brace replaced by the streamed sweep.
        std::string text = head.dump(2);
        // The last brace in the text is the one that closes the head. With it and the line break
        // before it gone, the text ends at the figures' closing brace, and the comma that
        // introduces the sweep can follow directly.
        text.resize(text.rfind('}'));
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
            text.pop_back();
        }
        out << text << ",\n  \"sweep\": [";
        // Decides what precedes a row: the first gets a line break alone, each later one a comma
        // as well, so no comma is left over before the closing bracket.
        bool first = true;
        ForEachPoint(r.circuit, r.ways, r.polarities, r.rule, points, frequencyOf,
                     [&](double f, const Row& row) {
                         std::string line = first ? "\n    {" : ",\n    {";
                         first = false;
                         line += "\"frequency_hz\": " + base::ShortestText(f);
                         for (const Curve c : Curves) {
                             // JSON has no infinity or NaN, so such a level is written as null;
                             // unlike in FRD, the row stays.
                             const double v = row[static_cast<std::size_t>(c)];
                             line += ", \"" + ColumnOf(c) +
                                     "\": " + (std::isfinite(v) ? base::ShortestText(v) : "null");
                         }
                         out << line << '}';
                     });
        out << "\n  ]\n}\n";
        return;
    }
    out << r.description << '\n' << DescribeDrivers(r.ways) << '\n' << RuleText(r.rule) << "\n\n";
    out << "curves over " << Significant(r.band.lowHz, 6) << " Hz to "
        << Significant(r.band.highHz, 6) << " Hz:\n";
    WriteSpinoramaFiguresTable(figures, out);
    out << '\n';
    // The sweep in fixed columns, each as wide as its name.
    std::string header = "frequency_hz";
    for (const Curve c : Curves) {
        header += "  " + ColumnOf(c);
    }
    out << header << '\n';
    ForEachPoint(r.circuit, r.ways, r.polarities, r.rule, points, frequencyOf,
                 [&](double f, const Row& row) {
                     std::string field;
                     AppendNumber(field, f, std::chars_format::general, 6);
                     // The 12 is the length of frequency_hz: 1000 gets 8 spaces before it. The min
                     // keeps the unsigned subtraction from wrapping round when a field is longer.
                     std::string line(12 - std::min<std::size_t>(12, field.size()), ' ');
                     line += field;
                     for (const Curve c : Curves) {
                         field.clear();
                         AppendNumber(field, row[static_cast<std::size_t>(c)],
                                      std::chars_format::fixed, 3);
                         // The 2 is the gap that the header puts before each name. For on_axis_db
                         // the width is 12, so -3.000 gets 6 spaces. A field wider than that is
                         // written whole and pushes the rest of its line to the right.
                         const std::size_t width = ColumnOf(c).size() + 2;
                         line += std::string(width - std::min(width, field.size()), ' ') + field;
                     }
                     out << line << '\n';
                 });
}

} // namespace crossover::design
