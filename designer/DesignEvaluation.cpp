#include "designer/DesignEvaluation.h"

#include "circuit/CrossoverTransfer.h"
#include "circuit/DesignFigures.h"
#include "design/AcousticPicture.h"
#include "design/ChosenValues.h"
#include "design/DesignOptions.h"
#include "design/DriverOptions.h"
#include "design/StageOptions.h"
#include "design/UsageError.h"
#include "evaluation/Stages.h"
#include "parts/ResponseBands.h"
#include "plot/AxisTicks.h"

#include <cmath>
#include <numbers>

namespace crossover::designer {
namespace {

using circuit::Output;

// The options of the commands that read a design, gathered on one parser.
struct DesignParser {
    explicit DesignParser(
        design::SectionFrequencyOptions::Need need = design::SectionFrequencyOptions::Need::All)
        : sections(app, need)
        , circuit(app)
        , series(app)
        , reversed(app, "")
        , drivers(app)
        , stages(app) {}

    CLI::App app;
    design::SectionFrequencyOptions sections;
    design::CircuitOptions circuit;
    design::SeriesOptions series;
    design::ReversedOutputsOption reversed;
    design::DriverOptions drivers;
    design::StageOptions stages;
};

double PhaseDegrees(circuit::Complex value) {
    const double degrees = std::arg(value) * 180 / std::numbers::pi;
    return degrees <= -180 ? degrees + 360 : degrees;
}

std::array<std::vector<plot::ResponsePoint>, 4> Curves(const circuit::CrossoverRational& analysis,
                                                       const circuit::Polarities& polarities) {
    std::array<std::vector<plot::ResponsePoint>, 4> curves;
    for (const double f : CurveFrequencies()) {
        const circuit::OutputResponse response = analysis.At(f);
        for (const Output output : circuit::Outputs) {
            const circuit::Complex v = response[output];
            curves[static_cast<std::size_t>(output)].push_back(
                {f, circuit::LevelDb(v), PhaseDegrees(v)});
        }
        const circuit::Complex sum = circuit::SumOf(response, polarities);
        curves[3].push_back({f, circuit::LevelDb(sum), PhaseDegrees(sum)});
    }
    return curves;
}

std::string TitleOf(const ReadDesign& design) {
    std::string title;
    for (std::size_t s = 0; s < design.corners.size(); ++s) {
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

std::vector<std::string> ArgumentsOf(const designfile::Design& design) {
    return design::DesignArguments(design, {});
}

namespace {

// The design's words parsed by the parser, then read by read; the command's one-line message
// instead at the first fault.
template <class T, class Reading>
base::Checked<T> Parsed(const designfile::Design& source,
                        design::SectionFrequencyOptions::Need need, const Reading& read) {
    DesignParser parser(need);
    std::vector<std::string> words = ArgumentsOf(source);
    std::reverse(words.begin(), words.end());
    try {
        parser.app.parse(words);
        return read(parser);
    } catch (const CLI::Error& error) {
        return base::Checked<T>::Failure(error.what());
    } catch (const design::UsageError& error) {
        return base::Checked<T>::Failure(error.what());
    } catch (const design::RunError& error) {
        return base::Checked<T>::Failure(error.what());
    }
}

// Everything of the design but its corners and whether its parts are fitted, the drivers' files
// read.
evaluation::DesignInputs InputsOf(const DesignParser& parser) {
    evaluation::DesignInputs inputs;
    inputs.opAmpType = parser.circuit.OpAmpFigures();
    inputs.model = parser.circuit.Model();
    inputs.precision = parser.circuit.Precision();
    inputs.series = parser.series.Fit();
    inputs.polarities = parser.reversed.Polarities();
    inputs.ways = parser.drivers.ReadWays();
    inputs.band = parser.drivers.Band();
    inputs.hasDrivers = parser.drivers.Active();
    inputs.stages = parser.stages.Requests();
    return inputs;
}

} // namespace

base::Checked<SearchedInputs> ReadSearched(const designfile::Design& source) {
    return Parsed<SearchedInputs>(
        source, design::SectionFrequencyOptions::Need::Any, [](const DesignParser& parser) {
            return SearchedInputs{parser.sections.Read(), InputsOf(parser)};
        });
}

base::Checked<ReadDesign> Read(const designfile::Design& source, const Toggles& toggles) {
    return Parsed<ReadDesign>(
        source, design::SectionFrequencyOptions::Need::All, [&toggles](const DesignParser& parser) {
            ReadDesign design;
            design.corners = parser.sections.ReadAll();
            design.inputs = InputsOf(parser);
            evaluation::DesignInputs& inputs = design.inputs;
            inputs.corners = design.corners;
            inputs.standard = toggles.standard;
            const design::ChosenValues chosen =
                design::ChooseValues(inputs.corners, inputs.precision, inputs.Fit());
            design.model = inputs.model;
            design.values = chosen.values;
            design.fitted = chosen.fit.has_value();
            design.idealValues = design.fitted
                                     ? circuit::NominalValues(design.corners, inputs.precision)
                                     : chosen.values;
            design.fitNote = chosen.note;
            // A stage that cannot be built at the corners refuses the design, as the commands
            // refuse it.
            const auto stages = evaluation::BuildStages(inputs);
            if (!stages) {
                throw design::UsageError(stages.error());
            }
            design.stages = stages->netlist;
            design.idealStages = design.stages;
            if (design.fitted) {
                const auto ideal =
                    evaluation::BuildStages(inputs.stages, inputs.corners, std::nullopt);
                if (!ideal) {
                    throw design::UsageError(ideal.error());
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
        });
}

const std::vector<double>& CurveFrequencies() {
    static const std::vector<double> frequencies = [] {
        constexpr int Points = 401;
        std::vector<double> f(Points);
        const double decades = std::log10(plot::HighestFrequencyHz / plot::LowestFrequencyHz);
        for (int i = 0; i < Points; ++i) {
            f[i] = plot::LowestFrequencyHz * std::pow(10.0, decades * i / (Points - 1));
        }
        return f;
    }();
    return frequencies;
}

plot::PlotData NominalPicture(const ReadDesign& design, const Toggles& toggles) {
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
    if (!bands) {
        return base::Checked<void>::Failure(bands.error());
    }
    for (plot::Curve& curve : picture.curves) {
        const auto trace = curve.output == plot::Output::Sum
                               ? parts::SumTrace
                               : static_cast<std::size_t>(curve.output);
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
