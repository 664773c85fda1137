#include "design/AcousticTolerance.h"

#include "circuit/CrossoverTransfer.h"
#include "design/AcousticResponse.h"
#include "design/ChosenValues.h"
#include "design/DesignOptions.h"
#include "design/DriverOptions.h"
#include "design/TextTable.h"
#include "design/UsageError.h"
#include "parts/RunSpread.h"
#include "parts/ToleranceAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace crossover::design {
namespace {

using circuit::Output;

// The figures spread, in every output in this order.
constexpr std::array<std::string_view, 8> FigureNames{
    "high_lower_3db_hz", "mid_lower_3db_hz", "mid_upper_3db_hz", "low_lower_3db_hz",
    "low_upper_3db_hz",  "sum_mean_db",      "sum_span_db",      "sum_largest_deviation_db"};
using Figures = std::array<double, FigureNames.size()>;

constexpr double None = std::numeric_limits<double>::quiet_NaN();

Figures Measure(const circuit::CrossoverRational& crossover,
                const acoustic::AcousticFigurePlan& plan) {
    const acoustic::AcousticFigures a = plan.Of(crossover);
    const auto& way = [&](Output o) -> const acoustic::AcousticWayFigures& {
        return a.ways[static_cast<std::size_t>(o)];
    };
    return {way(Output::High).lowerCornerHz.value_or(None),
            way(Output::Mid).lowerCornerHz.value_or(None),
            way(Output::Mid).upperCornerHz.value_or(None),
            way(Output::Low).lowerCornerHz.value_or(None),
            way(Output::Low).upperCornerHz.value_or(None),
            a.sum.meanDb,
            a.sum.SpanDb(),
            a.sum.largestDeviationDb};
}

struct Spread {
    double nominal, p5, p50, p95;
    std::size_t missing;
};

struct Analysed {
    std::string name, note;
    std::array<Spread, FigureNames.size()> spreads;
};

Analysed Analyse(const ChosenValues& chosen, const AcousticToleranceRequest& r) {
    const acoustic::AcousticFigurePlan plan(r.ways, r.polarities, r.corners, r.band);
    const auto measure = [&](const circuit::PartValues& values) {
        return Measure(circuit::CrossoverRational(values, r.tolerance.model), plan);
    };
    // Exact percentiles without keeping every run; a figure that does not exist is NaN.
    const auto spreads = parts::SpreadOfRuns<FigureNames.size()>(
        r.tolerance.runs, r.tolerance.threads,
        [&](std::size_t run) {
            return measure(parts::VariedValues(chosen.values, r.tolerance, run));
        },
        [](double v) { return !std::isnan(v); });
    const Figures nominal = measure(chosen.values);
    Analysed result{chosen.fit ? "fitted" : "ideal", chosen.note, {}};
    for (std::size_t k = 0; k < FigureNames.size(); ++k) {
        const parts::RunSpread& spread = spreads[k];
        result.spreads[k] = {nominal[k], spread.percentiles.p5, spread.percentiles.p50,
                             spread.percentiles.p95, r.tolerance.runs - spread.counted};
    }
    return result;
}

std::string Reading(double value, std::size_t figure) {
    if (std::isnan(value)) {
        return "-";
    }
    return FigureNames[figure].ends_with("_db") ? Fixed(value, 3) : Significant(value, 6);
}

std::string Exact(double value) {
    return std::isnan(value) ? "" : Significant(value, 10);
}

nlohmann::json NumberOrNull(double value) {
    return std::isnan(value) ? nlohmann::json(nullptr) : nlohmann::json(value);
}

} // namespace

void WriteAcousticTolerance(const AcousticToleranceRequest& r, Console& console) {
    const std::array<ChosenValues, 2> chosen{
        ChooseValues(r.corners, circuit::ValuePrecision::Displayed, std::nullopt),
        ChooseValues(r.corners, circuit::ValuePrecision::Displayed, r.fit)};
    if (const auto checked = parts::CheckSettings(r.tolerance); !checked) {
        throw UsageError(checked.error());
    }
    WarnOfCoverage(r.ways, r.corners, r.band, console);
    std::vector<Analysed> analysed;
    for (const ChosenValues& c : chosen) {
        analysed.push_back(Analyse(c, r));
    }
    const OutputFormat format = r.format.Format();
    if (format == OutputFormat::Json) {
        nlohmann::json list = nlohmann::json::array();
        for (const Analysed& a : analysed) {
            nlohmann::json figures;
            for (std::size_t k = 0; k < FigureNames.size(); ++k) {
                const Spread& s = a.spreads[k];
                figures[std::string(FigureNames[k])] = {{"nominal", NumberOrNull(s.nominal)},
                                                        {"p5", NumberOrNull(s.p5)},
                                                        {"p50", NumberOrNull(s.p50)},
                                                        {"p95", NumberOrNull(s.p95)},
                                                        {"missing", s.missing}};
            }
            list.push_back({{"values", a.name}, {"note", a.note}, {"figures", figures}});
        }
        const nlohmann::ordered_json json{{"description", r.header},
                                          {"acoustic", true},
                                          {"drivers", DriversJson(r.ways)},
                                          {"band_hz", {r.band.lowHz, r.band.highHz}},
                                          {"runs", r.tolerance.runs},
                                          {"seed", r.tolerance.seed},
                                          {"opamp", circuit::NameOf(r.tolerance.model)},
                                          {"crossovers", list}};
        console.out << json.dump(2) << '\n';
        return;
    }
    const bool forReading = format == OutputFormat::Table;
    TextTable table({"values", "figure", "nominal", "p5", "p50", "p95", "missing"});
    for (const Analysed& a : analysed) {
        for (std::size_t k = 0; k < FigureNames.size(); ++k) {
            const Spread& s = a.spreads[k];
            const auto text = [&](double v) { return forReading ? Reading(v, k) : Exact(v); };
            table.AddRow({a.name, std::string(FigureNames[k]), text(s.nominal), text(s.p5),
                          text(s.p50), text(s.p95), std::to_string(s.missing)});
        }
    }
    if (forReading) {
        console.out << r.header << '\n'
                    << DescribeDesign(r.corners, r.tolerance.model, "") << '\n'
                    << DescribeDrivers(r.ways) << "; sum over " << Significant(r.band.lowHz, 6)
                    << " Hz to " << Significant(r.band.highHz, 6) << " Hz\n";
        for (const Analysed& a : analysed) {
            console.out << a.name << ": values " << a.note << '\n';
        }
        console.out << '\n';
        table.WriteAligned(console.out);
    } else {
        table.WriteCsv(console.out);
    }
}

} // namespace crossover::design
