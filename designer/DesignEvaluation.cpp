/*
 * Carries a design file from its raw inputs to a picture ready to plot. Reading settles the
 * values, stages and series once and reports refusals as failures; the picture is then drawn from
 * that result without consulting the file again. The tolerance band is a separate, later step that
 * fills in the curves of an existing picture. Curves and bands share one frequency grid, and
 * output numbers serve as indices throughout, with the sum in fourth place.
 */
#include "designer/DesignEvaluation.h"

#include "circuit/CrossoverTransfer.h"
#include "circuit/DesignFigures.h"
#include "design/AcousticPicture.h"
#include "design/ChosenValues.h"
#include "design/DesignOptions.h"
#include "design/UsageError.h"
#include "evaluation/Stages.h"
#include "parts/ResponseBands.h"
#include "plot/AxisTicks.h"

#include <cmath>
#include <numbers>

namespace crossover::designer {
namespace {

using circuit::Output;

double PhaseDegrees(circuit::Complex value) {
    // std::arg can return exactly -180 degrees when the imaginary part is a negative zero; that is
    // turned into 180, so an inverted signal has one phase and the trace does not jump between the
    // two.
    const double degrees = std::arg(value) * 180 / std::numbers::pi;
    return degrees <= -180 ? degrees + 360 : degrees;
}

std::array<std::vector<plot::ResponsePoint>, 4> Curves(const circuit::CrossoverRational& analysis,
                                                       const circuit::Polarities& polarities) {
    std::array<std::vector<plot::ResponsePoint>, 4> curves;
    for (const double f : CurveFrequencies()) {
        // One analysis per frequency serves the three outputs and their sum, which is formed from
        // the complex values because levels in decibels cannot be added.
        const circuit::OutputResponse response = analysis.At(f);
        for (const Output output : circuit::Outputs) {
            const circuit::Complex v = response[output];
            curves[static_cast<std::size_t>(output)].push_back(
                {f, circuit::LevelDb(v), PhaseDegrees(v)});
        }
        const circuit::Complex sum = circuit::SumOf(response, polarities);
        // Index 3 follows the outputs' own numbers; the picture relies on this layout when it
        // casts the index to plot::Output.
        curves[3].push_back({f, circuit::LevelDb(sum), PhaseDegrees(sum)});
    }
    return curves;
}

std::string TitleOf(const ReadDesign& design) {
    std::string title;
    for (std::size_t s = 0; s < design.corners.size(); ++s) {
        // The position among the corners is taken as the section's kind, so corners must be in
        // SectionKind order; 349.6 is titled "350 Hz".
        title += std::string(s ? ", " : "") +
                 std::string(design::SectionName(static_cast<calc::SectionKind>(s))) + ' ' +
                 std::to_string(static_cast<long long>(std::lround(design.corners[s]))) + " Hz";
    }
    title += "; op-amps " + std::string(circuit::NameOf(design.model));
    if (design.series) {
        title += "; standard parts " + design.series->first + '/' + design.series->second;
    }
    return title;
}

} // namespace

base::Checked<SearchedInputs> ReadSearched(const designfile::Design& source) {
    const auto given =
        design::ReadDesignInputs(source, {}, design::SectionFrequencyOptions::Need::Any);
    if (!given) {
        return base::Checked<SearchedInputs>::Failure(given.error());
    }
    SearchedInputs searched{given->corners, given->inputs};
    // The corners travel beside the inputs, so the copy within them is emptied and cannot be taken
    // for settled ones.
    searched.inputs.corners = {};
    return searched;
}

base::Checked<ReadDesign> Read(const designfile::Design& source, const Toggles& toggles) {
    const auto given =
        design::ReadDesignInputs(source, {}, design::SectionFrequencyOptions::Need::All);
    if (!given) {
        return base::Checked<ReadDesign>::Failure(given.error());
    }
    ReadDesign design;
    design.inputs = given->inputs;
    evaluation::DesignInputs& inputs = design.inputs;
    design.corners = inputs.corners;
    // Set before the values are chosen and the stages built, since both work from these inputs.
    inputs.standard = toggles.standard;
    // Choosing values reports trouble by throwing; the two kinds caught here become failures like
    // the others, while anything else passes through to the caller.
    try {
        const design::ChosenValues chosen =
            design::ChooseValues(inputs.corners, inputs.precision, inputs.Fit());
        design.values = chosen.values;
        design.fitted = chosen.fit.has_value();
        design.fitNote = chosen.note;
    } catch (const design::UsageError& error) {
        return base::Checked<ReadDesign>::Failure(error.what());
    } catch (const design::RunError& error) {
        return base::Checked<ReadDesign>::Failure(error.what());
    }
    design.model = inputs.model;
    // Only a fit makes the ideal differ from the values in use; otherwise both are the same and no
    // second curve is needed.
    design.idealValues =
        design.fitted ? circuit::NominalValues(design.corners, inputs.precision) : design.values;
    // A stage that cannot be built at the corners refuses the design, as the commands refuse it.
    const auto stages = evaluation::BuildStages(inputs);
    if (!stages) {
        return base::Checked<ReadDesign>::Failure(stages.error());
    }
    design.stages = stages->netlist;
    design.idealStages = design.stages;
    if (design.fitted) {
        // Built again with no fit passed, so that the ideal curve has unfitted parts in its stages
        // as well as in its sections.
        const auto ideal = evaluation::BuildStages(inputs.stages, inputs.corners, std::nullopt);
        if (!ideal) {
            return base::Checked<ReadDesign>::Failure(ideal.error());
        }
        design.idealStages = ideal->netlist;
    }
    if (design.fitted) {
        design.series = {std::string(parts::NameOf(inputs.series.capacitors)),
                         std::string(parts::NameOf(inputs.series.resistors))};
    }
    design.polarities = inputs.polarities;
    design.ways = inputs.ways;
    design.band = inputs.band;
    design.hasDrivers = inputs.hasDrivers;
    return design;
}

const std::vector<double>& CurveFrequencies() {
    // Computed on the first call and kept for the program's life, so the returned reference stays
    // valid and later calls cost nothing.
    static const std::vector<double> frequencies = [] {
        constexpr int Points = 401;
        std::vector<double> f(Points);
        const double decades = std::log10(plot::HighestFrequencyHz / plot::LowestFrequencyHz);
        for (int i = 0; i < Points; ++i) {
            // The range spans 4 decades, giving 100 steps to each: i = 100 falls on 100 Hz.
            // Dividing by one less than the count puts the last point on the upper limit.
            f[i] = plot::LowestFrequencyHz * std::pow(10.0, decades * i / (Points - 1));
        }
        return f;
    }();
    return frequencies;
}

plot::PlotData NominalPicture(const ReadDesign& design, const Toggles& toggles) {
    // The acoustic picture needs both the drivers and the toggle; without drivers the toggle has
    // no effect and the electrical curves are shown.
    if (design.hasDrivers && toggles.acoustic) {
        return design::AcousticPicture({design.corners, design.values, design.model,
                                        design.polarities, design.ways, design.band,
                                        TitleOf(design), CurveFrequencies(), design.stages});
    }
    const auto curves = Curves(
        circuit::CrossoverRational(design.values, design.model, design.stages), design.polarities);
    std::optional<std::array<std::vector<plot::ResponsePoint>, 4>> ideal;
    if (design.fitted) {
        ideal =
            Curves(circuit::CrossoverRational(design.idealValues, design.model, design.idealStages),
                   design.polarities);
    }
    plot::PlotData picture;
    picture.title = TitleOf(design);
    for (std::size_t k = 0; k < 4; ++k) {
        picture.curves.push_back({static_cast<plot::Output>(k),
                                  curves[k],
                                  ideal ? (*ideal)[k] : std::vector<plot::ResponsePoint>{},
                                  {}});
    }
    return picture;
}

base::Checked<void> AddToleranceBand(plot::PlotData& picture, const ReadDesign& design,
                                     const parts::RunControl& control) {
    parts::MonteCarloSettings tolerances;
    tolerances.model = design.model;
    // Around the curves of the outputs after their stages, whose parts vary too.
    const auto bands = parts::AnalyseResponseBands(design.values, design.stages, CurveFrequencies(),
                                                   design.polarities, tolerances, {}, control);
    // Returned before the picture is touched, so a failed analysis leaves its curves and any
    // earlier bands in place.
    if (!bands) {
        return base::Checked<void>::Failure(bands.error());
    }
    for (plot::Curve& curve : picture.curves) {
        // The outputs' numbers double as trace indices, while the sum's trace is looked up by its
        // own constant.
        const auto trace = curve.output == plot::Output::Sum
                               ? parts::SumTrace
                               : static_cast<std::size_t>(curve.output);
        // Cleared first, so that calling this again on the same picture replaces the band instead
        // of appending a second one.
        curve.band.clear();
        for (std::size_t i = 0; i < bands->frequencies.size(); ++i) {
            const parts::BandPoint& p = bands->traces[trace][i];
            curve.band.push_back({bands->frequencies[i], p.lowDb, p.highDb, p.lowDeg, p.highDeg});
        }
    }
    picture.bandLabel = "5\u201395 % band of " + std::to_string(tolerances.runs) + " runs";
    return {};
}

} // namespace crossover::designer
