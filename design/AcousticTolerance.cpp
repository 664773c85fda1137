/*
 * Runs a Monte Carlo study of a crossover with its drivers and prints how far the acoustic figures
 * spread. WriteAcousticTolerance chooses an ideal and a fitted set of part values, then Analyse
 * measures each set once as it stands and once per run with varied parts, sharing the runs among
 * threads. Measure turns one set of values into a plain vector of figures, and position in that
 * vector is the only link to the figure names. A figure that a run does not have travels as NaN
 * until it is counted as missing or printed as blank.
 */
#include "design/AcousticTolerance.h"

#include "acoustic/Spinorama.h"
#include "circuit/CrossoverTransfer.h"
#include "design/AcousticResponse.h"
#include "design/ChosenValues.h"
#include "design/DesignOptions.h"
#include "design/DriverOptions.h"
#include "design/TextTable.h"
#include "design/UsageError.h"
#include "parts/Quantile.h"
#include "parts/SharedWork.h"
#include "parts/ToleranceAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace crossover::design {
namespace {

using circuit::Output;

// The figures spread, in every output in this order; with polar sets, those of the curves off
// axis after them.
constexpr std::array<std::string_view, 8> SumFigureNames{
    "high_lower_3db_hz", "mid_lower_3db_hz", "mid_upper_3db_hz", "low_lower_3db_hz",
    "low_upper_3db_hz",  "sum_mean_db",      "sum_span_db",      "sum_largest_deviation_db"};
// Measure pushes its values off axis in this same order, four spans and then two means; a name
// moved here without its value there would label the wrong number.
constexpr std::array<std::string_view, 6> CurveFigureNames{
    "listening_window_span_db",  "early_reflections_span_db", "sound_power_span_db",
    "predicted_in_room_span_db", "sound_power_di_mean_db",    "early_reflections_di_mean_db"};
using Figures = std::vector<double>;

// NaN holds a place for a figure that could not be found, so that the later figures keep their
// positions. It compares unequal to itself, hence the tests with std::isnan.
constexpr double None = std::numeric_limits<double>::quiet_NaN();

// What every run shares: the ways' factors toward the 70 directions on the band's figure grid,
// when a way has a polar set.
struct OffAxis {
    // Stays empty when no way has a polar set. Measure reads it only when factors is present, and
    // the factors are built on this very grid, so the two must be set together.
    std::vector<double> grid;
    std::optional<acoustic::DirectionalFactors> factors;
};

// Gives 8 names, or 14 with polar sets, matching the length of what Measure returns for the same
// offAxis; the writers index both with one k.
std::vector<std::string_view> FigureNamesOf(const OffAxis& offAxis) {
    std::vector<std::string_view> names(SumFigureNames.begin(), SumFigureNames.end());
    if (offAxis.factors) {
        names.insert(names.end(), CurveFigureNames.begin(), CurveFigureNames.end());
    }
    return names;
}

// Runs on several threads at once, so it only reads its arguments and keeps the crossover and the
// responses local.
Figures Measure(const circuit::PartValues& values, const AcousticToleranceRequest& r,
                const OffAxis& offAxis) {
    // The transfer functions are built once for these part values and then evaluated at every
    // frequency asked for, by the acoustic sum and by the grid below.
    const circuit::CrossoverRational crossover(values, r.tolerance.model);
    const auto electrical = [&crossover](double f) { return crossover.At(f); };
    const acoustic::AcousticFigures a =
        acoustic::AcousticFiguresOf(electrical, r.ways, r.polarities, r.corners, r.band);
    const auto& way = [&](Output o) -> const acoustic::AcousticWayFigures& {
        return a.ways[static_cast<std::size_t>(o)];
    };
    // The order is that of SumFigureNames. A way whose response has no such corner gives None
    // rather than a shorter vector.
    Figures figures{way(Output::High).lowerCornerHz.value_or(None),
                    way(Output::Mid).lowerCornerHz.value_or(None),
                    way(Output::Mid).upperCornerHz.value_or(None),
                    way(Output::Low).lowerCornerHz.value_or(None),
                    way(Output::Low).upperCornerHz.value_or(None),
                    a.sum.meanDb,
                    a.sum.SpanDb(),
                    a.sum.largestDeviationDb};
    // The directional factors do not depend on the part values, so a run only computes the
    // electrical outputs on the grid and combines them with the shared factors.
    if (offAxis.factors) {
        std::vector<circuit::OutputResponse> outputs(offAxis.grid.size());
        crossover.AtEach(offAxis.grid, outputs);
        const acoustic::Spinorama spin =
            acoustic::SpinoramaOf(outputs, *offAxis.factors, r.polarities, r.rule);
        const auto of = [&](acoustic::Curve c) {
            return acoustic::BandFiguresOf(offAxis.grid, spin.Of(c), r.band);
        };
        for (const acoustic::Curve c :
             {acoustic::Curve::ListeningWindow, acoustic::Curve::EarlyReflections,
              acoustic::Curve::SoundPower, acoustic::Curve::PredictedInRoom}) {
            // A curve may have no figures in the band, in which case None is pushed to keep the
            // position.
            const auto f = of(c);
            figures.push_back(f ? f->SpanDb() : None);
        }
        // The directivity indices are reported by their mean level, where the curves above are
        // reported by their span.
        for (const acoustic::Curve c :
             {acoustic::Curve::SoundPowerDi, acoustic::Curve::EarlyReflectionsDi}) {
            const auto f = of(c);
            figures.push_back(f ? f->meanDb : None);
        }
    }
    return figures;
}

// One figure's value with the parts as chosen, and its percentiles over the runs that had the
// figure.
struct Spread {
    double nominal, p5, p50, p95;
    std::size_t missing;
};

struct Analysed {
    std::string name, note;
    std::vector<Spread> spreads;
};

// Keeps every run's figures in memory, since quantiles need all the values of a figure together,
// then goes through them figure by figure.
Analysed Analyse(const ChosenValues& chosen, const AcousticToleranceRequest& r,
                 const OffAxis& offAxis) {
    // Sized before the threads start: each run writes only its own element, so no lock is needed
    // and the vector never reallocates under them.
    std::vector<Figures> runs(r.tolerance.runs);
    parts::ShareOut(
        r.tolerance.runs, r.tolerance.threads, [&](std::size_t first, std::size_t last) {
            for (std::size_t run = first; run < last; ++run) {
                // The draw is asked for by run number, not by thread, and the ideal and fitted
                // sets use the same numbers and settings.
                runs[run] =
                    Measure(parts::VariedValues(chosen.values, r.tolerance, run), r, offAxis);
            }
        });
    const Figures nominal = Measure(chosen.values, r, offAxis);
    Analysed result{chosen.fit ? "fitted" : "ideal", chosen.note,
                    std::vector<Spread>(nominal.size())};
    for (std::size_t k = 0; k < nominal.size(); ++k) {
        std::vector<double> values;
        for (const Figures& run : runs) {
            // NaN must be left out before the sort, because it breaks the ordering std::sort
            // relies on. The percentiles therefore describe only the runs that had the figure:
            // with 1000 runs of which 990 reach a corner, they rest on 990 values and missing is
            // 10.
            if (!std::isnan(run[k])) {
                values.push_back(run[k]);
            }
        }
        std::sort(values.begin(), values.end());
        Spread& s = result.spreads[k];
        s.nominal = nominal[k];
        s.missing = runs.size() - values.size();
        // With no value left there is no quantile to take, so all three become None while missing
        // equals the number of runs.
        s.p5 = values.empty() ? None : parts::Quantile(values, 0.05);
        s.p50 = values.empty() ? None : parts::Quantile(values, 0.5);
        s.p95 = values.empty() ? None : parts::Quantile(values, 0.95);
    }
    return result;
}

// The unit is read from the end of the name: sum_mean_db gets three decimals, while
// mid_lower_3db_hz ends in _hz and gets six significant digits in spite of the 3db inside it.
std::string Reading(double value, std::string_view figure) {
    if (std::isnan(value)) {
        return "-";
    }
    return figure.ends_with("_db") ? Fixed(value, 3) : Significant(value, 6);
}

// For CSV: an empty cell for a missing figure, and more digits than the table for further
// calculation.
std::string Exact(double value) {
    return std::isnan(value) ? "" : Significant(value, 10);
}

nlohmann::json NumberOrNull(double value) {
    return std::isnan(value) ? nlohmann::json(nullptr) : nlohmann::json(value);
}

} // namespace

void WriteAcousticTolerance(const AcousticToleranceRequest& r, Console& console) {
    // Ideal first, then fitted, which is the order of the output. Without fit options the values
    // are not drawn from a series.
    const std::array<ChosenValues, 2> chosen{
        ChooseValues(r.corners, circuit::ValuePrecision::Displayed, std::nullopt),
        ChooseValues(r.corners, circuit::ValuePrecision::Displayed, r.fit)};
    // Checked before Analyse, which sizes its storage and divides its work by these settings.
    if (const auto checked = parts::CheckSettings(r.tolerance); !checked) {
        throw UsageError(checked.error());
    }
    WarnOfCoverage(r.ways, r.corners, r.band, console);
    OffAxis offAxis;
    // One way with a polar set is enough to ask for the curves off axis. Grid and factors are then
    // computed here once, ahead of all runs of both value sets.
    if (std::any_of(r.ways.of.begin(), r.ways.of.end(),
                    [](const acoustic::AcousticWay& w) { return w.polar != nullptr; })) {
        offAxis.grid = acoustic::FigureGrid(r.band);
        offAxis.factors.emplace(r.ways, offAxis.grid);
    }
    const std::vector<std::string_view> FigureNames = FigureNamesOf(offAxis);
    std::vector<Analysed> analysed;
    for (const ChosenValues& c : chosen) {
        analysed.push_back(Analyse(c, r, offAxis));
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
        // ordered_json keeps the keys in the order written, so the description and settings come
        // before the long list of results.
        nlohmann::ordered_json json{{"description", r.header},
                                    {"acoustic", true},
                                    {"drivers", DriversJson(r.ways)},
                                    {"band_hz", {r.band.lowHz, r.band.highHz}},
                                    {"runs", r.tolerance.runs},
                                    {"seed", r.tolerance.seed},
                                    {"opamp", circuit::NameOf(r.tolerance.model)},
                                    {"crossovers", list}};
        // The rule shapes only the curves off axis, so it is named only when they were computed.
        if (offAxis.factors) {
            json["early_reflections"] = std::string(acoustic::NameOf(r.rule));
        }
        console.out << json.dump(2) << '\n';
        return;
    }
    const bool forReading = format == OutputFormat::Table;
    TextTable table({"values", "figure", "nominal", "p5", "p50", "p95", "missing"});
    for (const Analysed& a : analysed) {
        for (std::size_t k = 0; k < FigureNames.size(); ++k) {
            const Spread& s = a.spreads[k];
            const auto text = [&](double v) {
                return forReading ? Reading(v, FigureNames[k]) : Exact(v);
            };
            table.AddRow({a.name, std::string(FigureNames[k]), text(s.nominal), text(s.p5),
                          text(s.p50), text(s.p95), std::to_string(s.missing)});
        }
    }
    // The description goes only above the table for reading; CSV must start with its column names
    // for a program to load it.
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
