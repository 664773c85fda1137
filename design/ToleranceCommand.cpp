// tolerance: the spread of the crossover's corners and of its sum's flatness when every part
// varies within its tolerance, for the ideal values and for the parts fitted from the series.

#include "design/AcousticTolerance.h"
#include "design/ChosenValues.h"
#include "design/Command.h"
#include "design/CornersJson.h"
#include "design/DesignOptions.h"
#include "design/DesignWarnings.h"
#include "design/DriverOptions.h"
#include "design/EarlyReflectionsOption.h"
#include "design/FiguresOutput.h"
#include "design/OutputFormat.h"
#include "design/StageOptions.h"
#include "design/TextTable.h"
#include "design/ToleranceArguments.h"
#include "design/UsageError.h"
#include "evaluation/Tolerance.h"
#include "parts/ToleranceAnalysis.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace crossover::design {
namespace {

// Holds the command's options. Each member is handed the command as it is constructed, and members
// are constructed in the order of their declaration, so moving one changes the order in which the
// options are added.
struct ToleranceCommandOptions {
    explicit ToleranceCommandOptions(CLI::App& command)
        : sections(command, SectionFrequencyOptions::Need::All)
        , series(command)
        , opAmp(command)
        , format(command)
        , tolerances(command)
        , drivers(command)
        , reversed(command, "outputs reversed in the acoustic sum (with --driver)")
        , stages(command)
        , earlyReflections(command, "with --polar, in the curves off axis spread") {}

    // The fitted crossover's parts are bought at their series' grade; the ideal one is drawn
    // with the same tolerances, so that the two compare.
    parts::MonteCarloSettings Read() const { return tolerances.Read(opAmp.Model(), series.Fit()); }

    SectionFrequencyOptions sections;
    SeriesOptions series;
    OpAmpOption opAmp;
    OutputFormatOption format;
    ToleranceArguments tolerances;
    DriverOptions drivers;
    ReversedOutputsOption reversed;
    StageOptions stages;
    EarlyReflectionsOption earlyReflections;
};

// The figures' names in every output, in the order of parts::Figure.
constexpr std::array<std::string_view, parts::FigureCount> FigureNames{
    "high_3db_hz", "mid_lower_3db_hz", "mid_upper_3db_hz", "low_3db_hz", "sum_deviation_db"};

using evaluation::AnalysedCrossover;

// Takes a fraction. Six digits hide the binary rounding of the product: 100 * 0.07 is
// 7.000000000000001 as a double.
std::string Percent(double fraction) {
    return Significant(100 * fraction, 6) + " %";
}

// What the draw was, in one line: the distribution is part of the result.
std::string Header(const parts::MonteCarloSettings& o) {
    // Stays empty when no part deviates from its kind, and then the header has no bracket at all.
    std::string own;
    for (circuit::PartIndex i = 0; i < circuit::PartCount; ++i) {
        const double kind = circuit::Netlist[i].kind == circuit::PartKind::Resistor
                                ? o.resistorTolerance
                                : o.capacitorTolerance;
        if (o.ownTolerance[i] && *o.ownTolerance[i] != kind) {
            // The first part opens the bracket and later ones follow a comma, as in " (RFEED ±20
            // %, ..."; the return statement below closes it.
            own += (own.empty() ? " (" : ", ") + circuit::DesignatorOf(i) + " \u00b1" +
                   Percent(*o.ownTolerance[i]);
        }
    }
    return "every resistor uniform within \u00b1" + Percent(o.resistorTolerance) +
           ", every capacitor within \u00b1" + Percent(o.capacitorTolerance) +
           (own.empty() ? "" : own + ": each the grade of the series that holds it)") + ", " +
           std::to_string(o.runs) + " runs, seed " + std::to_string(o.seed);
}

// A figure for reading: corners to 6 digits, the sum's deviation to 4 decimals; NoFigure for
// none.
std::string Reading(double value, std::size_t figure) {
    // NaN marks a figure that does not exist. It is tested first, so that it never reaches the
    // number formatting.
    if (std::isnan(value)) {
        return std::string(NoFigure);
    }
    // The index counts in the order of parts::Figure, as SpreadTable passes it; only the sum's
    // deviation is in decibels, and fixed decimals keep small deviations comparable.
    return figure == static_cast<std::size_t>(parts::Figure::SumDeviationDb)
               ? Fixed(value, 4)
               : Significant(value, 6);
}

// For programs: ten digits, NoFigure for a figure that does not exist.
std::string Exact(double value) {
    return std::isnan(value) ? std::string(NoFigure) : Significant(value, 10);
}

// Gives one row for each pair of crossover and figure, so two crossovers make 2 * FigureCount
// rows. The cells must keep the order of the header's seven names.
TextTable SpreadTable(const std::vector<AnalysedCrossover>& crossovers, bool forReading) {
    TextTable table({"values", "figure", "nominal", "p5", "p50", "p95", "missing"});
    for (const AnalysedCrossover& c : crossovers) {
        for (std::size_t k = 0; k < parts::FigureCount; ++k) {
            const parts::FigureSpread& s = c.result.figures[k];
            // Both outputs share the rows and differ only here, in how a number is worded.
            const auto text = [&](double v) { return forReading ? Reading(v, k) : Exact(v); };
            table.AddRow({c.name, std::string(FigureNames[k]), text(s.nominal),
                          text(s.percentiles.p5), text(s.percentiles.p50), text(s.percentiles.p95),
                          std::to_string(s.missing)});
        }
    }
    return table;
}

// JSON has no NaN, so a figure that does not exist becomes null rather than the NoFigure text of
// the tables.
nlohmann::json NumberOrNull(double value) {
    return std::isnan(value) ? nlohmann::json(nullptr) : nlohmann::json(value);
}

// Carries more than the table: the mean, the standard deviation and the crossover's note as well.
// The objects are plain nlohmann::json, which sorts its keys, so the figures come out by name and
// not in the order of parts::Figure.
nlohmann::json SpreadJson(const std::vector<AnalysedCrossover>& crossovers) {
    nlohmann::json list = nlohmann::json::array();
    for (const AnalysedCrossover& c : crossovers) {
        nlohmann::json figures;
        for (std::size_t k = 0; k < parts::FigureCount; ++k) {
            const parts::FigureSpread& s = c.result.figures[k];
            figures[std::string(FigureNames[k])] = {
                {"nominal", NumberOrNull(s.nominal)},
                {"p5", NumberOrNull(s.percentiles.p5)},
                {"p50", NumberOrNull(s.percentiles.p50)},
                {"p95", NumberOrNull(s.percentiles.p95)},
                {"mean", NumberOrNull(s.mean)},
                {"standard_deviation", NumberOrNull(s.standardDeviation)},
                {"missing", s.missing}};
        }
        list.push_back({{"values", c.name}, {"note", c.note}, {"figures", figures}});
    }
    return list;
}

void Run(const ToleranceCommandOptions& options, Console& console) {
    const circuit::SectionFrequencies corners = options.sections.ReadAll();
    const parts::FitOptions fit = options.series.Fit();
    // Fit yields a series in every case here, as the line above shows, so a tolerance left out is
    // the grade of that series and not the fixed default of parts::MonteCarloSettings.
    const parts::MonteCarloSettings tolerance = options.Read();
    const acoustic::AcousticWays ways = options.drivers.ReadWays();
    // One way with polar data is enough; the option is refused only when the pointer is null in
    // all of them.
    if (options.earlyReflections.Given() &&
        std::none_of(ways.of.begin(), ways.of.end(),
                     [](const acoustic::AcousticWay& w) { return w.polar != nullptr; })) {
        throw UsageError("--early-reflections acts on the curves off axis: give --polar");
    }
    const circuit::StageRequests stages = options.stages.Requests();
    if (options.drivers.Active()) {
        if (!stages.Empty()) {
            throw UsageError("the acoustic tolerance does not take stages yet: leave out the "
                             "stage options or the drivers");
        }
        // The request is filled by position, so these values must keep the order of its fields.
        // The header text is made here, which lets both roads describe the draw in the same words.
        WriteAcousticTolerance({corners, fit, tolerance, Header(tolerance),
                                options.reversed.Polarities(), ways, options.drivers.Band(),
                                options.earlyReflections.Rule(), options.format},
                               console);
        return;
    }
    // Has to come after the drivers' branch, where a reversal is valid. The test is on the
    // resulting polarities, compared with those of the crossover as wired.
    if (options.reversed.Polarities().of != circuit::Polarities::AsWired().of) {
        throw UsageError("--reverse acts on the acoustic sum: give at least one --driver");
    }

    const std::string opAmpType(options.opAmp.Figures().name);
    evaluation::DesignInputs design;
    design.corners = corners;
    design.series = fit;
    // The model comes from the settings, so the plan and the draw work with the same one.
    design.model = tolerance.model;
    design.opAmpType = options.opAmp.Figures();
    design.stages = stages;
    // Both sets of values first, so that a design the fit refuses is refused before any draw.
    const base::Checked<evaluation::TolerancePlan> plan =
        evaluation::PlanTolerance(design, tolerance);
    // The evaluation reports a refusal as a value; here it becomes the exception that stops the
    // command.
    if (!plan) {
        throw UsageError(plan.error());
    }
    // Warnings go to console.err, so that console.out holds only the result and a program can
    // parse it. They come before the draw, which may take long with many runs.
    Warn(plan->warnings.design, console.err);
    Warn(plan->warnings.parts, options.series.Strict(), console.err);
    const base::Checked<std::vector<AnalysedCrossover>> analysed =
        evaluation::AnalyseTolerance(design, *plan, tolerance);
    if (!analysed) {
        throw UsageError(analysed.error());
    }
    // Refers into analysed, which therefore has to live until the output is written.
    const std::vector<AnalysedCrossover>& crossovers = *analysed;

    switch (options.format.Format()) {
    case OutputFormat::Table:
        // The type whose figures the single-pole model takes.
        console.out << Header(tolerance) << '\n'
                    << DescribeDesign(corners, tolerance.model, "")
                    << (tolerance.model.IsIdeal() ? "" : " (" + opAmpType + ")") << '\n';
        // Each crossover's note stands above the table, since the rows have no column for it.
        for (const AnalysedCrossover& c : crossovers) {
            console.out << c.name << ": values " << c.note << '\n';
        }
        console.out << '\n';
        SpreadTable(crossovers, true).WriteAligned(console.out);
        break;
    // Only the rows are written: the tolerances, runs and seed are in the table and JSON outputs
    // alone.
    case OutputFormat::Csv:
        SpreadTable(crossovers, false).WriteCsv(console.out);
        break;
    case OutputFormat::Json: {
        // ordered_json keeps the keys in the order they are assigned below, so the description of
        // the draw precedes its results.
        nlohmann::ordered_json json;
        json["distribution"] = "uniform";
        json["description"] = Header(tolerance);
        json["resistor_tolerance_percent"] = 100 * tolerance.resistorTolerance;
        json["capacitor_tolerance_percent"] = 100 * tolerance.capacitorTolerance;
        json["runs"] = tolerance.runs;
        json["seed"] = tolerance.seed;
        json["opamp"] = circuit::NameOf(tolerance.model);
        // Written for an ideal op-amp too, whereas the table names the type only when the model is
        // not ideal.
        json["opamp_type"] = opAmpType;
        json["corners_hz"] = CornersJson(corners);
        json["crossovers"] = SpreadJson(crossovers);
        console.out << json.dump(2) << '\n';
        break;
    }
    }
}

} // namespace

// Ties the options type to Run: the type's constructor takes the command to add options to, and
// Run takes the object that holds what was typed.
Command AddToleranceCommand(CLI::App& program) {
    return AddCommandOf<ToleranceCommandOptions>(
        program, "tolerance",
        "the spread of the corners and of the sum's flatness when every part varies uniformly "
        "within its tolerance, for the ideal and the fitted crossover",
        Run);
}

} // namespace crossover::design
