/*
 * Turns option texts into checked figures, for a command line and for a design file alike. The
 * option classes bind their members to a CLI11 command, which fills them while parsing; their
 * reading methods run afterwards and throw UsageError with the option's name. A design reaches the
 * same readers by two paths. MergeDesignFile adds its words to a command's options during parsing,
 * where what was typed wins, and ReadDesignInputs reads it with no command line and returns
 * failures instead of throwing them.
 */
#include "design/DesignOptions.h"

#include "circuit/NoisePhysics.h"
#include "design/CommandLineFrequency.h"
#include "design/DriverOptions.h"
#include "design/PartValueText.h"
#include "design/StageOptions.h"
#include "design/TextTable.h"
#include "design/UsageError.h"
#include "designfile/DesignFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

namespace crossover::design {

namespace {

// LOWEST-HIGHEST, each a part value, the lowest below the highest.
parts::ValueRange ReadRangeOption(std::string_view option, const std::string& text) {
    const auto fail = [&](const std::string& why) {
        throw UsageError(std::string(option) + ": \"" + Field(text) + "\" " + why);
    };
    // The dereferences from here on rely on fail throwing: it does not return, so an empty ends or
    // a failed reading goes no further.
    const auto ends = SplitRange(text);
    if (!ends) {
        fail("is not a range LOWEST-HIGHEST such as 1k-100k");
    }
    const auto lowest = ReadPartValue(ends->first);
    const auto highest = ReadPartValue(ends->second);
    // With both ends wrong, the reason for the lowest is the one told.
    if (!lowest || !highest) {
        fail(lowest ? highest.error() : lowest.error());
    }
    // Equal ends are refused too: 10k-10k has no width.
    if (!(*lowest < *highest)) {
        fail("must run from a lower to a higher value");
    }
    return {*lowest, *highest};
}

} // namespace

// Splits at the first hyphen that neither starts the text nor follows an e or E, which keeps an
// exponent's minus inside its number: "1e-9-1e-6" gives "1e-9" and "1e-6". The halves are not
// checked here; for "1k-" the second one is empty.
std::optional<std::pair<std::string, std::string>> SplitRange(const std::string& text) {
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '-' && text[i - 1] != 'e' && text[i - 1] != 'E') {
            return std::pair(text.substr(0, i), text.substr(i + 1));
        }
    }
    return std::nullopt;
}

// The reader's reasons begin with a verb, so the option and the quoted text go in front to make a
// sentence: --from: "abc" is not a frequency.
double ReadFrequencyOption(std::string_view option, const std::string& text) {
    const base::Checked<double> reading = ReadCommandLineFrequency(text);
    if (!reading) {
        throw UsageError(std::string(option) + ": \"" + Field(text) + "\" " + reading.error());
    }
    return *reading;
}

double ReadPercentOption(std::string_view option, const std::string& text) {
    double percent = 0;
    const char* end = text.data() + text.size();
    const auto [stop, fault] = std::from_chars(text.data(), end, percent);
    // from_chars stops at the first character it cannot use, so comparing stop with end refuses
    // "5%". It also reads "inf" and "nan" as numbers, which isfinite keeps out.
    if (text.empty() || fault != std::errc() || stop != end || !std::isfinite(percent)) {
        throw UsageError(std::string(option) + ": \"" + Field(text) +
                         "\" is not a number of percent (write it like 1 or 0.5)");
    }
    // The upper end is open: 99.9 passes and 100 is refused.
    if (!(percent >= 0 && percent < 100)) {
        throw UsageError(std::string(option) + ": \"" + Field(text) +
                         "\" must be at least 0 and below 100");
    }
    return percent;
}

namespace {

// A whole number from lowest to highest, or what is wrong with the text, quoted.
base::Checked<std::uint64_t> ReadWholeNumber(const std::string& text, std::uint64_t lowest,
                                             std::uint64_t highest) {
    using Reading = base::Checked<std::uint64_t>;
    std::uint64_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, fault] = std::from_chars(text.data(), end, number);
    const std::string range = std::to_string(lowest) + " to " + std::to_string(highest);
    // Overflow is let through here, so that a number with too many digits is told the limits
    // rather than that it is no number. A minus is no part of an unsigned number for from_chars,
    // so "-1" is refused at this point.
    if (text.empty() || stop != end ||
        (fault != std::errc() && fault != std::errc::result_out_of_range)) {
        return Reading::Failure("\"" + Field(text) + "\" is not a whole number from " + range);
    }
    // The error code has to be tested beside the limits: after an overflow number still holds its
    // initial 0, which would pass where lowest is 0.
    if (fault == std::errc::result_out_of_range || number < lowest || number > highest) {
        return Reading::Failure("\"" + Field(text) + "\" must lie from " + range);
    }
    return number;
}

// The size is compared with 1 because the opening brace is already there, so the first name gets
// no comma. An empty list gives "{}".
std::string Braced(const std::vector<std::string>& names) {
    std::string braced = "{";
    for (const std::string& name : names) {
        braced += (braced.size() > 1 ? "," : "") + name;
    }
    return braced + "}";
}

} // namespace

// The reason from ReadWholeNumber already quotes the text, so just the option's name is put before
// it.
std::uint64_t ReadWholeNumberOption(std::string_view option, const std::string& text,
                                    std::uint64_t lowest, std::uint64_t highest) {
    const base::Checked<std::uint64_t> number = ReadWholeNumber(text, lowest, highest);
    if (!number) {
        throw UsageError(std::string(option) + ": " + number.error());
    }
    return *number;
}

// Matches the exact spelling, case included. The names are captured by value because the option
// keeps the validator after the caller's list is gone. CLI11 takes an empty result as a pass and
// other text as the reason; the braced list is the description for the help. ReadOpAmpModel and
// ReadDesignInputs also call the validator directly, without a parser.
CLI::Validator OneOf(const std::vector<std::string>& names) {
    return {[names](const std::string& text) -> std::string {
                if (std::find(names.begin(), names.end(), text) != names.end()) {
                    return {};
                }
                std::string list;
                for (std::size_t i = 0; i < names.size(); ++i) {
                    // Three names join as "a, b or c", and a single one stands bare.
                    list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
                }
                return "\"" + Field(text) + "\" is none of " + list;
            },
            Braced(names)};
}

CLI::Validator WholeNumberFrom(std::uint64_t lowest, std::uint64_t highest) {
    return {[lowest, highest](const std::string& text) {
                // The error text goes straight back to the parser, for which an empty string is a
                // pass, so this counts on Checked giving an empty reason for a number that was
                // read.
                const base::Checked<std::uint64_t> number = ReadWholeNumber(text, lowest, highest);
                return number.error();
            },
            "INT in [" + std::to_string(lowest) + " - " + std::to_string(highest) + "]"};
}

void RefuseWithout(const CLI::App& command, std::string_view option, std::string_view needed,
                   std::string_view why) {
    // A default value does not count as given, but a value that MergeDesignFile added does. CLI11
    // throws when asked to count a name it does not know, so the command must have both options.
    if (command.count(std::string(option)) > 0 && command.count(std::string(needed)) == 0) {
        throw UsageError(std::string(option) + " " + std::string(why) + ": give " +
                         std::string(needed) + " too, or leave " + std::string(option) + " out");
    }
}

SectionFrequencyOptions::SectionFrequencyOptions(CLI::App& command, Need need) {
    const std::array<std::string, 4> descriptions{
        "corner of the high output's high-pass, in Hz (2500, 2.5k, 2.5kHz, 1e3)",
        "corner of the mid-range high-pass, in Hz",
        "corner of the mid-range low-pass, in Hz",
        "corner of the low output's low-pass, in Hz",
    };
    // Not marked required for the parser, whose --help would then call them REQUIRED: a design
    // file can give them. ReadAll refuses a command line that ends without all four.
    const std::string needed = need == Need::All ? "; required, unless --design gives it" : "";
    // The parser keeps references to texts_, and options_ is kept to ask later whether a corner
    // was given. This object must therefore stay where it was built until parsing is over.
    for (std::size_t i = 0; i < SectionOptions.size(); ++i) {
        options_[i] =
            command.add_option(std::string(SectionOptions[i]), texts_[i], descriptions[i] + needed);
    }
}

// An empty entry means that the corner was not given; a corner that was given but does not read
// throws instead, so the two cases cannot be confused by the caller.
std::array<std::optional<double>, 4> SectionFrequencyOptions::Read() const {
    std::array<std::optional<double>, 4> frequencies;
    for (std::size_t i = 0; i < SectionOptions.size(); ++i) {
        if (options_[i]->count() > 0) {
            frequencies[i] = ReadFrequencyOption(SectionOptions[i], texts_[i]);
        }
    }
    return frequencies;
}

// Read goes through the four corners first, so a corner with a wrong text is reported before a
// missing one, whatever their order.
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
    // The two words come from the circuit's own names, the same that ReadOpAmpModel compares with,
    // so the check and the later reading cannot drift apart.
    const std::string ideal(circuit::NameOf(circuit::OpAmpModel::Ideal));
    const std::string singlePole(circuit::NameOf(circuit::OpAmpModel::SinglePole));
    command.add_option("--opamp", model_, "op-amp model: " + ideal + " or " + singlePole)
        ->check(OneOf({ideal, singlePole}))
        ->capture_default_str();
    // Builds the help's list of types, with a row's part numbers in brackets behind its name. A
    // part number that is missing or the same as the name is left out.
    std::string types;
    for (const circuit::OpAmpFigures& row : circuit::OpAmpTypes) {
        types += (types.empty() ? "" : ", ") + std::string(row.name);
        for (const std::string_view part : {row.singlePart, row.dualPart}) {
            if (!part.empty() && part != row.name) {
                types += " (" + std::string(part) + ")";
            }
        }
    }
    command
        .add_option("--opamp-type", type_,
                    "op-amp type, whose typical datasheet figures the model takes: " + types)
        ->capture_default_str();
    // The overrides are kept as text, so that Figures can tell one that was not given, an empty
    // string, from a given 0.
    command.add_option("--gbw", gbw_, "override the type's gain-bandwidth, in Hz (5M, 5MHz)");
    command.add_option("--a0", a0_,
                       "override the type's open-loop gain: a ratio (2e5) or in dB (106dB)");
    command.add_option("--en", en_,
                       "override the type's input voltage noise at 1 kHz, in nV/sqrt(Hz)");
    command.add_option("--in", in_, "override the type's input current noise, in pA/sqrt(Hz)");
    command.add_option("--slew", slew_, "override the type's slew rate, in V/us");
    command.add_option("--flicker-corner", flickerCorner_,
                       "override the type's 1/f corner of the voltage noise, in Hz; 0: none");
}

namespace {

// A plain number, at least 0 (or above 0 when zero is not allowed) and at most most, from its
// option.
double ReadMagnitudeOption(std::string_view option, const std::string& text, std::string_view unit,
                           bool zeroAllowed, double most = std::numeric_limits<double>::max()) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, fault] = std::from_chars(text.data(), end, value);
    if (text.empty() || fault != std::errc() || stop != end || !std::isfinite(value)) {
        throw UsageError(std::string(option) + ": \"" + Field(text) + "\" is not a number of " +
                         std::string(unit));
    }
    // With zeroAllowed a 0 passes and -1 is refused; without it 0 is refused as well.
    if (zeroAllowed ? value < 0 : !(value > 0)) {
        throw UsageError(std::string(option) + ": \"" + Field(text) + "\" must be " +
                         (zeroAllowed ? "at least 0" : "above 0"));
    }
    // By default most is the largest double, and value is finite by now, so this cannot refuse
    // anything for a caller that passes no limit.
    if (value > most) {
        throw UsageError(std::string(option) + ": \"" + Field(text) + "\" must be at most " +
                         Significant(most, 6) + " " + std::string(unit));
    }
    return value;
}

// A ratio (2e5) or a level in dB (106dB, 106 dB), above 1.
double ReadGainOption(std::string_view option, const std::string& text) {
    std::string number = text;
    bool decibels = false;
    // Takes off the suffix and the blanks before it: "106 dB" leaves "106", which becomes
    // 10^(106/20), about 199526, near the plain ratio 2e5. A text of "dB" alone leaves nothing and
    // is refused as no number.
    for (const char* suffix : {"dB", "db", "DB"}) {
        if (number.ends_with(suffix)) {
            number.resize(number.size() - 2);
            while (!number.empty() && number.back() == ' ') {
                number.pop_back();
            }
            decibels = true;
            break;
        }
    }
    // Zero is allowed at this step so that "0dB", a ratio of 1, is refused below with the message
    // about a gain above 1.
    const double value = ReadMagnitudeOption(option, number, "V/V or dB", true);
    const double ratio = decibels ? std::pow(10, value / 20) : value;
    // A finite level can still overflow as a ratio: 7000 dB would be 10^350. The whole text as
    // given is quoted here, with its suffix.
    if (!(ratio > 1 && std::isfinite(ratio))) {
        throw UsageError(std::string(option) + ": \"" + Field(text) +
                         "\" must be a gain above 1 (0 dB)");
    }
    return ratio;
}

} // namespace

// On a miss the reason lists the names of the table's rows, without the part numbers that the help
// of --opamp-type adds.
circuit::OpAmpFigures ReadOpAmpType(const std::string& type) {
    const std::optional<circuit::OpAmpFigures> row = circuit::FindOpAmpType(type);
    if (!row) {
        std::string known;
        for (const circuit::OpAmpFigures& r : circuit::OpAmpTypes) {
            known += (known.empty() ? "" : ", ") + std::string(r.name);
        }
        throw UsageError("--opamp-type: \"" + Field(type) +
                         "\" is not an op-amp type this program knows (" + known + ")");
    }
    circuit::OpAmpFigures figures = *row;
    // The type as it was named, a dual's part number too: what every list and header shows.
    figures.name = circuit::SpelledOpAmpType(type);
    return figures;
}

// Checks the name again although --opamp has a validator, because ReadDesignInputs comes here with
// a text that no parser has seen. The type's figures go into the single-pole model and are left
// unused for the ideal one.
circuit::OpAmpModel ReadOpAmpModel(const std::string& model, const circuit::OpAmpFigures& type) {
    const std::string ideal(circuit::NameOf(circuit::OpAmpModel::Ideal));
    const std::string singlePole(circuit::NameOf(circuit::OpAmpModel::SinglePole));
    if (const std::string refused = OneOf({ideal, singlePole})(std::string(model));
        !refused.empty()) {
        throw UsageError("--opamp: " + refused);
    }
    return model == ideal ? circuit::OpAmpModel::Ideal : circuit::OpAmpModel::Of(type);
}

parts::Series ReadSeriesOption(std::string_view option, const std::string& name) {
    const base::Checked<parts::Series> series = parts::ParseSeries(name);
    if (!series) {
        throw UsageError(std::string(option) + ": " + base::Printable(series.error()));
    }
    return *series;
}

// Starts from the type's figures and replaces those whose option has a text: --gbw 5M changes the
// bandwidth and leaves the gain, the noise and the slew rate as the type has them. The texts are
// read at each call, so a bad override throws here and not while the command line is parsed.
circuit::OpAmpFigures OpAmpOption::Figures() const {
    circuit::OpAmpFigures figures = ReadOpAmpType(type_);
    if (!gbw_.empty()) {
        figures.gainBandwidthHz = ReadFrequencyOption("--gbw", gbw_);
    }
    if (!a0_.empty()) {
        figures.openLoopGain = ReadGainOption("--a0", a0_);
    }
    if (!en_.empty()) {
        figures.voltageNoiseNanovolts =
            ReadMagnitudeOption("--en", en_, "nV/sqrt(Hz)", true, circuit::MostNoiseDensity);
    }
    if (!in_.empty()) {
        figures.currentNoisePicoamps =
            ReadMagnitudeOption("--in", in_, "pA/sqrt(Hz)", true, circuit::MostNoiseDensity);
    }
    // A slew rate of 0 is refused, unlike a 0 for the two noise densities or the flicker corner.
    if (!slew_.empty()) {
        figures.slewRateVoltsPerMicrosecond = ReadMagnitudeOption("--slew", slew_, "V/us", false);
    }
    if (!flickerCorner_.empty()) {
        figures.flickerCornerHz = ReadMagnitudeOption("--flicker-corner", flickerCorner_, "hertz",
                                                      true, circuit::MostFlickerCornerHz);
    }
    return figures;
}

circuit::OpAmpModel OpAmpOption::Model() const {
    return ReadOpAmpModel(model_, Figures()); // the type checked even for the ideal model
}

CircuitOptions::CircuitOptions(CLI::App& command)
    : opAmp_(command) {
    command
        .add_option("--values", precision_,
                    "part values: displayed (as the calculator shows them) or exact")
        ->check(OneOf({"displayed", "exact"}))
        ->capture_default_str();
}

// The check on --values lets two words through, so anything but exact can be taken as displayed. A
// third word in that check would need a case of its own here.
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
    command
        .add_option("--r-range", resistorRange_,
                    "resistances that each section's impedance level aims the resistors at, "
                    "left with a warning where the whole circuit needs a part outside")
        ->capture_default_str();
    command
        .add_option("--c-range", capacitorRange_,
                    "capacitances that each section's impedance level aims the capacitors at")
        ->capture_default_str();
    // The uses are gathered in the order they were typed, and Fit depends on that order.
    command.add_option("--impedance", impedance_,
                       "SECTION=FACTOR (high, mid-high, mid-low, low): that section's resistors "
                       "at FACTOR times the calculator's, its capacitors divided by it; or "
                       "calculator, the calculator's level for all four. May be repeated");
    command.add_flag("--strict", strict_,
                     "refuse, with status 2, a fit that would otherwise warn: a part taken "
                     "out of --r-range or --c-range so as not to load the shared feed, an "
                     "--impedance that loses level, a section's resistor below 1k or above 1M, "
                     "a capacitor below 100p or above 10u, a corner beyond the op-amp's "
                     "bandwidth / 100");
}

// Reads the series and the ranges, then applies the --impedance entries in turn, a later one
// overriding an earlier one. "calculator" followed by "low=2" leaves the low section at 2 and the
// other three at 1; the other way round the four are at 1. A section that no entry touches keeps
// the default of FitOptions.
parts::FitOptions SeriesOptions::Fit() const {
    parts::FitOptions fit{ReadSeriesOption("--caps", capacitors_),
                          ReadSeriesOption("--resistors", resistors_)};
    fit.resistorRange = ReadRangeOption("--r-range", resistorRange_);
    fit.capacitorRange = ReadRangeOption("--c-range", capacitorRange_);
    for (const std::string& given : impedance_) {
        if (given == "calculator") {
            fit.impedance.fill(1.0);
            continue;
        }
        const std::size_t equals = given.find('=');
        std::optional<std::size_t> section;
        // Without an = in the text the loop does not run, section stays empty and the entry is
        // refused below.
        for (std::size_t s = 0; s < SectionOptions.size() && equals != std::string::npos; ++s) {
            if (given.substr(0, equals) == SectionName(static_cast<calc::SectionKind>(s))) {
                section = s;
            }
        }
        if (!section) {
            throw UsageError("--impedance: \"" + Field(given) +
                             "\" is neither calculator nor SECTION=FACTOR with SECTION one of "
                             "high, mid-high, mid-low, low");
        }
        // A section was found, so there is an = and this start is at most the text's length, where
        // substr does not throw. "low=" gives an empty text, refused next.
        const std::string factorText = given.substr(equals + 1);
        double factor = 0;
        const auto [end, fault] =
            std::from_chars(factorText.data(), factorText.data() + factorText.size(), factor);
        // The negated comparison turns away nan along with 0 and the negatives, and isfinite turns
        // away "inf".
        if (factorText.empty() || fault != std::errc() ||
            end != factorText.data() + factorText.size() || !(factor > 0) ||
            !std::isfinite(factor)) {
            throw UsageError("--impedance: \"" + Field(given) +
                             "\" needs a positive number after the =");
        }
        fit.impedance[*section] = factor;
    }
    return fit;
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
    // Without --standard the options have been checked and are dropped; the empty result means
    // that the ideal values are kept.
    return standard_ ? std::optional(fit) : std::nullopt;
}

SweepRangeOptions::SweepRangeOptions(CLI::App& command) {
    command.add_option("--from", from_, "lowest frequency of the sweep, in Hz")
        ->capture_default_str();
    command.add_option("--to", to_, "highest frequency of the sweep, in Hz")->capture_default_str();
}

// The ends are compared in hertz and not as texts, so --from 900 with --to 1k passes. Equal ends
// are refused, so a caller can count on a range with some width.
std::pair<double, double> SweepRangeOptions::Range() const {
    const double from = ReadFrequencyOption("--from", from_);
    const double to = ReadFrequencyOption("--to", to_);
    if (!(from < to)) {
        throw UsageError("--to: \"" + Field(to_) + "\" must lie above --from \"" + Field(from_) +
                         "\"");
    }
    return {from, to};
}

PointsPerDecadeOption::PointsPerDecadeOption(CLI::App& command, int byDefault)
    : PointsPerDecadeOption(command, byDefault,
                            "of the sweep, from --from up to the first at or above --to") {}

PointsPerDecadeOption::PointsPerDecadeOption(CLI::App& command, int byDefault,
                                             const std::string& span)
    : pointsPerDecade_(byDefault) {
    // The validator sees the text before it is converted, so a typed number ends up from 1 to
    // 10000 or the command line is refused. It does not look at byDefault, which the caller must
    // choose within the same limits.
    command.add_option("--points-per-decade", pointsPerDecade_, "points a decade " + span)
        ->check(WholeNumberFrom(1, 10000))
        ->capture_default_str();
}

void RefuseWith(const CLI::App& command, std::string_view option, std::string_view other,
                std::string_view why) {
    // The reverse of RefuseWithout: here it is the presence of the other option that is refused. A
    // default does not count as given, so --standard goes together with a --values that nobody
    // typed.
    if (command.count(std::string(option)) > 0 && command.count(std::string(other)) > 0) {
        throw UsageError(std::string(option) + " " + std::string(why) + ": leave out " +
                         std::string(option) + " or " + std::string(other));
    }
}

void RefuseIgnoredPartOptions(const CLI::App& command) {
    // The command must have the four options named in this function, since counting an unknown one
    // throws in CLI11. MergeDesignFile holds back a file's series when --standard was not typed,
    // so a design file does not cause the refusal below.
    RefuseWith(command, "--values", "--standard",
               "chooses how the ideal values are rounded, and --standard replaces them");
    for (const std::string_view series : {"--caps", "--resistors"}) {
        RefuseWithout(command, series, "--standard", "names a series for --standard to fit from");
    }
}

ReversedOutputsOption::ReversedOutputsOption(CLI::App& command, const std::string& description) {
    std::vector<std::string> outputs;
    for (const circuit::Output output : circuit::Outputs) {
        outputs.emplace_back(circuit::NameOf(output));
    }
    command.add_option("--reverse", names_, description)->check(OneOf(outputs));
}

// Starts from the default polarities and sets the named outputs to Reversed. It sets and does not
// toggle, so naming an output twice is the same as naming it once.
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
constexpr std::array<std::string_view, 7> WayOptions{"--driver", "--phase", "--delay",   "--offset",
                                                     "--level",  "--polar", "--position"};

// A way's driver is one file or one polar set: either, given on the command line for a way,
// stands for both of the file's.
bool NamesTheDriver(std::string_view option) {
    return option == "--driver" || option == "--polar";
}

// Cuts at the first =, so a file name may hold another: "low=a=b.txt" gives "low". A text without
// an = comes back whole.
std::string WayOf(const std::string& value) {
    return value.substr(0, value.find('='));
}

} // namespace

void AddDesignFileOption(CLI::App& command, StageOptions* stages) {
    // The option's callback runs once the command line is parsed, before the parser checks
    // that the required options are given: the file's options join the command's as if typed,
    // each checked by its own validator, and the command line's own stand.
    CLI::App* app = &command;
    // The callback holds app and stages as plain pointers, so both must live until parsing is
    // over. stages may be nullptr, for a command without stage options.
    command
        .add_option_function<std::string>(
            std::string(DesignOption),
            [app, stages](const std::string& file) { MergeDesignFile(*app, file, stages); },
            "a design file, as the designer window saves it: its options stand unless given here")
        ->type_name("FILE");
}

// Writes the design as words in strict pairs, an option and then its value, empty fields left out.
// MergeDesignFile walks the list in steps of two, so a word added here without a partner would
// shift the pairs after it. Driver files and polar sets are resolved from the design file's path
// first.
std::vector<std::string> DesignArguments(const designfile::Design& design,
                                         const std::string& designPath) {
    std::vector<std::string> words;
    // Leaves out both words for an empty value, which keeps the pairs whole.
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
    put("--opamp-type", design.opAmpType);
    for (const circuit::Output output : circuit::Outputs) {
        const designfile::WayDesign& way = design.ways[static_cast<std::size_t>(output)];
        const std::string prefix = std::string(circuit::NameOf(output)) + '=';
        // The fields of a way are tested before the call, because with the prefix in front the
        // value is no longer empty and put would let "low=" through.
        if (!way.driver.empty()) {
            put("--driver",
                prefix + designfile::ResolvedFromDesign(way.driver, designPath).string());
        }
        if (!way.polar.empty()) {
            put("--polar", prefix + designfile::ResolvedFromDesign(way.polar, designPath).string());
        }
        if (!way.position.empty()) {
            put("--position", prefix + way.position);
        }
        // These must stay in the order of WayOptions from its second entry on: k = 0 goes with
        // --phase and k = 3 with --level. A change to one list needs the same change in the other.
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
        for (const std::string& stage : way.stages) {
            // KIND=VALUE becomes --KIND WAY=VALUE; invert becomes --invert WAY.
            const std::size_t equals = stage.find('=');
            put("--" + stage.substr(0, equals), equals == std::string::npos
                                                    ? std::string(circuit::NameOf(output))
                                                    : prefix + stage.substr(equals + 1));
        }
    }
    put("--band", design.band);
    put("--distance", design.distance);
    put("--polar-names", design.polarNames);
    put("--polar-fill", design.polarFill);
    return words;
}

// Reads a design without a parser, through the readers that the options use, so a refusal has the
// same words as on the command line. need decides whether a missing corner is refused or left
// open. An exception of the readers becomes the returned failure.
base::Checked<GivenDesign> ReadDesignInputs(const designfile::Design& design,
                                            const std::string& designPath,
                                            SectionFrequencyOptions::Need need) {
    // An empty text in a design means that nothing was set, so the default takes its place before
    // the reader sees it.
    const auto orDefault = [](const std::string& text, std::string_view byDefault) {
        return text.empty() ? std::string(byDefault) : text;
    };
    try {
        // In the order a command reads them: the names its parser checks, then the corners, then
        // the rest as each option class gives it.
        const std::string model =
            orDefault(design.opAmp, circuit::NameOf(circuit::OpAmpModel::SinglePole));
        const std::string polarFill = orDefault(design.polarFill, "refuse");
        if (const std::string refused = OneOf({"refuse", "interpolate"})(std::string(polarFill));
            !refused.empty()) {
            throw UsageError("--polar-fill: " + refused);
        }
        // The result is dropped, as the call is made for its refusal of an unknown name. The type
        // has not been read yet, so the diagram's op-amp is passed instead; the real model is
        // built further down.
        ReadOpAmpModel(model, circuit::DiagramOpAmp); // its name, before the corners
        GivenDesign given;
        evaluation::DesignInputs& inputs = given.inputs;
        for (std::size_t s = 0; s < SectionOptions.size(); ++s) {
            if (!design.corners[s].empty()) {
                given.corners[s] = ReadFrequencyOption(SectionOptions[s], design.corners[s]);
            }
        }
        // A pass of its own after the reading, so that a wrong corner is reported before a missing
        // one, as ReadAll does.
        for (std::size_t s = 0; s < SectionOptions.size(); ++s) {
            if (need == SectionFrequencyOptions::Need::All && !given.corners[s]) {
                throw UsageError(std::string(SectionOptions[s]) + " is required");
            }
            // A missing corner becomes 0 in the inputs, while given.corners keeps it empty. When
            // need is not All, a caller has to look there before it uses the inputs' corners.
            inputs.corners[s] = given.corners[s].value_or(0);
        }
        inputs.opAmpType = ReadOpAmpType(orDefault(design.opAmpType, circuit::DiagramOpAmp.name));
        inputs.model = ReadOpAmpModel(model, inputs.opAmpType);
        inputs.precision = circuit::ValuePrecision::Displayed;
        // A default FitOptions supplies the series for a design that names none. The precision and
        // the two ranges are set to fixed defaults whatever the design holds.
        const parts::FitOptions byDefault;
        inputs.series.capacitors = ReadSeriesOption(
            "--caps", orDefault(design.capacitors, parts::NameOf(byDefault.capacitors)));
        inputs.series.resistors = ReadSeriesOption(
            "--resistors", orDefault(design.resistors, parts::NameOf(byDefault.resistors)));
        inputs.series.resistorRange =
            ReadRangeOption("--r-range", std::string(ResistorRangeByDefault));
        inputs.series.capacitorRange =
            ReadRangeOption("--c-range", std::string(CapacitorRangeByDefault));
        DriverTexts drivers;
        std::array<std::vector<std::string>, circuit::OutputCount> stages;
        for (const circuit::Output output : circuit::Outputs) {
            const std::size_t w = static_cast<std::size_t>(output);
            const designfile::WayDesign& way = design.ways[w];
            // Hides the outer given inside this loop and turns an empty text into nullopt, the
            // form DriverTexts has for a value that was not set.
            const auto given = [](const std::string& text) {
                return text.empty() ? std::nullopt : std::optional(text);
            };
            // An empty path skips the resolving, so that a way without a driver stays nullopt and
            // does not turn into the path of a folder.
            const auto resolved = [&](const std::string& path) {
                return given(path.empty()
                                 ? path
                                 : designfile::ResolvedFromDesign(path, designPath).string());
            };
            drivers.drivers[w] = resolved(way.driver);
            drivers.polars[w] = resolved(way.polar);
            drivers.positions[w] = given(way.position);
            drivers.phases[w] = given(way.phase);
            drivers.delays[w] = given(way.delay);
            drivers.offsets[w] = given(way.offset);
            drivers.levels[w] = given(way.level);
            inputs.polarities.of[w] =
                way.reversed ? circuit::Polarity::Reversed : circuit::Polarity::AsWired;
            stages[w] = way.stages;
        }
        drivers.band = design.band;
        drivers.distance = design.distance;
        drivers.polarNames = design.polarNames;
        drivers.polarFill = polarFill;
        // The texts in drivers must be complete at this point: the ways and hasDrivers are both
        // taken from them.
        inputs.ways = ReadWays(drivers);
        inputs.band = ReadBand(design.band);
        inputs.hasDrivers = drivers.Active();
        inputs.stages = ReadStages(stages);
        return given;
    } catch (const UsageError& error) {
        // Both exception types end as a plain reason, so the caller cannot tell them apart; an
        // exception of another type passes through.
        return base::Checked<GivenDesign>::Failure(error.what());
    } catch (const RunError& error) {
        return base::Checked<GivenDesign>::Failure(error.what());
    }
}

// Notes what was typed, then goes through the file's pairs and adds those that the command has,
// would not ignore and was not given, and last reruns the options that gained a value. The typed
// values have to be copied first, because after add_result an option holds both kinds together. A
// file that does not read ends in a RunError.
void MergeDesignFile(CLI::App& command, const std::string& file, StageOptions* stages) {
    const base::Checked<designfile::Design> design = designfile::ReadDesignFile(file);
    if (!design) {
        throw RunError(base::Printable(design.error()));
    }
    const auto fromFile = DesignArguments(*design, file);
    const auto isStage = [](const std::string& option) {
        return std::find(StageOptionNames.begin(), StageOptionNames.end(), option) !=
               StageOptionNames.end();
    };
    // What the command line gave, before the file adds to it.
    std::map<std::string, std::vector<std::string>> typed;
    // An option that the command lacks gets no entry, and typedOf then gives an empty list. The
    // results are copied, and a name kept before is not overwritten, so repeated names in the file
    // do no harm.
    const auto keep = [&](const std::string& name) {
        if (const CLI::Option* option = command.get_option_no_throw(name)) {
            typed.emplace(name, option->results());
        }
    };
    for (std::size_t i = 0; i < fromFile.size(); i += 2) {
        keep(fromFile[i]);
    }
    // These are asked for below even when the file does not name them: --search frees corners, and
    // --driver and --polar tell whether there is a driver and who names it.
    keep("--search");
    keep("--driver");
    keep("--polar");
    const auto typedOf = [&typed](const std::string& option) -> const std::vector<std::string>& {
        // Static, because a reference to it is returned and must outlast the call.
        static const std::vector<std::string> none;
        const auto found = typed.find(option);
        return found == typed.end() ? none : found->second;
    };
    const bool standard = command.get_option_no_throw("--standard") != nullptr;
    // Whether the option exists is tested first, since count throws for a name the command does
    // not have.
    const bool standardTyped = standard && command.count("--standard") > 0;
    const auto namedAnywhere = [&](const std::string& option) {
        return !typedOf(option).empty() ||
               std::find(fromFile.begin(), fromFile.end(), option) != fromFile.end();
    };
    const bool drivers = namedAnywhere("--driver") || namedAnywhere("--polar");
    // Tells whether the command line already settles a pair of the file. WAY=VALUE options are
    // settled way by way: with --driver low=a.txt typed, the file's driver for low is dropped and
    // its driver for high still joins. A typed --polar low=... drops the file's --driver for low
    // as well.
    const auto typedHere = [&](const std::string& option, const std::string& value) {
        const bool byWay =
            std::find(WayOptions.begin(), WayOptions.end(), option) != WayOptions.end();
        const bool driver = NamesTheDriver(option);
        for (const std::string_view typedOption : WayOptions) {
            if (typedOption != option && !(driver && NamesTheDriver(typedOption))) {
                continue;
            }
            const std::vector<std::string>& given = typedOf(std::string(typedOption));
            if (std::any_of(given.begin(), given.end(), [&](const std::string& v) {
                    return !byWay || WayOf(v) == WayOf(value);
                })) {
                return true;
            }
        }
        if (byWay) {
            return false;
        }
        // An option without a way is settled as a whole: one typed --reverse drops the reversed
        // outputs of the file, whichever outputs they name.
        const std::vector<std::string>& given = typedOf(option);
        return !given.empty();
    };
    // What the command would refuse as ignored stays in the file: the series where they need
    // --standard and it is not given, the band and the listener's distance of an acoustic sum
    // without a driver, and the polar sets' naming and filling without a polar set.
    // A corner that --search frees is searched rather than taken from the file.
    const auto freed = [&](const std::string& option) {
        // --search holds names without dashes, so a value of high holds back the file's --high.
        const auto& searched = typedOf("--search");
        return std::any_of(searched.begin(), searched.end(),
                           [&](const std::string& corner) { return "--" + corner == option; });
    };
    const auto ignored = [&](const std::string& option) {
        if (freed(option)) {
            return true;
        }
        const bool series = option == "--caps" || option == "--resistors";
        // On a command that has no --standard, standard is false and the series do join.
        return (series && standard && !standardTyped) ||
               ((option == "--band" || option == "--distance") && !drivers) ||
               ((option == "--polar-names" || option == "--polar-fill") &&
                !namedAnywhere("--polar"));
    };
    // The stages join the command line's as they stand in the file, where the command takes
    // stages: the stage options themselves keep a way's order, which the results of one option
    // per kind would not.
    if (stages != nullptr) {
        std::array<std::vector<std::string>, circuit::OutputCount> fileStages;
        for (std::size_t w = 0; w < circuit::OutputCount; ++w) {
            fileStages[w] = design->ways[w].stages;
        }
        // Handed over even when the lists are empty.
        stages->TakeDesignFileStages(fileStages);
    }
    std::vector<CLI::Option*> added;
    for (std::size_t i = 0; i + 1 < fromFile.size(); i += 2) {
        const std::string& name = fromFile[i];
        CLI::Option* option = command.get_option_no_throw(name);
        // A pair whose option the command lacks is dropped without a message, so one design file
        // serves commands with different options. Stage words are skipped here, whether or not
        // stages took them above.
        if (option != nullptr && !isStage(name) && !ignored(name) &&
            !typedHere(name, fromFile[i + 1])) {
            option->add_result(fromFile[i + 1]);
            // An option may gain several values, such as a --driver for each way, but is listed
            // once, so that its callback runs once over the values together.
            if (std::find(added.begin(), added.end(), option) == added.end()) {
                added.push_back(option);
            }
        }
    }
    for (CLI::Option* option : added) {
        // Adding a result just stores the text. This call runs the option's validators and writes
        // the bound member, and the parser may already have gone past this option, so it cannot be
        // left to it. For a WAY=VALUE option the member then holds the typed ways first and the
        // file's after them.
        option->run_callback();
    }
}

} // namespace crossover::design
