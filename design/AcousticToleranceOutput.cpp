/*
 * Prints an acoustic tolerance analysis that has already been computed, as JSON, an aligned table
 * or CSV. WriteAcousticTolerance walks the crossovers in the result and pairs each figure with its
 * name by position alone. Each format has its own helper for numbers, and all of them treat NaN as
 * a figure that does not exist. JSON is written and returned from early, while the table and CSV
 * share their rows and differ in number format and in the text around them.
 */
#include "design/AcousticToleranceOutput.h"

#include "design/AcousticResponse.h"
#include "design/DesignOptions.h"
#include "design/DriverOptions.h"
#include "design/TextTable.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

namespace crossover::design {
namespace {

// The figures' names in every output, in the order of parts::AcousticFigure.
constexpr std::array<std::string_view, parts::AcousticFigureCount> FigureNames{
    "high_lower_3db_hz",
    "mid_lower_3db_hz",
    "mid_upper_3db_hz",
    "low_lower_3db_hz",
    "low_upper_3db_hz",
    "sum_mean_db",
    "sum_span_db",
    "sum_largest_deviation_db",
    "listening_window_span_db",
    "early_reflections_span_db",
    "sound_power_span_db",
    "predicted_in_room_span_db",
    "sound_power_di_mean_db",
    "early_reflections_di_mean_db"};

// Rounds for the eye according to the name's ending: 0.12345 under sum_span_db is cut to three
// decimals, but a corner in Hz keeps six significant digits. A dash marks a figure without a
// value, so it cannot be mistaken for zero.
std::string Reading(double value, std::string_view figure) {
    if (std::isnan(value)) {
        return "-";
    }
    return figure.ends_with("_db") ? Fixed(value, 3) : Significant(value, 6);
}

// An empty cell lets a program tell a missing value from a number; ten digits leave rounding to
// the reader of the CSV.
std::string Exact(double value) {
    return std::isnan(value) ? "" : Significant(value, 10);
}

// JSON has no NaN, so a missing figure becomes an explicit null and its key stays present.
nlohmann::json NumberOrNull(double value) {
    return std::isnan(value) ? nlohmann::json(nullptr) : nlohmann::json(value);
}

} // namespace

// The design and settings serve only to describe the run; no figure is recomputed from them, so
// they must be the ones the tolerance was computed with.
void WriteAcousticTolerance(const evaluation::DesignInputs& design,
                            const parts::MonteCarloSettings& settings, const std::string& header,
                            acoustic::EarlyReflectionsRule rule,
                            const evaluation::AcousticTolerance& tolerance, OutputFormat format,
                            Console& console) {
    if (format == OutputFormat::Json) {
        nlohmann::json list = nlohmann::json::array();
        for (const evaluation::AnalysedAcousticCrossover& c : tolerance.crossovers) {
            nlohmann::json figures;
            // The result's own count sets the end, so names past it are not printed. The count
            // must not exceed AcousticFigureCount, the length of FigureNames.
            for (std::size_t k = 0; k < c.result.figures.size(); ++k) {
                const parts::AcousticFigureSpread& s = c.result.figures[k];
                figures[std::string(FigureNames[k])] = {{"nominal", NumberOrNull(s.nominal)},
                                                        {"p5", NumberOrNull(s.percentiles.p5)},
                                                        {"p50", NumberOrNull(s.percentiles.p50)},
                                                        {"p95", NumberOrNull(s.percentiles.p95)},
                                                        {"missing", s.missing}};
            }
            list.push_back({{"values", c.name}, {"note", c.note}, {"figures", figures}});
        }
        // The insertion order is kept here, which puts what is needed to repeat the draw, such as
        // runs and seed, ahead of the results.
        nlohmann::ordered_json json{{"description", header},
                                    {"acoustic", true},
                                    {"drivers", DriversJson(design.ways)},
                                    {"band_hz", {design.band.lowHz, design.band.highHz}},
                                    {"runs", settings.runs},
                                    {"seed", settings.seed},
                                    {"opamp", circuit::NameOf(settings.model)},
                                    {"crossovers", list}};
        // Without curves off axis the rule had no effect on any figure, so it is left out.
        if (tolerance.offAxis) {
            json["early_reflections"] = std::string(acoustic::NameOf(rule));
        }
        console.out << json.dump(2) << '\n';
        return;
    }
    const bool forReading = format == OutputFormat::Table;
    TextTable table({"values", "figure", "nominal", "p5", "p50", "p95", "missing"});
    for (const evaluation::AnalysedAcousticCrossover& c : tolerance.crossovers) {
        for (std::size_t k = 0; k < c.result.figures.size(); ++k) {
            const parts::AcousticFigureSpread& s = c.result.figures[k];
            // One set of rows serves both formats; only the number text differs. The lambda
            // captures k by reference and is used within the same pass of the loop.
            const auto text = [&](double v) {
                return forReading ? Reading(v, FigureNames[k]) : Exact(v);
            };
            table.AddRow({c.name, std::string(FigureNames[k]), text(s.nominal),
                          text(s.percentiles.p5), text(s.percentiles.p50), text(s.percentiles.p95),
                          std::to_string(s.missing)});
        }
    }
    // These lines would not parse as CSV rows, so they accompany the aligned table only.
    if (forReading) {
        console.out << header << '\n'
                    << DescribeDesign(design.corners, settings.model, "") << '\n'
                    << DescribeDrivers(design.ways) << "; sum over "
                    << Significant(design.band.lowHz, 6) << " Hz to "
                    << Significant(design.band.highHz, 6) << " Hz\n";
        // The rows carry just the short name of each crossover; its note on where the values came
        // from is said once here.
        for (const evaluation::AnalysedAcousticCrossover& c : tolerance.crossovers) {
            console.out << c.name << ": values " << c.note << '\n';
        }
        console.out << '\n';
        table.WriteAligned(console.out);
    } else {
        table.WriteCsv(console.out);
    }
}

} // namespace crossover::design
