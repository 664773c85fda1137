// plot: the level and phase of the three outputs and their sum as the circuit's rational form gives
// them (the evaluator of every figure),
// each output's -3 dB points marked, drawn to PNG or SVG without a display; with --standard the
// ideal values' curves dashed beneath, with --tolerance the 5-95 % band of each curve.

#include "design/PlotCommand.h"

#include "acoustic/Spinorama.h"
#include "circuit/CrossoverTransfer.h"
#include "circuit/DesignFigures.h"
#include "circuit/HalfPower.h"
#include "design/AcousticPicture.h"
#include "design/AcousticResponse.h"
#include "design/ChosenValues.h"
#include "design/DesignOptions.h"
#include "design/DesignWarnings.h"
#include "design/DriverOptions.h"
#include "design/EarlyReflectionsOption.h"
#include "design/PlotCommandName.h"
#include "design/StageOptions.h"
#include "design/TextTable.h"
#include "design/ToleranceArguments.h"
#include "design/UsageError.h"
#include "parts/ResponseBands.h"
#include "plot/AxisTicks.h"
#include "plot/DirectivityPicture.h"
#include "plot/GuiPlatform.h"
#include "plot/PlotFile.h"
#include "plot/ToolkitNotices.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

namespace crossover::design {
namespace {

using circuit::Output;

// Log-spaced points of every curve: 100 a decade, about 2.3 % apart, so that the steepest slope,
// 18 dB an octave and more, is drawn as a curve, not a polygon, even 8000 pixels wide over the
// four decades of the usual axis.
constexpr double CurvePointsPerDecade = 100;

// Stands in for the ideal curve when no standard parts were fitted; an empty vector means there
// are no points to draw.
const std::vector<plot::ResponsePoint> NoCurve;

// "5-95 %", with an en dash for the picture.
std::string BandName(std::string_view dash = "\u2013") {
    // The percentiles are kept as fractions, so they are multiplied by 100 here: 0.05 becomes 5.
    return Significant(parts::BandLowPercentile * 100, 3) + std::string(dash) +
           Significant(parts::BandHighPercentile * 100, 3) + " %";
}

// The picture's file and size: -o, --width, --height, --scale.
struct PictureOptions {
    // The options are bound to this object's members by reference, so it must stay in place until
    // the command line has been parsed. The defaults are copied from PlotSize before the options
    // are added, because capture_default_str reads the members' current text for the help.
    explicit PictureOptions(CLI::App& command) {
        const plot::PlotSize defaults;
        width = std::to_string(defaults.width);
        height = std::to_string(defaults.height);
        scale = std::to_string(defaults.scale);
        command.add_option("-o,--output", file, "the picture to write: .svg or .png")->required();
        command.add_option("--width", width, "width in pixels")->capture_default_str();
        command.add_option("--height", height, "height in pixels")->capture_default_str();
        command.add_option("--scale", scale, "pixels of a PNG per picture pixel each way")
            ->capture_default_str();
    }

    // Checked for the format, each fault naming its option; throws UsageError.
    plot::PlotSize Size(plot::ImageFormat format) const {
        plot::PlotSize size;
        // The scale is read first because the largest width and height allowed depend on it.
        size.scale =
            static_cast<int>(ReadWholeNumberOption("--scale", scale, 1, plot::MaximumScale));
        if (format == plot::ImageFormat::Svg && size.scale != 1) {
            throw UsageError("--scale: \"" + scale +
                             "\" applies to PNG only: leave it out for SVG");
        }
        // Width and height are multiplied by the scale in a PNG, so the limit is divided by it.
        // The division rounds down and thus keeps the product within the limit: were the limit
        // 1000, a scale of 3 would allow 333, which makes 999 pixels.
        const int side = plot::MaximumSide / size.scale;
        size.width =
            static_cast<int>(ReadWholeNumberOption("--width", width, plot::MinimumWidth, side));
        size.height =
            static_cast<int>(ReadWholeNumberOption("--height", height, plot::MinimumHeight, side));
        return size;
    }

    std::string file;
    // Kept as text, so that Size() can quote what was typed and name the option at fault.
    std::string width, height, scale;
};

struct BandFlag {
    explicit BandFlag(CLI::App& command) {
        // The help text uses a plain hyphen in the band's name; the en dash is kept for the
        // picture.
        command.add_flag("--tolerance", shaded,
                         "shade the " + BandName("-") +
                             " band of each curve over the parts' tolerances (--r-tol, --c-tol, "
                             "--runs, --seed)");
    }

    bool shaded = false;
};

// Everything the command line can set for this command. Each group adds its own options to the
// command when it is constructed, and the members are constructed in the order of their
// declaration below, whatever the order of the initialiser list. The two choices of picture,
// --spinorama and --polar-map, are added last, in the body.
struct PlotOptions {
    explicit PlotOptions(CLI::App& command)
        : sections(command, SectionFrequencyOptions::Need::All)
        , picture(command)
        , circuit(command)
        , standard(command)
        , band(command)
        , tolerances(command)
        , range(command)
        , reversed(command, "outputs reversed in the sum")
        , drivers(command)
        , stages(command)
        , earlyReflections(command, "with --spinorama") {
        command.add_flag("--spinorama", spinorama,
                         "draw the curves off axis instead: on axis, listening window, early "
                         "reflections, sound power and predicted in-room response, the "
                         "directivity indices on a second axis (needs --polar)");
        command
            .add_option("--polar-map", polarMap,
                        "horizontal|vertical: draw the level against angle and frequency in the "
                        "plane instead, relative to the reference axis, as a colour map")
            ->check(OneOf({"horizontal", "vertical"}));
    }

    SectionFrequencyOptions sections;
    PictureOptions picture;
    CircuitOptions circuit;
    StandardPartsOptions standard;
    BandFlag band;
    ToleranceArguments tolerances;
    SweepRangeOptions range;
    ReversedOutputsOption reversed;
    DriverOptions drivers;
    StageOptions stages;
    EarlyReflectionsOption earlyReflections;
    bool spinorama = false;
    // Empty when no polar map is wanted; otherwise "horizontal" or "vertical", as the option's
    // check admits nothing else.
    std::string polarMap;
};

// Gives log-spaced frequencies from range.low to range.high, both included. From 20 Hz to 20 kHz
// there are 3 decades, hence 3 * 100 + 1 = 301 points. The range must be positive, since the
// logarithm of its ratio is taken.
std::vector<double> CurveFrequencies(plot::Range range) {
    const double decades = std::log10(range.high / range.low);
    // At least two points, so that both ends are present and the division by points - 1 below is
    // never by zero, even for a range of no width.
    const int points = std::max(2, static_cast<int>(std::ceil(decades * CurvePointsPerDecade)) + 1);
    std::vector<double> frequencies(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        // The last point is set to range.high itself, because the rounding in pow could put it
        // slightly beside the end of the axis.
        frequencies[i] =
            i + 1 == points ? range.high : range.low * std::pow(10.0, decades * i / (points - 1));
    }
    return frequencies;
}

// Translates the circuit's outputs to the picture's, which are a separate enumeration with the sum
// as an additional member. Code that indexes the picture's traces goes through this function, so
// it doesn't depend on the two enumerations being numbered alike.
plot::Output PictureOutput(Output output) {
    switch (output) {
    case Output::High:
        return plot::Output::High;
    case Output::Mid:
        return plot::Output::Mid;
    case Output::Low:
        return plot::Output::Low;
    }
    // Reached only by a value that is none of the three outputs.
    return plot::Output::Sum;
}

plot::ResponsePoint PointOf(double frequency, circuit::Complex value) {
    return {frequency, circuit::LevelDb(value), circuit::PhaseDegrees(value)};
}

// The three outputs and the sum, in the picture's order of traces.
std::array<std::vector<plot::ResponsePoint>, 4> Curves(const circuit::CrossoverRational& crossover,
                                                       const std::vector<double>& frequencies,
                                                       const circuit::Polarities& polarities) {
    // Indexed by plot::Output, and each trace gets one point per frequency in the order given. Run
    // reads the array with the same index.
    std::array<std::vector<plot::ResponsePoint>, 4> curves;
    std::vector<circuit::OutputResponse> responses(frequencies.size());
    // All frequencies are evaluated in one call; the responses were sized beforehand, one place
    // for each frequency.
    crossover.AtEach(frequencies, responses);
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const double f = frequencies[i];
        const circuit::OutputResponse& response = responses[i];
        for (const Output output : circuit::Outputs) {
            curves[static_cast<std::size_t>(PictureOutput(output))].push_back(
                PointOf(f, response[output]));
        }
        // The polarities act on the sum alone: an output reversed in the sum still has its own
        // phase curve drawn as it leaves the circuit.
        curves[static_cast<std::size_t>(plot::Output::Sum)].push_back(
            PointOf(f, circuit::SumOf(response, polarities)));
    }
    return curves;
}

// Each output's -3 dB points as every command reports them: half the input's power.
std::vector<plot::Marker> HalfPowerMarkers(const circuit::DesignFigures& figures) {
    std::vector<plot::Marker> markers;
    for (const circuit::OutputFigures& o : figures.outputs) {
        // Either corner may be absent, and an output with neither gets no marker. The marker's
        // level is the half-power constant, not a level read from the curve.
        for (const auto& corner : {o.lowerCornerHz, o.upperCornerHz}) {
            if (corner) {
                markers.push_back({PictureOutput(o.output), *corner, circuit::HalfPowerDb});
            }
        }
    }
    return markers;
}

std::string Hertz(double hertz) {
    // From 1000 Hz upwards the value is shown in kHz: 2500 is divided to 2.5, while 999 stays in
    // Hz.
    return hertz >= 1000 ? Significant(hertz / 1000, 6) + " kHz" : Significant(hertz, 6) + " Hz";
}

std::string Percent(double fraction) {
    // Takes a fraction: 0.05 is written as 5 with the percent sign.
    return Significant(fraction * 100, 4) + " %";
}

std::string TitleOf(const circuit::SectionFrequencies& corners, circuit::OpAmpModel model,
                    const std::optional<parts::FitOptions>& fit,
                    const circuit::Polarities& polarities) {
    // Built from left to right: the sections' frequencies separated by commas, then the op-amp
    // model, the standard series if parts were fitted, and each reversed output, all set off by
    // semicolons. The electrical, acoustic and off-axis pictures share this text.
    std::string title;
    for (std::size_t s = 0; s < corners.size(); ++s) {
        // The position in corners is also the section's kind, so the two orders must agree for a
        // frequency to stand beside its right name.
        title += std::string(s ? ", " : "") +
                 std::string(SectionName(static_cast<calc::SectionKind>(s))) + ' ' +
                 Hertz(corners[s]);
    }
    title += "; op-amps " + std::string(circuit::NameOf(model));
    if (fit) {
        title += "; standard parts " + std::string(parts::NameOf(fit->capacitors)) + '/' +
                 std::string(parts::NameOf(fit->resistors));
    }
    for (const Output output : circuit::Outputs) {
        // Indexed by the circuit's output, not by the picture's.
        if (polarities.of[static_cast<std::size_t>(output)] == circuit::Polarity::Reversed) {
            title += "; " + std::string(circuit::NameOf(output)) + " reversed";
        }
    }
    return title;
}

void AddBands(plot::PlotData& picture, const parts::ResponseBands& bands) {
    for (plot::Curve& curve : picture.curves) {
        // The sum has its own trace index in the bands. For the other outputs the picture's number
        // is used directly, so the bands' traces must follow the order of plot::Output.
        const auto trace = curve.output == plot::Output::Sum
                               ? parts::SumTrace
                               : static_cast<std::size_t>(curve.output);
        for (std::size_t i = 0; i < bands.frequencies.size(); ++i) {
            const parts::BandPoint& p = bands.traces[trace][i];
            // Points are appended, so a curve must come here with an empty band, and each trace
            // must hold as many points as there are frequencies.
            curve.band.push_back({bands.frequencies[i], p.lowDb, p.highDb, p.lowDeg, p.highDeg});
        }
    }
}

// The level panel spans -60 dB to +6 dB, the pass bands at the top with room for a sum that
// rises a little above them; a sum that rises further, as two outputs passing the same band do
// (+6 dB), raises the top in steps of 6 dB, so that no curve is cut off at the top.
plot::Range LevelRange(const plot::PlotData& picture) {
    constexpr double Step = 6;
    constexpr double Headroom = 0.5; // between the highest level and the top edge
    // Starts at 0 dB, so curves that lie wholly below it leave the usual top edge in place.
    double highest = 0;
    const auto take = [&highest](double db) {
        // A level that is not finite is passed over, since an infinite one would make the top edge
        // infinite too.
        if (std::isfinite(db)) {
            highest = std::max(highest, db);
        }
    };
    for (const plot::Curve& curve : picture.curves) {
        // The ideal curves count as well, as they can rise above those of the standard parts.
        for (const auto* points : {&curve.points, &curve.ideal}) {
            for (const plot::ResponsePoint& p : *points) {
                take(p.levelDb);
            }
        }
        for (const plot::BandPoint& p : curve.band) {
            // Only the band's upper edge matters, because this function moves the top of the panel
            // and never the bottom.
            take(p.highDb);
        }
    }
    const plot::Range usual = plot::PlotData{}.levelDb;
    // A highest level of 5.5 dB gives (5.5 + 0.5) / 6 = 1 step and keeps a top of 6 dB; 6.02 dB
    // gives 1.09, rounded up to 2 steps, so the top becomes 12 dB.
    return {usual.low, std::max(usual.high, std::ceil((highest + Headroom) / Step) * Step)};
}

// Creates the toolkit's application object for the command unless the program has one already,
// as the tests do: text needs it, a display does not.
class ToolkitApplication {
public:
    ToolkitApplication() {
        // Qt allows one application object at a time. If there is one, own_ stays null and the
        // destructor leaves the existing object alone.
        if (QGuiApplication::instance() == nullptr) {
            // The platform and the notices are settled before the construction below, because
            // QGuiApplication loads its platform plugin while it is being constructed.
            plot::EnsureGuiPlatform();
            plot::QuietenToolkitNotices();
            own_ = std::make_unique<QGuiApplication>(argc_, argv_);
        }
    }

private:
    // The application keeps references to its arguments for as long as it lives.
    int argc_ = 1;
    // Twelve characters and the terminating zero; a longer name needs a larger array.
    char name_[13] = "virir-design";
    char* argv_[2] = {name_, nullptr};
    // Declared last and therefore destroyed first, while argc_, name_ and argv_ still exist. For
    // the same reason this object must not be moved once built: the application would go on
    // referring to the old members.
    std::unique_ptr<QGuiApplication> own_;
};

// The curves off axis, or the polar map of a plane, of the acoustic sum: one picture of the
// acoustic library's typed curves.
void WriteDirectivityPicture(const PlotOptions& options,
                             const circuit::CrossoverRational& crossover,
                             const acoustic::AcousticWays& ways,
                             const circuit::Polarities& polarities, const std::string& design,
                             plot::Range range, plot::PlotSize size) {
    // Both pictures start from the same electrical responses, evaluated once at these frequencies;
    // the ways then add what the drivers do in each direction.
    const std::vector<double> frequencies = CurveFrequencies(range);
    std::vector<circuit::OutputResponse> electrical(frequencies.size());
    crossover.AtEach(frequencies, electrical);
    const ToolkitApplication application;
    // Run has refused the two options together, so one branch or the other is meant, and past this
    // block polarMap is not empty.
    if (options.spinorama) {
        const acoustic::DirectionalFactors factors(ways, frequencies);
        const acoustic::Spinorama spin =
            acoustic::SpinoramaOf(electrical, factors, polarities, options.earlyReflections.Rule());
        const plot::SpinoramaPicture picture =
            SpinoramaPictureOf(spin, "Off axis: " + design, range);
        if (const auto written = plot::WriteSpinorama(options.picture.file, picture, size);
            !written) {
            // A picture that can't be written is a RunError, whereas faults in the arguments are
            // reported as UsageError.
            throw RunError(written.error());
        }
        return;
    }
    // The option admits only two words, so whatever is not "vertical" is "horizontal".
    const acoustic::Plane plane =
        options.polarMap == "vertical" ? acoustic::Plane::Vertical : acoustic::Plane::Horizontal;
    plot::PolarMapPicture picture;
    picture.title = "Polar map, " + options.polarMap + ", dB relative to on axis: " + design;
    picture.angleAxis = options.polarMap + " angle (\u00b0)";
    picture.frequencies = frequencies;
    picture.frequencyHz = range;
    // Gives 360 / 5 + 1 = 73 angles. Both -180 and 180 are included although they are the same
    // direction, so that the map reaches both ends of its axis.
    for (int a = -180; a <= 180; a += 5) {
        picture.anglesDeg.push_back(a);
    }
    // The levels are computed for exactly the frequencies and angles stored in the picture, which
    // serve as its two axes; change them together.
    picture.levelsDb = acoustic::NormalisedPlaneLevelsDb(electrical, frequencies, ways, polarities,
                                                         plane, picture.anglesDeg);
    if (const auto written = plot::WritePolarMap(options.picture.file, picture, size); !written) {
        throw RunError(written.error());
    }
}

void Run(const PlotOptions& options, Console& console) {
    // Reads and checks the options, chooses the part values, then draws one of three pictures: the
    // directivity, the drivers' acoustic response, or the electrical curves. The first two return
    // early, so what follows them applies to the electrical picture alone.
    const circuit::SectionFrequencies corners = options.sections.ReadAll();
    const circuit::OpAmpModel model = options.circuit.Model();
    const circuit::Polarities polarities = options.reversed.Polarities();
    const std::optional<parts::FitOptions> fit = options.standard.Fit();
    const parts::MonteCarloSettings tolerances = options.tolerances.Read(model, fit);
    // The file name and size are checked before anything is computed: a tolerance band takes a
    // while, and a typing error should not.
    const auto [from, to] = options.range.Range();
    const std::string& file = options.picture.file;
    // The format comes from the file's name and has to be known before the size, because a scale
    // other than 1 is refused for SVG.
    const base::Checked<plot::ImageFormat> format = plot::FormatOfFile(file);
    if (!format) {
        throw UsageError(format.error());
    }
    const plot::PlotSize size = options.picture.Size(*format);

    // Without a fit these are the ideal values; with one, chosen.fit is set and the ideal curves
    // are added further down.
    const ChosenValues chosen = ChooseValues(corners, options.circuit.Precision(), fit);
    Warn(chosen.warnings, options.standard.Strict(), console.err);
    std::vector<std::string> stageWarnings;
    // The stages are built from the same fit as the sections, and their warnings are collected to
    // go through the same strict setting.
    const circuit::StageNetlist stages = options.stages.Build(corners, fit, &stageWarnings);
    Warn(stageWarnings, options.standard.Strict(), console.err);
    const acoustic::AcousticWays ways = options.drivers.ReadWays();
    // Tested before the drivers' own branch, because an off-axis picture needs drivers too and
    // would otherwise end up as the plain acoustic one.
    if (options.spinorama || !options.polarMap.empty()) {
        if (options.spinorama && !options.polarMap.empty()) {
            throw UsageError("--spinorama and --polar-map are two pictures: give one of them");
        }
        // One way with polar data is enough; it needn't be given for all of them.
        if (!std::any_of(ways.of.begin(), ways.of.end(),
                         [](const acoustic::AcousticWay& w) { return w.polar != nullptr; })) {
            throw UsageError(std::string(options.spinorama ? "--spinorama" : "--polar-map") +
                             " draws the drivers off axis: give --polar for a way");
        }
        if (options.band.shaded) {
            throw UsageError("--tolerance shades the electrical curves: leave it out with " +
                             std::string(options.spinorama ? "--spinorama" : "--polar-map"));
        }
        WarnOfCoverage(ways, corners, options.drivers.Band(), console);
        const circuit::CrossoverRational crossover(chosen.values, model, stages);
        WriteDirectivityPicture(options, crossover, ways, polarities,
                                TitleOf(corners, model, fit, polarities), {from, to}, size);
        return;
    }
    if (options.drivers.Active()) {
        if (options.band.shaded) {
            throw UsageError(
                "--tolerance shades the electrical curves: leave it out with --driver");
        }
        const acoustic::Band band = options.drivers.Band();
        WarnOfCoverage(ways, corners, band, console);
        // The braces fill an aggregate by position, so this order must follow its fields.
        plot::PlotData picture = AcousticPicture({corners, chosen.values, model, polarities, ways,
                                                  band, TitleOf(corners, model, fit, polarities),
                                                  CurveFrequencies({from, to}), stages});
        // The axis takes the range asked for, the same one the curve frequencies were made from.
        picture.frequencyHz = {from, to};
        const ToolkitApplication application;
        if (const auto written = plot::WritePlot(file, picture, size); !written) {
            throw RunError(written.error());
        }
        return;
    }
    // The curves and the marks from one evaluator, so that each mark lies on its curve.
    const circuit::CrossoverRational crossover(chosen.values, model, stages);
    // Taken from the crossover with its stages, so the half-power markers below belong to the
    // curves as drawn.
    const circuit::DesignFigures figures = circuit::FiguresOf(crossover, corners);
    // The warnings are about the sections, before any stage.
    Warn(WarningsAbout(
             corners, model,
             stages.Empty()
                 ? figures
                 : circuit::FiguresOf(circuit::CrossoverRational(chosen.values, model), corners)),
         console.err);
    const std::vector<double> frequencies = CurveFrequencies({from, to});
    const auto curves = Curves(crossover, frequencies, polarities);
    std::optional<std::array<std::vector<plot::ResponsePoint>, 4>> ideal;
    if (chosen.fit) {
        // The dashed curves use ideal values throughout: the stages are rebuilt without a fit as
        // well, so the gap between the curves shows the effect of all the standard parts. No list
        // for warnings is passed this time, as those about the stages have already been given.
        const circuit::CrossoverRational nominal(
            circuit::NominalValues(corners, options.circuit.Precision()), model,
            options.stages.Build(corners, std::nullopt));
        ideal = Curves(nominal, frequencies, polarities);
    }

    plot::PlotData picture;
    picture.frequencyHz = {from, to};
    picture.title = TitleOf(corners, model, fit, polarities);
    // The order here is the order of the picture's curves. Each takes its points, and its ideal
    // points if there are any, by its own index, and starts with an empty band.
    for (const plot::Output output :
         {plot::Output::High, plot::Output::Mid, plot::Output::Low, plot::Output::Sum}) {
        const auto k = static_cast<std::size_t>(output);
        picture.curves.push_back({output, curves[k], ideal ? (*ideal)[k] : NoCurve, {}});
    }
    picture.markers = HalfPowerMarkers(figures);
    if (options.band.shaded) {
        // Uses the curves' own frequencies, so every band point stands at the frequency of a curve
        // point.
        const auto bands =
            parts::AnalyseResponseBands(chosen.values, stages, frequencies, polarities, tolerances);
        if (!bands) {
            throw UsageError(bands.error());
        }
        AddBands(picture, *bands);
        // What the draw varies: a fixed part bought from another series varies within its own.
        const std::string own = OwnTolerancesText(tolerances);
        // The label records the number of runs and both tolerances; a resistor tolerance of 0.01
        // is written as 1 with the percent sign.
        picture.bandLabel = BandName() + " of " + std::to_string(tolerances.runs) +
                            " runs, R \u00b1" + Percent(tolerances.resistorTolerance) +
                            ", C \u00b1" + Percent(tolerances.capacitorTolerance) +
                            (own.empty() ? "" : " (" + own + ")");
    }

    // Has to follow AddBands, as the upper edge of a band may be what raises the top of the panel.
    picture.levelDb = LevelRange(picture);

    // Created only now, so that a command refused earlier never starts the toolkit, and kept until
    // the file is written.
    const ToolkitApplication application;
    if (const auto written = plot::WritePlot(file, picture, size); !written) {
        throw RunError(written.error());
    }
}

// The band's options without --tolerance, and the parts' beside --standard, would be ignored.
void RefuseIgnored(const CLI::App& command) {
    RefuseIgnoredPartOptions(command);
    RefuseWithout(command, "--early-reflections", "--spinorama", "acts on the curves off axis");
    // These four options shape the random draw, which is made only when the band is shaded.
    for (const std::string_view drawOption : {"--r-tol", "--c-tol", "--runs", "--seed"}) {
        RefuseWithout(command, drawOption, "--tolerance", "sets the tolerance band only");
    }
}

} // namespace

// Ties the parts together: PlotOptions declares the options, RefuseIgnored turns away combinations
// without effect, and Run does the work.
Command AddPlotCommand(CLI::App& program) {
    return AddCommandOf<PlotOptions>(program, std::string(PlotCommandName),
                                     std::string(PlotDescription), Run, RefuseIgnored);
}

} // namespace crossover::design
