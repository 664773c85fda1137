#include "design/DesignOptions.h"

#include "design/CommandLineFrequency.h"
#include "design/TextTable.h"
#include "design/UsageError.h"
#include "designfile/DesignFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace crossover::design {

std::string Printable(const std::string& text) {
    std::string printable = text;
    for (char& c : printable) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = '?';
        }
    }
    return printable;
}

double ReadFrequencyOption(std::string_view option, const std::string& text) {
    const FrequencyReading reading = ReadCommandLineFrequency(text);
    if (!reading.fault.empty()) {
        throw UsageError(std::string(option) + ": \"" + Printable(text) + "\" " +
                         std::string(reading.fault));
    }
    return reading.hertz;
}

std::string DescribeDesign(const circuit::SectionFrequencies& corners, circuit::OpAmpModel model,
                           const std::string& valuesNote) {
    std::string description = "corners:";
    for (std::size_t s = 0; s < corners.size(); ++s) {
        description += std::string(s ? ", " : " ") +
                       std::string(SectionName(static_cast<SectionKind>(s))) + ' ' +
                       Significant(corners[s], 10) + " Hz";
    }
    description += "; op-amps " + std::string(circuit::NameOf(model));
    return valuesNote.empty() ? description : description + "; values " + valuesNote;
}

double ReadPercentOption(std::string_view option, const std::string& text) {
    double percent = 0;
    const char* end = text.data() + text.size();
    const auto [stop, fault] = std::from_chars(text.data(), end, percent);
    if (text.empty() || fault != std::errc() || stop != end || !std::isfinite(percent)) {
        throw UsageError(std::string(option) + ": \"" + Printable(text) +
                         "\" is not a number of percent (write it like 1 or 0.5)");
    }
    if (!(percent >= 0 && percent < 100)) {
        throw UsageError(std::string(option) + ": \"" + Printable(text) +
                         "\" must be at least 0 and below 100");
    }
    return percent;
}

std::uint64_t ReadWholeNumberOption(std::string_view option, const std::string& text,
                                    std::uint64_t lowest, std::uint64_t highest) {
    std::uint64_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, fault] = std::from_chars(text.data(), end, number);
    const std::string range = std::to_string(lowest) + " to " + std::to_string(highest);
    if (text.empty() || stop != end ||
        (fault != std::errc() && fault != std::errc::result_out_of_range)) {
        throw UsageError(std::string(option) + ": \"" + Printable(text) +
                         "\" is not a whole number from " + range);
    }
    if (fault == std::errc::result_out_of_range || number < lowest || number > highest) {
        throw UsageError(std::string(option) + ": \"" + Printable(text) + "\" must lie from " +
                         range);
    }
    return number;
}

SectionFrequencyOptions::SectionFrequencyOptions(CLI::App& command, Need need) {
    constexpr std::array<const char*, 4> descriptions{
        "corner of the high output's high-pass, in Hz (2500, 2.5k, 2.5kHz, 1e3)",
        "corner of the mid-range high-pass, in Hz",
        "corner of the mid-range low-pass, in Hz",
        "corner of the low output's low-pass, in Hz",
    };
    for (std::size_t i = 0; i < SectionOptions.size(); ++i) {
        options_[i] =
            command.add_option(std::string(SectionOptions[i]), texts_[i], descriptions[i]);
        if (need == Need::All) {
            options_[i]->required();
        }
    }
}

std::array<std::optional<double>, 4> SectionFrequencyOptions::Read() const {
    std::array<std::optional<double>, 4> frequencies;
    for (std::size_t i = 0; i < SectionOptions.size(); ++i) {
        if (options_[i]->count() > 0) {
            frequencies[i] = ReadFrequencyOption(SectionOptions[i], texts_[i]);
        }
    }
    return frequencies;
}

circuit::SectionFrequencies SectionFrequencyOptions::ReadAll() const {
    const auto given = Read();
    circuit::SectionFrequencies frequencies{};
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (!given[i]) {
            throw UsageError(std::string(SectionOptions[i]) + " is required");
        }
        frequencies[i] = *given[i];
    }
    return frequencies;
}

OpAmpOption::OpAmpOption(CLI::App& command) {
    const std::string ideal(circuit::NameOf(circuit::OpAmpModel::Ideal));
    const std::string singlePole(circuit::NameOf(circuit::OpAmpModel::SinglePole));
    command.add_option("--opamp", model_, "op-amp model: " + ideal + " or " + singlePole)
        ->check(CLI::IsMember({ideal, singlePole}))
        ->capture_default_str();
}

circuit::OpAmpModel OpAmpOption::Model() const {
    return model_ == circuit::NameOf(circuit::OpAmpModel::Ideal) ? circuit::OpAmpModel::Ideal
                                                                 : circuit::OpAmpModel::SinglePole;
}

CircuitOptions::CircuitOptions(CLI::App& command)
    : opAmp_(command) {
    command
        .add_option("--values", precision_,
                    "part values: displayed (as the calculator shows them) or exact")
        ->check(CLI::IsMember({"displayed", "exact"}))
        ->capture_default_str();
}

circuit::ValuePrecision CircuitOptions::Precision() const {
    return precision_ == "exact" ? circuit::ValuePrecision::Exact
                                 : circuit::ValuePrecision::Displayed;
}

SeriesOptions::SeriesOptions(CLI::App& command) {
    command
        .add_option("--caps", capacitors_, "series of the capacitors: E6, E12, E24, E48, E96, E192")
        ->capture_default_str();
    command.add_option("--resistors", resistors_, "series of the resistors: E6 .. E192")
        ->capture_default_str();
}

parts::FitOptions SeriesOptions::Fit() const {
    const auto read = [](std::string_view option, const std::string& name) {
        const parts::Checked<parts::Series> series = parts::ParseSeries(name);
        if (!series) {
            throw UsageError(std::string(option) + ": " + Printable(series.error()));
        }
        return *series;
    };
    return {read("--caps", capacitors_), read("--resistors", resistors_)};
}

StandardPartsOptions::StandardPartsOptions(CLI::App& command)
    : series_(command) {
    command.add_flag("--standard", standard_,
                     "fit the parts from the standard series (--caps, --resistors) instead of "
                     "taking the ideal values");
}

std::optional<parts::FitOptions> StandardPartsOptions::Fit() const {
    // The series are checked even without --standard, so that a misspelt one never passes
    // unnoticed.
    const parts::FitOptions fit = series_.Fit();
    return standard_ ? std::optional(fit) : std::nullopt;
}

SweepRangeOptions::SweepRangeOptions(CLI::App& command) {
    command.add_option("--from", from_, "lowest frequency of the sweep, in Hz")
        ->capture_default_str();
    command.add_option("--to", to_, "highest frequency of the sweep, in Hz")->capture_default_str();
}

std::pair<double, double> SweepRangeOptions::Range() const {
    const double from = ReadFrequencyOption("--from", from_);
    const double to = ReadFrequencyOption("--to", to_);
    if (!(from < to)) {
        throw UsageError("--to: \"" + Printable(to_) + "\" must lie above --from \"" +
                         Printable(from_) + "\"");
    }
    return {from, to};
}

PointsPerDecadeOption::PointsPerDecadeOption(CLI::App& command, int byDefault)
    : pointsPerDecade_(byDefault) {
    command
        .add_option("--points-per-decade", pointsPerDecade_,
                    "points a decade of the sweep, from --from up to the first at or above --to")
        ->check(CLI::Range(1, 10000))
        ->capture_default_str();
}

ReversedOutputsOption::ReversedOutputsOption(CLI::App& command, const std::string& description) {
    std::vector<std::string> outputs;
    for (const circuit::Output output : circuit::Outputs) {
        outputs.emplace_back(circuit::NameOf(output));
    }
    command.add_option("--reverse", names_, description)->check(CLI::IsMember(outputs));
}

circuit::Polarities ReversedOutputsOption::Polarities() const {
    circuit::Polarities polarities;
    for (const std::string& name : names_) {
        for (const circuit::Output output : circuit::Outputs) {
            if (circuit::NameOf(output) == name) {
                polarities.of[static_cast<std::size_t>(output)] = circuit::Polarity::Reversed;
            }
        }
    }
    return polarities;
}

} // namespace crossover::design

namespace crossover::design {
namespace {

constexpr std::string_view DesignOption = "--design";

// The options that name a way before their value: WAY=VALUE.
constexpr std::array<std::string_view, 5> WayOptions{"--driver", "--phase", "--delay", "--offset",
                                                     "--level"};

// Each (option, value) the words give, in either spelling: --option VALUE or --option=VALUE.
std::vector<std::pair<std::string, std::string>>
GivenOptions(const std::vector<std::string>& words) {
    std::vector<std::pair<std::string, std::string>> given;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (!word.starts_with("--")) {
            continue;
        }
        if (const auto equals = word.find('='); equals != std::string::npos) {
            given.emplace_back(word.substr(0, equals), word.substr(equals + 1));
        } else {
            given.emplace_back(word, i + 1 < words.size() ? words[i + 1] : std::string());
        }
    }
    return given;
}

std::string WayOf(const std::string& value) {
    return value.substr(0, value.find('='));
}

} // namespace

void AddDesignFileOption(CLI::App& command) {
    // Read ahead of the parse by WithDesignFile; the option is here for --help and so that the
    // parse accepts it.
    command
        .add_option(std::string(DesignOption), "a design file, as the designer window saves "
                                               "it: its options stand unless given here")
        ->type_name("FILE");
}

std::vector<std::string> DesignArguments(const designfile::Design& design,
                                         const std::string& designPath) {
    std::vector<std::string> words;
    const auto put = [&words](std::string_view option, const std::string& value) {
        if (!value.empty()) {
            words.emplace_back(option);
            words.push_back(value);
        }
    };
    for (std::size_t s = 0; s < SectionOptions.size(); ++s) {
        put(SectionOptions[s], design.corners[s]);
    }
    put("--caps", design.capacitors);
    put("--resistors", design.resistors);
    put("--opamp", design.opAmp);
    for (const circuit::Output output : circuit::Outputs) {
        const designfile::WayDesign& way = design.ways[static_cast<std::size_t>(output)];
        const std::string prefix = std::string(circuit::NameOf(output)) + '=';
        if (!way.driver.empty()) {
            put("--driver",
                prefix + designfile::ResolvedFromDesign(way.driver, designPath).string());
        }
        const std::array<const std::string*, 4> values{&way.phase, &way.delay, &way.offset,
                                                       &way.level};
        for (std::size_t k = 0; k < values.size(); ++k) {
            if (!values[k]->empty()) {
                put(WayOptions[k + 1], prefix + *values[k]);
            }
        }
        if (way.reversed) {
            put("--reverse", std::string(circuit::NameOf(output)));
        }
    }
    put("--band", design.band);
    return words;
}

std::vector<std::string> WithDesignFile(const CLI::App& program, std::vector<std::string> words) {
    const CLI::App* command = nullptr;
    for (const std::string& word : words) {
        for (const CLI::App* named : program.get_subcommands({})) {
            if (command == nullptr && named->get_name() == word) {
                command = named;
            }
        }
    }
    const auto given = GivenOptions(words);
    std::string file;
    for (const auto& [option, value] : given) {
        if (option == DesignOption) {
            file = value;
        }
    }
    if (command == nullptr || file.empty()) {
        return words;
    }
    designfile::Design design;
    try {
        design = designfile::ReadDesignFile(file);
    } catch (const designfile::DesignFileError& error) {
        throw RunError(Printable(error.what()));
    }
    const auto fromFile = DesignArguments(design, file);
    const auto givenHere = [&given](const std::string& option, const std::string& value) {
        const bool byWay =
            std::find(WayOptions.begin(), WayOptions.end(), option) != WayOptions.end();
        for (const auto& [o, v] : given) {
            if (o == option && (!byWay || WayOf(v) == WayOf(value))) {
                return true;
            }
        }
        return false;
    };
    for (std::size_t i = 0; i + 1 < fromFile.size(); i += 2) {
        const std::string& option = fromFile[i];
        if (command->get_option_no_throw(option) != nullptr &&
            !givenHere(option, fromFile[i + 1])) {
            words.push_back(option);
            words.push_back(fromFile[i + 1]);
        }
    }
    return words;
}

} // namespace crossover::design
