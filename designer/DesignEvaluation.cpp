#include "designer/DesignEvaluation.h"

#include "circuit/CrossoverAnalysis.h"
#include "circuit/DesignFigures.h"
#include "design/ChosenValues.h"
#include "design/DesignOptions.h"
#include "design/DriverOptions.h"
#include "design/RunDesign.h"
#include "design/UsageError.h"
#include "design/WholeFile.h"
#include "design/plot/AcousticPicture.h"
#include "design/plot/AxisTicks.h"
#include "parts/ResponseBands.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

namespace crossover::designer {
namespace {

using circuit::Output;

// The options of the commands that read a design, gathered on one parser.
struct DesignParser {
    DesignParser()
        : sections(app, design::SectionFrequencyOptions::Need::All)
        , circuit(app)
        , series(app)
        , reversed(app, "")
        , drivers(app) {}

    CLI::App app;
    design::SectionFrequencyOptions sections;
    design::CircuitOptions circuit;
    design::SeriesOptions series;
    design::ReversedOutputsOption reversed;
    design::DriverOptions drivers;
};

double PhaseDegrees(circuit::Complex value) {
    const double degrees = std::arg(value) * 180 / std::numbers::pi;
    return degrees <= -180 ? degrees + 360 : degrees;
}

std::array<std::vector<plot::ResponsePoint>, 4> Curves(const circuit::CrossoverAnalysis& analysis,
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
                 std::string(design::SectionName(static_cast<SectionKind>(s))) + ' ' +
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

circuit::Checked<ReadDesign> Read(const designfile::Design& source, const Toggles& toggles) {
    DesignParser parser;
    std::vector<std::string> words = ArgumentsOf(source);
    std::reverse(words.begin(), words.end());
    try {
        parser.app.parse(words);
        ReadDesign design;
        design.corners = parser.sections.ReadAll();
        design.model = parser.circuit.Model();
        const parts::FitOptions fit = parser.series.Fit();
        const design::ChosenValues chosen =
            design::ChooseValues(design.corners, parser.circuit.Precision(),
                                 toggles.standard ? std::optional(fit) : std::nullopt);
        design.values = chosen.values;
        design.fitted = chosen.fit.has_value();
        design.idealValues =
            design.fitted ? circuit::NominalValues(design.corners, parser.circuit.Precision())
                          : chosen.values;
        design.fitNote = chosen.note;
        if (design.fitted) {
            design.series = {std::string(parts::NameOf(fit.capacitors)),
                             std::string(parts::NameOf(fit.resistors))};
        }
        design.polarities = parser.reversed.Polarities();
        design.ways = parser.drivers.Ways();
        design.band = parser.drivers.Band();
        design.hasDrivers = parser.drivers.Active();
        return design;
    } catch (const CLI::Error& error) {
        return circuit::Checked<ReadDesign>::Failure(error.what());
    } catch (const design::UsageError& error) {
        return circuit::Checked<ReadDesign>::Failure(error.what());
    } catch (const design::RunError& error) {
        return circuit::Checked<ReadDesign>::Failure(error.what());
    }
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
                                        TitleOf(design), CurveFrequencies()});
    }
    const auto curves =
        Curves(circuit::CrossoverAnalysis(design.values, design.model), design.polarities);
    std::optional<std::array<std::vector<plot::ResponsePoint>, 4>> ideal;
    if (design.fitted) {
        ideal =
            Curves(circuit::CrossoverAnalysis(design.idealValues, design.model), design.polarities);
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

circuit::Checked<void> AddToleranceBand(plot::PlotData& picture, const ReadDesign& design,
                                        const parts::RunControl& control) {
    parts::MonteCarloSettings tolerances;
    tolerances.model = design.model;
    const auto bands = parts::AnalyseResponseBands(design.values, CurveFrequencies(),
                                                   design.polarities, tolerances, {}, control);
    if (!bands) {
        return circuit::Checked<void>::Failure(bands.error());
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

namespace {

constexpr const char* NoScratchFile = "no temporary file for the design";

// A design file of its own for one run of a command, removed after it.
class ScratchDesignFile {
public:
    explicit ScratchDesignFile(const designfile::Design& design) {
        // temp_directory_path throws where TMPDIR names no folder: the same refusal as none.
        std::error_code noFolder;
        const std::filesystem::path folder = std::filesystem::temp_directory_path(noFolder);
        if (noFolder) {
            throw design::RunError(NoScratchFile);
        }
        std::string pattern = (folder / "virir-designer-XXXXXX.json").string();
        const int descriptor = ::mkstemps(pattern.data(), 5);
        if (descriptor < 0) {
            throw design::RunError(NoScratchFile);
        }
        ::close(descriptor);
        path_ = pattern;
        design::WriteWholeFile(path_, designfile::DesignText(design));
    }
    ~ScratchDesignFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    ScratchDesignFile(const ScratchDesignFile&) = delete;
    ScratchDesignFile& operator=(const ScratchDesignFile&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace

namespace {

struct CommandRun {
    std::string out;
    std::vector<std::string> warnings;
};

// The warnings among what a command wrote on standard error, one a line.
std::vector<std::string> WarningsIn(const std::string& err) {
    constexpr std::string_view Mark = ": warning: ";
    std::vector<std::string> warnings;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        if (const auto at = line.find(Mark); at != std::string::npos) {
            warnings.push_back(line.substr(at + Mark.size()));
        }
    }
    return warnings;
}

circuit::Checked<CommandRun> Run(const std::vector<std::string>& head,
                                 const designfile::Design& design,
                                 const std::vector<std::string>& tail) {
    // The command reads the design as a script reads a saved one, through --design, so that it
    // takes exactly the options of the design that it has.
    std::optional<ScratchDesignFile> file;
    try {
        file.emplace(design);
    } catch (const design::RunError& error) {
        return circuit::Checked<CommandRun>::Failure(error.what());
    }
    std::vector<std::string> words{"virir-design"};
    words.insert(words.end(), head.begin(), head.end());
    words.insert(words.end(), {"--design", file->Path()});
    words.insert(words.end(), tail.begin(), tail.end());
    std::vector<const char*> argv;
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    std::ostringstream out, err;
    const int status = design::RunDesign(static_cast<int>(argv.size()), argv.data(), {out, err});
    if (status == 0) {
        return CommandRun{out.str(), WarningsIn(err.str())};
    }
    std::string message = err.str();
    if (const auto prefix = message.find(": "); prefix != std::string::npos) {
        message = message.substr(prefix + 2);
    }
    while (!message.empty() && message.back() == '\n') {
        message.pop_back();
    }
    return circuit::Checked<CommandRun>::Failure(
        message.empty() ? words[1] + " failed with status " + std::to_string(status) : message);
}

} // namespace

CommandText RunCommand(const std::vector<std::string>& head, const designfile::Design& design,
                       const std::vector<std::string>& tail) {
    const auto run = Run(head, design, tail);
    return run ? CommandText(run->out) : CommandText::Failure(run.error());
}

CheckedReply RunCommandReply(const std::string& command, const designfile::Design& design,
                             const std::vector<std::string>& extra) {
    std::vector<std::string> tail{"--format", "json"};
    tail.insert(tail.end(), extra.begin(), extra.end());
    const auto run = Run({command}, design, tail);
    if (!run) {
        return CheckedReply::Failure(run.error());
    }
    return CommandReply{nlohmann::ordered_json::parse(run->out), run->warnings};
}

CommandJson RunCommandJson(const std::string& command, const designfile::Design& design,
                           const std::vector<std::string>& extra) {
    const CheckedReply reply = RunCommandReply(command, design, extra);
    return reply ? CommandJson(reply->json) : CommandJson::Failure(reply.error());
}

} // namespace crossover::designer
