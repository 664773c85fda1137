// optimise: the corners, levels, polarities and delays that make the acoustic sum of the drivers
// flattest over the band, with the design before and after, the response figures of the answer
// and the command lines that repeat it.

#include "base/ShortestText.h"
#include "circuit/BlockTopology.h"
#include "design/AcousticResponse.h"
#include "design/Command.h"
#include "design/CornersJson.h"
#include "design/DesignOptions.h"
#include "design/DesignWarnings.h"
#include "design/DriverOptions.h"
#include "design/EarlyReflectionsOption.h"
#include "design/OutputFormat.h"
#include "design/SpinoramaOutput.h"
#include "design/TextTable.h"
#include "design/UsageError.h"
#include "evaluation/Optimise.h"
#include "optimise/BuiltAnswer.h"
#include "optimise/OptimiseCrossover.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

namespace crossover::design {

using optimise::FrequencyRange;

// "LOW-HIGH", two frequencies.
namespace {

// text is the part that holds the range and whole is the option as typed, which the messages quote
// so that the user sees the corner's name too. "1.5k-8k" gives 1500 to 8000 Hz. Equal ends are
// refused along with reversed ones, since the range must have a width.
FrequencyRange ReadRange(const std::string& whole, const std::string& text) {
    const auto ends = SplitRange(text);
    if (!ends) {
        throw UsageError("--search-range: \"" + Field(whole) +
                         "\" must be LOW-HIGH or CORNER=LOW-HIGH, e.g. high=1.5k-8k");
    }
    const FrequencyRange range{ReadFrequencyOption("--search-range", ends->first),
                               ReadFrequencyOption("--search-range", ends->second)};
    if (!(range.lowHz < range.highHz)) {
        throw UsageError("--search-range: \"" + Field(whole) +
                         "\" holds no frequency: LOW must lie below HIGH");
    }
    return range;
}

} // namespace

// Returns one range for each corner, indexed by the value of calc::SectionKind. With "high=2k-4k"
// and "300-5k" given in either order, high ends with 2000 to 4000 Hz and the other three with 300
// to 5000 Hz. Among texts for the same corner, or among those for all corners, the last one wins.
// Corners not named keep DefaultSearchRange.
std::array<FrequencyRange, 4> ReadSearchRanges(const std::vector<std::string>& texts) {
    std::array<FrequencyRange, 4> ranges;
    ranges.fill(optimise::DefaultSearchRange);
    // Every corner's range first, then each corner's own, whatever the order given.
    for (const bool own : {false, true}) {
        for (const std::string& text : texts) {
            const std::size_t equals = text.find('=');
            // An equals sign marks a range for one corner. The first pass takes the texts without
            // it, the second those with it, so each text is used exactly once.
            if ((equals != std::string::npos) != own) {
                continue;
            }
            if (!own) {
                ranges.fill(ReadRange(text, text));
                continue;
            }
            const std::string corner = text.substr(0, equals);
            bool known = false;
            for (std::size_t s = 0; s < 4; ++s) {
                if (SectionName(static_cast<calc::SectionKind>(s)) == corner) {
                    ranges[s] = ReadRange(text, text.substr(equals + 1));
                    known = true;
                }
            }
            // Reached when no section name matched, so a misspelt corner is refused instead of
            // being ignored with the default range left in place.
            if (!known) {
                throw UsageError("--search-range: \"" + Field(text) +
                                 "\": the corner must be high, mid-high, mid-low or low");
            }
        }
    }
    return ranges;
}

// The whole text has to be a number: an empty one, trailing characters or a leading plus are
// refused. The range test is written with a negation so that nan, for which comparisons are false,
// is refused as well; 12 and -12 themselves pass.
double ReadTargetSlope(const std::string& text) {
    double slope = 0;
    const char* end = text.data() + text.size();
    const auto [stop, fault] = std::from_chars(text.data(), end, slope);
    if (text.empty() || fault != std::errc() || stop != end || !(std::abs(slope) <= 12)) {
        throw UsageError("--target-slope: \"" + Field(text) +
                         "\" must be a slope in dB per octave from -12 to 12");
    }
    return slope;
}

namespace {

using circuit::Output;

// Held as text because it goes through optimise::ParseVaried like a typed list and is shown as the
// default in the help.
constexpr const char* DefaultVaried = "corners,levels";
// The file that the plot command line printed writes.
constexpr const char* PlotFile = "optimised.svg";

// Corners are optional here (Need::Any), unlike in the commands that analyse a finished crossover,
// because those left out are the ones to search. CLI11 stores references to the fields below, so
// the object must not move between its construction and the end of parsing.
struct OptimiseOptions {
    explicit OptimiseOptions(CLI::App& command)
        : sections(command, SectionFrequencyOptions::Need::Any)
        , circuit(command)
        , standard(command)
        , format(command)
        , reversed(command, "outputs reversed as given (with --vary polarity, where the search "
                            "starts)")
        , drivers(command)
        , earlyReflections(command, "with --polar, in the answer's curves and the PIR aimed at") {
        command.add_option("--search-range", ranges,
                           "LOW-HIGH, or CORNER=LOW-HIGH for one corner (high, mid-high, mid-low "
                           "or low): where the corners not given are searched, in Hz (default " +
                               RangeText(optimise::DefaultSearchRange) + "); may be repeated");
        command
            .add_option("--vary", vary,
                        "what the search varies, a comma-separated list of corners, levels "
                        "(of the high and mid ways), polarity and delays (of the high and mid "
                        "ways)")
            ->capture_default_str();
        command
            .add_option("--protect-drivers", protect,
                        "on or off: keep each searched corner an octave clear of where its "
                        "driver falls 10 dB below its own level")
            ->check(OneOf({"on", "off"}))
            ->capture_default_str();
        command
            .add_option("--target-slope", slope,
                        "DB_PER_OCTAVE: the target's slope over the band, e.g. -0.5 for a gently "
                        "falling response")
            ->capture_default_str();
        command
            .add_option("--target", target,
                        "on-axis|listening-window|pir: the curve made to follow the target: the "
                        "sum on axis, the listening window or the predicted in-room response "
                        "(those two need --polar; a PIR is usually aimed at about -1 dB an "
                        "octave with --target-slope)")
            ->check(OneOf({"on-axis", "listening-window", "pir"}))
            ->capture_default_str();
        command
            .add_option("--levels", levels,
                        "stages or amplifier: the answer's level changes as gain stages after "
                        "the outputs, or as trims of the amplifier channels")
            ->check(OneOf({"stages", "amplifier"}))
            ->capture_default_str();
        command
            .add_option("--polarity", polarity,
                        "invert or wiring: a way the answer reverses as an inverting stage, or "
                        "its driver's wires swapped")
            ->check(OneOf({"invert", "wiring"}))
            ->capture_default_str();
        // The accepted words are taken from SectionName, the same function that Run compares
        // against, so a word that passes this check can be matched there.
        std::vector<std::string> corners;
        for (std::size_t s = 0; s < 4; ++s) {
            corners.emplace_back(SectionName(static_cast<calc::SectionKind>(s)));
        }
        command
            .add_option("--search", searched,
                        "CORNER: with --design, search this corner (high, mid-high, mid-low or "
                        "low) instead of taking the file's; may be repeated")
            ->check(OneOf(corners));
        command
            .add_option("--objective", objective,
                        "rms or max: what the search minimises, the root mean square of the "
                        "sum's deviation over the band (on a log-frequency grid) or its largest "
                        "deviation")
            ->check(OneOf({"rms", "max"}))
            ->capture_default_str();
    }

    // Writes a range in the form --search-range reads, the lower end in hertz and the upper in
    // thousands: 300 and 5000 give "300-5k". The help uses it so that the default shown follows
    // the constant.
    static std::string RangeText(FrequencyRange range) {
        return Significant(range.lowHz, 6) + "-" + Significant(range.highHz / 1000, 6) + "k";
    }

    SectionFrequencyOptions sections;
    CircuitOptions circuit;
    StandardPartsOptions standard;
    OutputFormatOption format;
    ReversedOutputsOption reversed;
    DriverOptions drivers;
    EarlyReflectionsOption earlyReflections;
    std::vector<std::string> ranges;
    // These defaults also appear in the help through capture_default_str, so each has to be a word
    // that its option's check accepts. They stay text until Run turns them into enumerations.
    std::string vary = DefaultVaried;
    std::string protect = "on";
    std::string slope = "0";
    std::string target = "on-axis";
    std::string levels = "stages";
    std::string polarity = "invert";
    std::string objective = "rms";
    std::vector<std::string> searched;
};

// The curve that --target names.
acoustic::Curve TargetCurve(const std::string& target) {
    // Any other word means the axis. The check on --target has already limited the text to the
    // three names, so a curve added there needs a branch here.
    return target == "listening-window" ? acoustic::Curve::ListeningWindow
           : target == "pir"            ? acoustic::Curve::PredictedInRoom
                                        : acoustic::Curve::OnAxis;
}

// A word for a shell: quoted when it holds anything but the characters of ordinary paths.
std::string ShellWord(const std::string& word) {
    // An empty word does not count as plain: unquoted it would vanish from the command line,
    // whereas '' keeps its place as an argument.
    const bool plain =
        !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789_./=+-,:") == std::string::npos;
    if (plain) {
        return word;
    }
    std::string quoted = "'";
    for (const char c : word) {
        // Inside single quotes a shell has no escape, so a quote closes the string, adds an
        // escaped quote and opens it again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// What the writers need besides the result. The ways are kept as typed, because the lines to
// repeat need the drivers' names and positions. The problem is filled in Run after the search, for
// printing and not as the search's input.
struct Request {
    optimise::OptimiseProblem problem;
    acoustic::AcousticWays ways; // as given
    acoustic::Band band;
    std::optional<parts::FitOptions> fit;
};

// The options of response, parts and plot that repeat the design.
struct RepeatingLines {
    // Each is a complete command, from the program's name to its last option.
    std::string response, parts, plot;
};

// The stage options that give the requests, in the circuit's order.
std::string StageWords(const circuit::StageRequests& requests) {
    std::string words;
    for (const Output output : circuit::Outputs) {
        const std::string way(circuit::NameOf(output));
        // The order of the requests within a way is the order of the words written, and values go
        // through ShortestText instead of being rounded to a set number of digits, so that the
        // repeated command gets the same stages.
        for (const circuit::StageRequest& r : requests.ways[static_cast<std::size_t>(output)]) {
            switch (r.kind) {
            case circuit::StageKind::Allpass:
                words += " --allpass " + way + "=" + base::ShortestText(r.delaySeconds) + "s";
                break;
            case circuit::StageKind::Gain:
                // One gain request can carry a level and an inversion. An inversion at 0 dB is
                // written as --invert alone, a level without inversion as --gain alone, and -2 dB
                // inverted as both. A plain stage of 0 dB is still written, since leaving it out
                // would drop a stage from the circuit.
                if (r.gainDb != 0 || !r.inverted) {
                    words += " --gain " + way + "=" + base::ShortestText(r.gainDb);
                }
                if (r.inverted) {
                    words += " --invert " + way;
                }
                break;
            case circuit::StageKind::Shelf:
                words += " --shelf " + way + "=" + base::ShortestText(r.frequencyHz) + ":" +
                         base::ShortestText(r.gainDb);
                break;
            case circuit::StageKind::Notch:
                words += " --notch " + way + "=" + base::ShortestText(r.frequencyHz) + ":" +
                         base::ShortestText(r.gainDb) + ":" + base::ShortestText(r.q);
                break;
            }
        }
    }
    return words;
}

// Builds three commands from shared fragments. Each fragment starts with a space, so an empty one
// leaves no gap. The design has to hold only what the stages do not realise: a level present both
// in its trims and in stages would be applied twice. Run therefore passes the design as built with
// the built requests.
RepeatingLines RepeatingCommandLines(const OptimiseOptions& options, const Request& request,
                                     const optimise::CrossoverDesign& design,
                                     const circuit::StageRequests& stages) {
    std::string corners;
    for (std::size_t s = 0; s < 4; ++s) {
        corners +=
            " " + std::string(SectionOptions[s]) + " " + base::ShortestText(design.corners[s]);
    }
    std::string series;
    // Kept apart from the circuit's options because the parts line takes the series alone, whereas
    // the response and plot lines take it after --standard.
    if (request.fit) {
        series = " --caps " + std::string(parts::NameOf(request.fit->capacitors)) +
                 " --resistors " + std::string(parts::NameOf(request.fit->resistors));
    }
    // This local and the one named acoustic hide the namespaces only as plain names. Before a ::
    // the compiler ignores variables, so circuit::NameOf still finds the namespace.
    std::string circuit;
    // The model is named only when it is not SinglePole, and the precision below only when it is
    // Exact, which keeps the printed lines short.
    if (options.circuit.Model() != circuit::OpAmpModel::SinglePole) {
        circuit += " --opamp " + std::string(circuit::NameOf(options.circuit.Model()));
    }
    if (options.circuit.Precision() == circuit::ValuePrecision::Exact) {
        circuit += " --values exact";
    }
    if (request.fit) {
        circuit += " --standard" + series;
    }
    std::string acoustic;
    for (const Output output : circuit::Outputs) {
        const std::size_t w = static_cast<std::size_t>(output);
        const std::string way(circuit::NameOf(output));
        const acoustic::AcousticWay& given = request.ways[output];
        // Tested before the driver, because a way with a polar set has a driver too: this branch
        // reads its phase without testing the pointer. The other order would repeat a polar set as
        // a plain --driver.
        if (given.polar) {
            acoustic += " --polar " + ShellWord(way + "=" + given.driverName);
            if (given.driver->Phase() == acoustic::PhaseSource::Minimum) {
                acoustic += " --phase " + way + "=minimum";
            }
        } else if (given.driver) {
            acoustic += " --driver " + ShellWord(way + "=" + given.driverName);
            if (given.driver->Phase() == acoustic::PhaseSource::Minimum) {
                acoustic += " --phase " + way + "=minimum";
            }
        }
        // Trims of exactly zero are left out, and any other value is written however small, so the
        // repeated line does not lose a tiny correction.
        if (design.trims.levelsDb[w] != 0) {
            acoustic += " --level " + way + "=" + base::ShortestText(design.trims.levelsDb[w]);
        }
        if (design.trims.delaysS[w] != 0) {
            acoustic += " --delay " + way + "=" + base::ShortestText(design.trims.delaysS[w]) + "s";
        }
        if (design.trims.polarities.of[w] == circuit::Polarity::Reversed) {
            acoustic += " --reverse " + way;
        }
        const auto& c = given.placement.positionMetres;
        // Positions are held in metres and written in millimetres: 0.12 m becomes 120. One
        // coordinate other than zero makes all three appear, since the option takes them together.
        if (c[0] != 0 || c[1] != 0 || c[2] != 0) {
            acoustic += " --position " + way + "=" + base::ShortestText(c[0] * 1e3) + "," +
                        base::ShortestText(c[1] * 1e3) + "," + base::ShortestText(c[2] * 1e3);
        }
    }
    // The distance is read from the first way alone, and the command line has one --distance for
    // the whole system, so all ways have to share it.
    if (request.ways.of[0].placement.listenerDistanceMetres !=
        acoustic::DefaultListenerDistanceMetres) {
        acoustic += " --distance " +
                    base::ShortestText(request.ways.of[0].placement.listenerDistanceMetres);
    }
    // The band is one option, so if either end differs from its default both are written.
    if (request.band.lowHz != acoustic::DefaultBandLowHz ||
        request.band.highHz != acoustic::DefaultBandHighHz) {
        acoustic += " --band " + base::ShortestText(request.band.lowHz) + "-" +
                    base::ShortestText(request.band.highHz);
    }
    // The response and plot lines carry the same circuit and acoustic options, so the plot shows
    // what the figures describe. The parts line leaves out the drivers and trims and keeps the
    // corners, the series and the stages.
    const std::string built = StageWords(stages);
    return {"virir-design response" + corners + circuit + acoustic + built,
            "virir-design parts" + corners + series + built,
            "virir-design plot" + corners + circuit + acoustic + built + " -o " + PlotFile};
}

// The words come in this fixed order whatever order --vary was typed in: "delays,corners" gives
// corners, delays.
std::vector<std::string> VariedWords(const optimise::Varied& v) {
    std::vector<std::string> words;
    for (const auto& [on, word] :
         {std::pair{v.corners, "corners"}, std::pair{v.levels, "levels"},
          std::pair{v.polarity, "polarity"}, std::pair{v.delays, "delays"}}) {
        if (on) {
            words.emplace_back(word);
        }
    }
    return words;
}

std::vector<std::string> ReversedWays(const circuit::Polarities& polarities) {
    std::vector<std::string> ways;
    for (const Output output : circuit::Outputs) {
        if (polarities.of[static_cast<std::size_t>(output)] == circuit::Polarity::Reversed) {
            ways.emplace_back(circuit::NameOf(output));
        }
    }
    return ways;
}

// Joins the names with a plus, as in high+mid, so that the list stays one cell of the before and
// after table. With nothing reversed the cell reads none.
std::string ReversedText(const circuit::Polarities& polarities) {
    std::string text;
    for (const std::string& way : ReversedWays(polarities)) {
        text += (text.empty() ? "" : "+") + way;
    }
    return text.empty() ? "none" : text;
}

// The range each corner was searched over, or its value when given; with the protection's limit.
std::string SearchedText(const optimise::OptimiseResult& result) {
    std::string text = "searched:";
    for (std::size_t s = 0; s < 4; ++s) {
        const auto& range = result.space.ranges[s];
        text += std::string(s ? ", " : " ") +
                std::string(SectionName(static_cast<calc::SectionKind>(s))) + " ";
        // A fixed corner was not searched, so neither its range nor the protection's limit is
        // printed for it.
        if (result.space.fixed[s]) {
            text += "given";
            continue;
        }
        text += Significant(range.lowHz, 5) + "-" + Significant(range.highHz, 5) + " Hz";
        // The condition tests whether the optional holds a limit, not its value. A high-pass
        // corner is limited from below, to keep low frequencies from its driver, and a low-pass
        // corner from above.
        if (const auto& limit = result.space.protectionLimitsHz[s]) {
            const bool highPass = circuit::IsHighPass(static_cast<calc::SectionKind>(s));
            text += std::string(" (protection: ") + (highPass ? "at least " : "at most ") +
                    Significant(*limit, 5) + " Hz)";
        }
    }
    return text;
}

// Each corner of the answer on an edge of its range, in words.
std::vector<std::string> EdgeNotes(const optimise::OptimiseResult& result) {
    std::vector<std::string> notes;
    // An edge records which section it belongs to, which side was reached and whether the
    // protection or the search range set it. The corner is taken from the answer and printed
    // beside the edge's own frequency, as the two need not agree to the last digit.
    for (const optimise::RangeEdge& e : result.edges) {
        notes.push_back(std::string(SectionName(static_cast<calc::SectionKind>(e.section))) +
                        " at " + Significant(result.after.corners[e.section], 6) +
                        " Hz lies on the " + (e.upper ? "upper" : "lower") + " edge of its " +
                        (e.protection ? "driver's protection" : "search range") + ", " +
                        Significant(e.hz, 6) + " Hz: the search would have gone further");
    }
    return notes;
}

// The before and after columns come from the search's result, whereas the figures further down
// describe the answer with its parts and stages. The two can therefore differ slightly, and
// WriteBuilt, called next by Run, prints the deviation as built.
void WriteTable(const Request& request, const std::string& target,
                const optimise::OptimiseResult& result, const RepeatingLines& lines,
                const evaluation::AcousticResponse& figures, const evaluation::DesignInputs& answer,
                std::ostream& out) {
    const optimise::OptimiseProblem& problem = request.problem;
    out << "optimise: the flattest "
        << (target == "on-axis"            ? "acoustic sum"
            : target == "listening-window" ? "listening window"
                                           : "predicted in-room response")
        << " over " << Significant(problem.band.lowHz, 6) << " Hz to "
        << Significant(problem.band.highHz, 6) << " Hz";
    if (problem.targetSlopeDbPerOctave != 0) {
        out << " against a target of " << Significant(problem.targetSlopeDbPerOctave, 4)
            << " dB an octave";
    }
    out << ", varying";
    for (const std::string& word : VariedWords(problem.vary)) {
        // The comparison with the first word picks the separator. It works because the words in
        // the list are all different.
        out << (word == VariedWords(problem.vary).front() ? " " : ", ") << word;
    }
    out << "; driver protection " << (problem.protectDrivers ? "on" : "off") << '\n'
        << SearchedText(result) << "\n\n";
    TextTable table({"quantity", "before", "after"});
    for (std::size_t s = 0; s < 4; ++s) {
        // Corners are given to ten digits, so they can be copied from the table with little loss;
        // levels and delays are rounded for reading.
        table.AddRow({std::string(SectionName(static_cast<calc::SectionKind>(s))) + "_hz",
                      Significant(result.before.corners[s], 10),
                      Significant(result.after.corners[s], 10)});
    }
    for (const Output output : circuit::Outputs) {
        const std::size_t w = static_cast<std::size_t>(output);
        table.AddRow({std::string(circuit::NameOf(output)) + "_level_db",
                      Fixed(result.before.trims.levelsDb[w], 2),
                      Fixed(result.after.trims.levelsDb[w], 2)});
    }
    // Delays are held in seconds and shown in milliseconds to four decimals, which resolves 0.1
    // µs: 4.1e-05 s prints as 0.0410.
    for (const Output output : circuit::Outputs) {
        const std::size_t w = static_cast<std::size_t>(output);
        table.AddRow({std::string(circuit::NameOf(output)) + "_delay_ms",
                      Fixed(result.before.trims.delaysS[w] * 1e3, 4),
                      Fixed(result.after.trims.delaysS[w] * 1e3, 4)});
    }
    table.AddRow({"reversed", ReversedText(result.before.trims.polarities),
                  ReversedText(result.after.trims.polarities)});
    table.AddRow(
        {"largest_deviation_db", Fixed(result.deviationBeforeDb, 3), Fixed(result.deviationDb, 3)});
    table.WriteAligned(out);
    for (const std::string& note : EdgeNotes(result)) {
        out << "note: " << note << '\n';
    }
    out << "\nthe answer, as response gives it:\n";
    WriteAcousticFiguresTable(figures, answer, out);
    out << "\nto repeat it:\n  " << lines.response << "\n  " << lines.parts << "\n  " << lines.plot
        << '\n';
}

// Used for the answer and for the starting point, which gives both the same shape. The ordered
// type keeps the keys as inserted, so the ways appear in the circuit's order instead of
// alphabetically. Delays stay in seconds here.
nlohmann::ordered_json DesignJson(const optimise::CrossoverDesign& design) {
    nlohmann::ordered_json levels, delays;
    for (const Output output : circuit::Outputs) {
        const std::size_t w = static_cast<std::size_t>(output);
        levels[std::string(circuit::NameOf(output))] = design.trims.levelsDb[w];
        delays[std::string(circuit::NameOf(output))] = design.trims.delaysS[w];
    }
    return {{"corners_hz", CornersJson(design.corners)},
            {"levels_db", levels},
            {"reversed", ReversedWays(design.trims.polarities)},
            {"delays_s", delays}};
}

// The range is written for a given corner too, so a reader has to look at "given" before taking it
// as searched. A corner without a protection limit has null there, not a missing key.
nlohmann::ordered_json SpaceJson(const optimise::OptimiseResult& result) {
    nlohmann::ordered_json space;
    for (std::size_t s = 0; s < 4; ++s) {
        const auto& range = result.space.ranges[s];
        const auto& limit = result.space.protectionLimitsHz[s];
        space[std::string(SectionName(static_cast<calc::SectionKind>(s)))] = {
            {"given", result.space.fixed[s]},
            {"range_hz", {range.lowHz, range.highHz}},
            {"protection_limit_hz",
             limit ? nlohmann::ordered_json(*limit) : nlohmann::ordered_json(nullptr)}};
    }
    return space;
}

// Each way's stages as a design file holds them: "allpass=4.1e-05s", "gain=-1.03", "invert".
std::vector<std::string> StageTexts(const std::vector<circuit::StageRequest>& way) {
    std::vector<std::string> texts;
    for (const circuit::StageRequest& r : way) {
        if (r.kind == circuit::StageKind::Allpass) {
            texts.push_back("allpass=" + base::ShortestText(r.delaySeconds) + "s");
        } else if (r.kind == circuit::StageKind::Gain) {
            // The same rule as in StageWords, so that the design's texts and the repeated command
            // agree: an inverting stage at 0 dB gives "invert" alone, and one with a level gives
            // two texts.
            if (r.gainDb != 0 || !r.inverted) {
                texts.push_back("gain=" + base::ShortestText(r.gainDb));
            }
            if (r.inverted) {
                texts.emplace_back("invert");
            }
        }
    }
    return texts;
}

nlohmann::ordered_json BuiltJson(const optimise::BuiltAnswer& built) {
    // wiring starts as an array so that an answer without swapped wires is written as [] and not
    // as null. The stages need no such care, as an empty vector already becomes [].
    nlohmann::ordered_json stages, wiring = nlohmann::ordered_json::array();
    for (const Output output : circuit::Outputs) {
        const std::size_t w = static_cast<std::size_t>(output);
        stages[std::string(circuit::NameOf(output))] = StageTexts(built.requests.ways[w]);
        if (built.wiresSwapped[w]) {
            wiring.push_back(circuit::NameOf(output));
        }
    }
    return {{"stages", stages},
            {"wires_swapped", wiring},
            {"deviation_db", built.deviationDb},
            {"objective_db", built.objectiveDb},
            {"notes", built.notes}};
}

// Says how the answer is realised: each way's stages, then any wires to swap. Its deviation and
// objective are those of the built answer, so they belong to this line and not to the table's
// search result.
void WriteBuilt(const optimise::BuiltAnswer& built, optimise::DeviationMeasure objective,
                std::ostream& out) {
    out << "\nas built: ";
    std::string said;
    for (const Output output : circuit::Outputs) {
        const std::size_t w = static_cast<std::size_t>(output);
        for (const std::string& text : StageTexts(built.requests.ways[w])) {
            said += (said.empty() ? "" : ", ") + std::string(circuit::NameOf(output)) + " " + text;
        }
        if (built.wiresSwapped[w]) {
            said += (said.empty() ? "" : ", ") + std::string("swap the ") +
                    std::string(circuit::NameOf(output)) + " driver's wires";
        }
    }
    // The text is empty only when there is neither a stage nor a swap, so a swap alone does not
    // read as "no stage".
    out << (said.empty() ? "no stage" : said) << "; largest deviation "
        << Fixed(built.deviationDb, 3) << " dB, " << NameOf(objective) << " "
        << Fixed(built.objectiveDb, 3) << " dB\n";
    for (const std::string& note : built.notes) {
        out << "note: " << note << '\n';
    }
}

// Works in four steps: check and convert the options, optimise, build the shared results, and
// write one format. The refusals come as UsageErrors before any output, and Table, CSV and JSON
// all draw on the same answer, lines and curves.
void Run(const OptimiseOptions& options, Console& console) {
    for (const std::string& corner : options.searched) {
        // WithDesignFile has left the file's corner out; one typed here would not be searched.
        for (std::size_t s = 0; s < 4; ++s) {
            // The name is compared first, so the corners are read only for the section that
            // matched.
            if (SectionName(static_cast<calc::SectionKind>(s)) == corner &&
                options.sections.Read()[s]) {
                throw UsageError("--search " + corner + ": the corner is given as " +
                                 std::string(SectionOptions[s]) + "; give one or the other");
            }
        }
    }
    Request request;
    evaluation::OptimiseSettings settings;
    evaluation::DesignInputs design;
    const auto given = options.sections.Read();
    // The ways are read before the test for drivers, so a fault that ReadWays finds is reported
    // ahead of the general message that no driver was given.
    request.ways = options.drivers.ReadWays();
    if (!options.drivers.Active()) {
        throw UsageError(evaluation::NoDriverToOptimise);
    }
    request.band = options.drivers.Band();
    request.fit = options.standard.Fit();
    const base::Checked<optimise::Varied> varied = optimise::ParseVaried(options.vary);
    if (!varied) {
        throw UsageError("--vary: " + base::Printable(varied.error()));
    }
    // Corners that hold a value here are fixed for the search; the rest are searched within the
    // ranges on the next line.
    settings.givenCorners = given;
    settings.searchRanges = ReadSearchRanges(options.ranges);
    settings.vary = *varied;
    settings.protectDrivers = options.protect == "on";
    settings.targetSlopeDbPerOctave = ReadTargetSlope(options.slope);
    settings.target = TargetCurve(options.target);
    // Two-way choices like this treat any word but the first as the second one. They depend on the
    // OneOf checks made at parsing, so a third word needs its own branch here.
    settings.objective = options.objective == "rms" ? optimise::DeviationMeasure::Rms
                                                    : optimise::DeviationMeasure::Max;
    settings.levels = options.levels == "stages" ? optimise::LevelRealisation::GainStages
                                                 : optimise::LevelRealisation::AmplifierTrims;
    settings.polarity = options.polarity == "invert"
                            ? optimise::PolarityRealisation::InvertingStages
                            : optimise::PolarityRealisation::Wiring;
    settings.earlyReflections = options.earlyReflections.Rule();
    const bool polar = evaluation::HasPolarSet(request.ways);
    // Refused instead of ignored, since the rule for early reflections would have no effect
    // without a polar set.
    if (options.earlyReflections.Given() && !polar) {
        throw UsageError("--early-reflections acts on the curves off axis: give --polar");
    }
    // The listening window and the in-room response are averages over angles, so data on the axis
    // alone cannot supply them.
    if (settings.target != acoustic::Curve::OnAxis && !polar) {
        throw UsageError("--target " + options.target +
                         ": the curve off axis needs the drivers' polar sets: give --polar");
    }
    design.model = options.circuit.Model();
    design.precision = options.circuit.Precision();
    if (request.fit) {
        design.series = *request.fit;
        design.standard = true;
    }
    // These are the polarities the search starts from; with polarity among the varied quantities
    // the answer may differ, and the later code reads them from the answer.
    design.polarities = options.reversed.Polarities();
    design.ways = request.ways;
    design.band = request.band;
    design.hasDrivers = true;
    const base::Checked<evaluation::OptimiseAnswer> optimised =
        evaluation::Optimise(design, settings);
    if (!optimised) {
        throw UsageError(base::Printable(optimised.error()));
    }
    // This pointer, the one to the built answer and the references below all look into optimised,
    // which has to live until the output is written.
    const optimise::OptimiseResult* result = &optimised->result;
    // What was searched, as the header and the json say it.
    optimise::OptimiseProblem& problem = request.problem;
    problem.band = {request.band.lowHz, request.band.highHz};
    problem.targetSlopeDbPerOctave = settings.targetSlopeDbPerOctave;
    problem.vary = settings.vary;
    problem.protectDrivers = settings.protectDrivers;
    problem.objective = settings.objective;
    const optimise::BuiltAnswer* built = &optimised->built;
    // Uses the as-built design, not result.after, because the stages go in beside it. Passing the
    // search's own trims could count a level both as a stage and as a trim.
    const RepeatingLines lines =
        RepeatingCommandLines(options, request, optimised->asBuilt, built->requests);
    const evaluation::DesignInputs& answer = optimised->answer;
    const evaluation::AcousticResponse& figures = optimised->figures;
    Warn(optimised->warnings.design, console.err);
    // The curves off axis of the answer as built, with both directivity indices, where the
    // drivers have polar sets or positions.
    std::optional<SpinoramaFigures> curves;
    // curves stays empty when there is nothing to compute off axis, and the table and the JSON
    // then leave the section out. The ways and polarities are the answer's, since the given ones
    // would describe the starting point.
    if (evaluation::OffAxis(request.ways)) {
        curves = SpinoramaFiguresOf(figures.circuit, answer.ways, answer.polarities,
                                    options.earlyReflections.Rule(), request.band);
    }

    switch (options.format.Format()) {
    case OutputFormat::Table:
        WriteTable(request, options.target, *result, lines, figures, answer, console.out);
        WriteBuilt(*built, problem.objective, console.out);
        if (curves) {
            console.out << "\nthe answer's curves off axis over "
                        << Significant(request.band.lowHz, 6) << " Hz to "
                        << Significant(request.band.highHz, 6) << " Hz:\n";
            WriteSpinoramaFiguresTable(*curves, console.out);
        }
        break;
    // The braces give the table a scope of its own; without them the jump to the next case would
    // cross its initialisation.
    case OutputFormat::Csv: {
        // One table of figures and values: the answer's, then those that response gives.
        TextTable table({"figure", "value"});
        for (std::size_t s = 0; s < 4; ++s) {
            const std::string name(SectionName(static_cast<calc::SectionKind>(s)));
            table.AddRow({name + "_hz", Significant(result->after.corners[s], 10)});
            table.AddRow({name + "_before_hz", Significant(result->before.corners[s], 10)});
        }
        for (const Output output : circuit::Outputs) {
            const std::size_t w = static_cast<std::size_t>(output);
            const std::string name(circuit::NameOf(output));
            table.AddRow({name + "_level_db", Significant(result->after.trims.levelsDb[w], 10)});
            table.AddRow({name + "_delay_s", Significant(result->after.trims.delaysS[w], 10)});
            // Polarity is written as 1 or 0 so that the value column stays numeric for these rows.
            table.AddRow(
                {name + "_reversed",
                 result->after.trims.polarities.of[w] == circuit::Polarity::Reversed ? "1" : "0"});
        }
        table.AddRow({"deviation_db", Significant(result->deviationDb, 10)});
        table.AddRow({"deviation_before_db", Significant(result->deviationBeforeDb, 10)});
        // The two rows above come from the search and this one from the built circuit, so
        // comparing them shows what the realisation costs. objective_db below is also the built
        // value.
        table.AddRow({"deviation_built_db", Significant(built->deviationDb, 10)});
        table.AddRow({"objective", std::string(optimise::NameOf(problem.objective))});
        table.AddRow({"objective_db", Significant(built->objectiveDb, 10)});
        AddAcousticFiguresRows(figures.figures, table);
        table.WriteCsv(console.out);
        break;
    }
    case OutputFormat::Json: {
        // The answer's own keys lie at the top level and the starting point repeats them under
        // "before". Later assignments add to this object, so a new key must not reuse one of
        // DesignJson's names.
        nlohmann::ordered_json json = DesignJson(result->after);
        json["deviation_db"] = result->deviationDb;
        json["deviation_before_db"] = result->deviationBeforeDb;
        json["objective"] = optimise::NameOf(problem.objective);
        json["objective_db"] = built->objectiveDb;
        json["before"] = DesignJson(result->before);
        json["band_hz"] = {problem.band.lowHz, problem.band.highHz};
        json["target_slope_db_per_octave"] = problem.targetSlopeDbPerOctave;
        json["target"] = options.target;
        // Both keys are missing, not null, when there are no curves; the rule is written only
        // where it had something to act on.
        if (curves) {
            json["curves"] = SpinoramaFiguresJson(*curves);
            json["early_reflections"] =
                std::string(acoustic::NameOf(options.earlyReflections.Rule()));
        }
        json["varied"] = VariedWords(problem.vary);
        json["search"] = SpaceJson(*result);
        // Set to an array first so that an answer with no corner on an edge gives [] instead of
        // leaving out the key.
        json["edges"] = nlohmann::ordered_json::array();
        for (const optimise::RangeEdge& e : result->edges) {
            json["edges"].push_back(
                {{"corner", SectionName(static_cast<calc::SectionKind>(e.section))},
                 {"edge", e.upper ? "upper" : "lower"},
                 {"limit", e.protection ? "protection" : "range"},
                 {"edge_hz", e.hz}});
        }
        json["figures"] = AcousticResponseJson(figures, answer);
        json["built"] = BuiltJson(*built);
        json["commands"] = {
            {"response", lines.response}, {"parts", lines.parts}, {"plot", lines.plot}};
        console.out << json.dump(2) << '\n';
        break;
    }
    }
}

} // namespace

// Run is passed along, not called: it works once the command line has been parsed into the
// OptimiseOptions that belong to this command.
Command AddOptimiseCommand(CLI::App& program) {
    return AddCommandOf<OptimiseOptions>(
        program, "optimise",
        "the corners, levels, polarities and delays that make the acoustic sum of the "
        "drivers flattest over the band, with the command lines that repeat them",
        Run);
}

} // namespace crossover::design
