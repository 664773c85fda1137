/*
 * Turns stage options and design-file stage strings into one checked list of stage requests, and
 * builds the netlist from it. Both sources are brought to the same form, an index into
 * StageOptionNames with a WAY=VALUE text, so Parse and Arranged serve them alike. The command line
 * must be parsed before Requests or Build is called, since they read the strings CLI11 stored and
 * the order it recorded. File stages come in for ways that no typed option names. Text that cannot
 * be used ends in a UsageError, thrown when requests are made rather than when the strings are
 * stored.
 */
#include "design/StageOptions.h"

#include "design/CommandLineFrequency.h"
#include "design/MessageText.h"
#include "design/PhysicalQuantity.h"
#include "design/TextTable.h"
#include "design/UsageError.h"
#include "evaluation/Stages.h"

#include <algorithm>
#include <charconv>

namespace crossover::design {
namespace {

using circuit::StageKind;
using circuit::StageRequest;

// Indexed like StageOptionNames, so the two must keep the same order. --gain and --invert both map
// to Gain because they describe one stage between them.
constexpr std::array<StageKind, 5> KindOfOption{
    StageKind::Shelf, StageKind::Notch, StageKind::Allpass, StageKind::Gain, StageKind::Gain};
// The place of --invert in StageOptionNames. Since its kind is Gain too, this index is what tells
// it from --gain, and it must move if the names are reordered.
constexpr std::size_t InvertOption = 4;

// Escapes value but not why, so a caller that quotes user text in why has to pass it through
// Printable first, as ReadNumber does. Being noreturn, it lets ReadWay end without a return value.
[[noreturn]] void Refuse(std::string_view option, const std::string& value,
                         const std::string& why) {
    throw UsageError(std::string(option) + ": \"" + base::Printable(value) + "\" " + why);
}

// A plain decimal number, optionally followed by dB.
double ReadNumber(std::string_view option, const std::string& value, std::string_view text,
                  std::string_view unit) {
    // from_chars takes a leading minus but not a plus, so "+3" is cut to "3" before it is read.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double number = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    const std::string_view rest(stop, static_cast<std::size_t>(text.data() + text.size() - stop));
    // What follows the number must be nothing or exactly the unit: "-6dB" leaves "dB" and passes,
    // "-6 dB" leaves " dB" and is refused. An empty text fails as well, since no digits are found.
    if (error != std::errc() || stop == text.data() || !(rest.empty() || rest == unit)) {
        Refuse(option, value, "has \"" + base::Printable(text) + "\" where a number belongs");
    }
    return number;
}

// Splits at colons and keeps empty fields: "1.8k:-6:2" gives three, "115:" gives "115" and "", and
// an empty text gives one empty field. The views point into the caller's string, which must
// outlive them.
std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        // At the last field colon is npos, and substr cuts the oversized length down to what is
        // left. After a trailing colon start equals the size, which substr still accepts.
        fields.push_back(text.substr(start, colon - start));
        if (colon == std::string_view::npos) {
            return fields;
        }
        start = colon + 1;
    }
}

// Takes value as well as way so that the message quotes the whole option text, not just the part
// before the equals sign.
circuit::Output ReadWay(std::string_view option, const std::string& value, std::string_view way) {
    for (const circuit::Output output : circuit::Outputs) {
        if (circuit::NameOf(output) == way) {
            return output;
        }
    }
    Refuse(option, value, "must name a way first: high, mid or low");
}

struct ParsedStage {
    circuit::Output way;
    StageRequest request;
};

// The parameter kind is an index into StageOptionNames, not a StageKind. Only the form of the text
// is settled here; the ranges quoted in the help texts are not tested in this function.
ParsedStage Parse(std::size_t kind, const std::string& value) {
    const std::string_view option = StageOptionNames[kind];
    if (kind == InvertOption) {
        // --invert has no equals sign, so its whole value must be a way, and "mid=1" is refused.
        // The 0 dB it carries is a placeholder that a --gain of the same way overrides in
        // Arranged.
        return {ReadWay(option, value, value), {StageKind::Gain, 0, 0, 0, 0, true}};
    }
    const std::size_t equals = value.find('=');
    if (equals == std::string::npos) {
        Refuse(option, value,
               "must be WAY=..., e.g. mid=" + std::string(kind == 0   ? "115:-6"
                                                          : kind == 1 ? "1.8k:-6:2"
                                                          : kind == 2 ? "100us"
                                                                      : "-3"));
    }
    const circuit::Output way = ReadWay(option, value, std::string_view(value).substr(0, equals));
    const std::vector<std::string_view> fields = Fields(std::string_view(value).substr(equals + 1));
    // Checked before the switch below so that it can index fields directly. "mid=" still counts as
    // one field, the empty one, and is refused later when its number or time is read.
    const std::size_t needed = kind == 0 ? 2 : kind == 1 ? 3 : 1;
    if (fields.size() != needed) {
        Refuse(option, value,
               kind == 0   ? "must be WAY=FREQ:DB"
               : kind == 1 ? "must be WAY=FREQ:DB:Q"
                           : "takes one value after the way");
    }
    StageRequest r{KindOfOption[kind]};
    const auto frequency = [&](std::string_view text) {
        const auto read = ReadCommandLineFrequency(text);
        if (!read) {
            Refuse(option, value, read.error());
        }
        return *read;
    };
    switch (r.kind) {
    case StageKind::Shelf:
        r.frequencyHz = frequency(fields[0]);
        r.gainDb = ReadNumber(option, value, fields[1], "dB");
        break;
    case StageKind::Notch:
        r.frequencyHz = frequency(fields[0]);
        r.gainDb = ReadNumber(option, value, fields[1], "dB");
        // Q is a bare number, so the unit is empty and any text after the digits is refused.
        r.q = ReadNumber(option, value, fields[2], "");
        break;
    case StageKind::Allpass: {
        const auto time = ReadTime(fields[0]);
        if (!time) {
            Refuse(option, value, time.error());
        }
        r.delaySeconds = *time;
        break;
    }
    case StageKind::Gain:
        r.gainDb = ReadNumber(option, value, fields[0], "dB");
        break;
    }
    return {way, r};
}

} // namespace

// CLI11 keeps references to values_, so this object must stay where it is until the command has
// been parsed. The command must outlive it in turn, because Requests reads the parse order from
// it.
StageOptions::StageOptions(CLI::App& command)
    : command_(command) {
    // One text for each entry of StageOptionNames, in the same order, as the loop below pairs them
    // by index.
    const std::array<std::string, 5> help{
        "WAY=FREQ:DB: a first-order shelf after the way's output, 0 dB below FREQ and DB (-12 to "
        "+12) above it, e.g. low=115:-6 for a baffle step; repeatable",
        "WAY=FREQ:DB:Q: a peaking or notch stage of DB (-20 to +6) at FREQ with Q (0.5 to 10), "
        "e.g. mid=1.8k:-6:2; repeatable",
        "WAY=TIME: all-pass stages delaying the way by TIME (1us to 2ms) up to its band edge, "
        "e.g. high=80us",
        "WAY=DB: a gain stage of DB (-20 to +12) at the way's end",
        "WAY: the way's gain stage inverting (a stage of 0 dB without --gain)"};
    for (std::size_t k = 0; k < StageOptionNames.size(); ++k) {
        command.add_option(std::string(StageOptionNames[k]), values_[k], help[k])
            ->type_name(k == InvertOption ? "WAY" : "WAY=...");
    }
}

namespace {

// A design's stages of each way, in its order, as the options take them: which option each is,
// and its value as that option takes it (WAY=VALUE, or WAY for --invert).
std::array<std::vector<std::pair<std::size_t, std::string>>, circuit::OutputCount>
AsOptionValues(const std::array<std::vector<std::string>, circuit::OutputCount>& wayStages) {
    std::array<std::vector<std::pair<std::size_t, std::string>>, circuit::OutputCount> values;
    for (const circuit::Output output : circuit::Outputs) {
        const auto w = static_cast<std::size_t>(output);
        const std::string way(circuit::NameOf(output));
        for (const std::string& stage : wayStages[w]) {
            // KIND=VALUE is --KIND WAY=VALUE; invert is --invert WAY. The file's reader refuses
            // any other kind.
            const std::size_t equals = stage.find('=');
            // For the low way, "shelf=115:-6" becomes option 0 with "low=115:-6". "invert" has no
            // equals sign, so substr takes all of it and the value is "low" alone. A "gain"
            // without a value also becomes "low", which Parse then refuses for its missing equals
            // sign.
            const std::string kind = "--" + stage.substr(0, equals);
            for (std::size_t k = 0; k < StageOptionNames.size(); ++k) {
                if (StageOptionNames[k] == kind) {
                    values[w].emplace_back(k, equals == std::string::npos
                                                  ? way
                                                  : way + '=' + stage.substr(equals + 1));
                }
            }
        }
    }
    return values;
}

// The stages of the options' values in the order given: each checked, --gain and --invert of a
// way made its one gain stage, and arranged in the circuit's order; throws UsageError naming the
// option at fault.
circuit::StageRequests
Arranged(const std::vector<std::pair<std::size_t, const std::string*>>& given);

} // namespace

// Replaces whatever stages were taken before. The values are parsed in Requests, so a file stage
// that the command line displaces is never checked.
void StageOptions::TakeDesignFileStages(
    const std::array<std::vector<std::string>, circuit::OutputCount>& fileStages) {
    file_ = AsOptionValues(fileStages);
}

circuit::StageRequests
ReadStages(const std::array<std::vector<std::string>, circuit::OutputCount>& wayStages) {
    const auto values = AsOptionValues(wayStages);
    // Holds pointers into values, which therefore has to stay alive until Arranged has returned.
    std::vector<std::pair<std::size_t, const std::string*>> given;
    for (const auto& way : values) {
        for (const auto& [k, value] : way) {
            given.emplace_back(k, &value);
        }
    }
    return Arranged(given);
}

circuit::StageRequests StageOptions::Requests() const {
    std::vector<std::pair<std::size_t, const std::string*>> given;
    // Counts the values of each option already taken: the nth appearance of an option in the parse
    // order goes with its nth value. A shelf, a notch and a second shelf give values_[0][0],
    // values_[1][0] and values_[0][1].
    std::array<std::size_t, StageOptionNames.size()> used{};
    // In the order given on the command line, so that a way's EQ stages keep it.
    for (const CLI::Option* option : command_.parse_order()) {
        for (std::size_t k = 0; k < StageOptionNames.size(); ++k) {
            if (option->check_lname(std::string(StageOptionNames[k].substr(2))) &&
                used[k] < values_[k].size()) {
                given.emplace_back(k, &values_[k][used[k]++]);
            }
        }
    }
    // Values that the parse order did not account for follow in the order of the option names, so
    // that none is dropped.
    for (std::size_t k = 0; k < StageOptionNames.size(); ++k) {
        while (used[k] < values_[k].size()) {
            given.emplace_back(k, &values_[k][used[k]++]);
        }
    }
    // Then the design file's, in the file's order, of the ways the command line leaves alone.
    const auto typedFor = [&](circuit::Output output) {
        const std::string_view way = circuit::NameOf(output);
        // --invert values have no equals sign, so substr keeps them whole and they count too:
        // "--invert low" alone sets aside all the file's stages of low.
        return std::any_of(given.begin(), given.end(), [way](const auto& stage) {
            return std::string_view(*stage.second).substr(0, stage.second->find('=')) == way;
        });
    };
    std::vector<std::pair<std::size_t, const std::string*>> fromFile;
    for (const circuit::Output output : circuit::Outputs) {
        if (!typedFor(output)) {
            // Bound by reference so that &value points into file_ and not at a copy that ends with
            // the loop.
            for (const auto& [k, value] : file_[static_cast<std::size_t>(output)]) {
                fromFile.emplace_back(k, &value);
            }
        }
    }
    given.insert(given.end(), fromFile.begin(), fromFile.end());
    return Arranged(given);
}

namespace {

circuit::StageRequests
Arranged(const std::vector<std::pair<std::size_t, const std::string*>>& given) {
    circuit::StageRequests requests;
    // --gain and --invert of one way make its one gain stage, wherever each stands.
    std::array<std::optional<StageRequest>, circuit::OutputCount> gains;
    // Counted apart because a way may have one --gain and one --invert together, but not two of
    // either.
    std::array<int, circuit::OutputCount> gainOptions{}, invertOptions{};
    for (const auto& [k, value] : given) {
        const ParsedStage parsed = Parse(k, *value);
        const auto w = static_cast<std::size_t>(parsed.way);
        if (parsed.request.kind != StageKind::Gain) {
            requests.ways[w].push_back(parsed.request);
            continue;
        }
        (k == InvertOption ? invertOptions : gainOptions)[w] += 1;
        // An earlier repeat would already have thrown, so the count over one is that of the option
        // just read, and k names the right one.
        if (gainOptions[w] > 1 || invertOptions[w] > 1) {
            throw UsageError(std::string(StageOptionNames[k]) + ": " +
                             std::string(circuit::NameOf(parsed.way)) +
                             " is given twice: one gain stage a way");
        }
        // The first of the two options creates the stage and the second amends it. "--invert low"
        // then "--gain low=-3" starts at 0 dB inverted and ends at -3 dB inverted; the other order
        // gives the same, as --invert leaves gainDb alone.
        StageRequest& gain = gains[w] ? *gains[w] : gains[w].emplace(parsed.request);
        gain.inverted = gain.inverted || parsed.request.inverted;
        if (k != InvertOption) {
            gain.gainDb = parsed.request.gainDb;
        }
    }
    // Gains are held back until all options are read, since either option may still change them,
    // and then follow the way's other stages.
    for (std::size_t w = 0; w < circuit::OutputCount; ++w) {
        if (gains[w]) {
            requests.ways[w].push_back(*gains[w]);
        }
    }
    const auto arranged = circuit::ArrangeStages(requests);
    if (!arranged) {
        throw UsageError(base::Printable(arranged.error()));
    }
    return *arranged;
}

} // namespace

// Parses the options afresh through Requests, so it can throw for a malformed option as well as
// for a stage that cannot be built.
circuit::StageNetlist StageOptions::Build(const circuit::SectionFrequencies& corners,
                                          const std::optional<parts::FitOptions>& fit,
                                          std::vector<std::string>* warnings) const {
    base::Checked<evaluation::BuiltStages> built =
        evaluation::BuildStages(Requests(), corners, fit);
    if (!built) {
        throw UsageError(base::Printable(built.error()));
    }
    if (warnings != nullptr) {
        // Appended, so lines the caller already holds are kept.
        warnings->insert(warnings->end(), built->warnings.begin(), built->warnings.end());
    }
    return std::move(built->netlist);
}

} // namespace crossover::design
