/*
 * Turns the driver options' texts into the acoustic ways, and describes those ways in one line.
 * The texts come by two routes: the command line, where the constructor registers the options and
 * the member ReadWays splits each WAY=VALUE by way, or a DriverTexts already split, given to the
 * free ReadWays. Both routes first check with ReadSumTexts that the options have a driver or polar
 * set to act on, then let ReadWaysOf read files and values way by way. A text that is refused ends
 * the reading with a UsageError, so a caller gets complete ways or none.
 */
#include "design/DriverOptions.h"

#include "design/CommandLineFrequency.h"
#include "design/DesignOptions.h"
#include "design/PhysicalQuantity.h"
#include "design/TextTable.h"
#include "design/UsageError.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace crossover::design {
namespace {

using circuit::Output;

// The low end stays in Hz and the high end is put in thousands with a "k": ends of 200 and 20000
// Hz would read "200-20k". Both the help and the error of --band quote it.
std::string DefaultBand() {
    return Significant(acoustic::DefaultBandLowHz, 6) + "-" +
           Significant(acoustic::DefaultBandHighHz / 1000, 6) + "k";
}

struct WaySetting {
    Output output;
    std::string value;
};

// "WAY=VALUE" of the option, each way at most once.
std::array<std::optional<std::string>, circuit::OutputCount>
ByWay(std::string_view option, const std::vector<std::string>& given) {
    std::array<std::optional<std::string>, circuit::OutputCount> byWay;
    for (const std::string& text : given) {
        // Only the first '=' splits, so a value may hold more of them: "high=a=b.frd" gives the
        // way "high" and the file "a=b.frd".
        const std::size_t equals = text.find('=');
        const std::string way = text.substr(0, equals);
        std::optional<Output> output;
        for (const Output o : circuit::Outputs) {
            if (circuit::NameOf(o) == way) {
                output = o;
            }
        }
        // The missing '=' needs its own test: for a bare "high", substr up to npos takes the whole
        // text, which does match a way.
        if (equals == std::string::npos || !output) {
            throw UsageError(std::string(option) + ": \"" + Field(text) +
                             "\" must be WAY=VALUE, WAY high, mid or low");
        }
        auto& slot = byWay[static_cast<std::size_t>(*output)];
        // A second value for a way is an error rather than a silent replacement of the first. The
        // slot tells given from not given, so "high=" fills it with an empty text and counts as
        // given.
        if (slot) {
            throw UsageError(std::string(option) + ": the " + way + " way is given twice");
        }
        slot = text.substr(equals + 1);
    }
    return byWay;
}

// The reader comes as a function pointer, so that times and distances share one form of error:
// option, way, the text in quotes, then the reader's own reason.
double Quantity(std::string_view option, Output output, const std::string& text,
                base::Checked<double> (*read)(std::string_view)) {
    const base::Checked<double> reading = read(text);
    if (!reading) {
        throw UsageError(std::string(option) + " " + std::string(circuit::NameOf(output)) + ": \"" +
                         Field(text) + "\" " + reading.error());
    }
    return *reading;
}

double Decibels(Output output, const std::string& text) {
    std::string_view number = text;
    // std::from_chars takes no leading plus sign, so it is dropped first. The unit is optional and
    // must follow the number directly: "+3.5dB" leaves "3.5", while "3.5 dB" leaves a trailing
    // space and is refused below.
    if (!number.empty() && number.front() == '+') {
        number.remove_prefix(1);
    }
    if (number.ends_with("dB")) {
        number.remove_suffix(2);
    }
    double value = 0;
    const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Comparing stop with the end refuses text after the number, such as "3x". from_chars also
    // reads "inf" and "nan", which isfinite turns away; the limits themselves, -100 and 100, are
    // allowed.
    if (error != std::errc() || stop != number.data() + number.size() || !std::isfinite(value) ||
        std::abs(value) > 100) {
        throw UsageError("--level " + std::string(circuit::NameOf(output)) + ": \"" + Field(text) +
                         "\" must be a gain in dB from -100 to 100");
    }
    return value;
}

} // namespace

// CLI11 keeps references to the members bound here and fills them when the command line is parsed.
// The object must therefore stay at its address until then, and its readers give the user's values
// only afterwards.
DriverOptions::DriverOptions(CLI::App& command) {
    command.add_option("--driver", drivers_,
                       "WAY=FILE: the driver on the way's output (high, mid or low), its response "
                       "an FRD or text file of frequency, level in dB and optional phase in "
                       "degrees; with a driver the figures are acoustic");
    command.add_option("--phase", phases_,
                       "WAY=measured|minimum: the file's phase (the default when it has one) or "
                       "the minimum phase derived from its level");
    command.add_option("--delay", delays_,
                       "WAY=TIME: the driver's sound later by the time, e.g. 0.12ms, 120us or "
                       "1.2e-4s (negative: earlier)");
    command.add_option("--offset", offsets_,
                       "WAY=DIST: the driver's acoustic centre further from the listener, e.g. "
                       "25mm, 2.5cm or 0.025m (negative: nearer); at " +
                           Significant(acoustic::SoundSpeedMetresPerSecond, 6) + " m/s");
    command.add_option("--level", levels_,
                       "WAY=DB: the gain trim of the way's amplifier channel in dB, e.g. "
                       "high=-3.5");
    command.add_option("--polar", polars_,
                       "WAY=FOLDER: the driver's polar set, one file per angle (any format "
                       "--driver reads) or a table per plane; its on-axis file is the way's "
                       "driver, in place of --driver");
    command.add_option("--polar-names", polarNames_,
                       "REGEX: how --polar reads a file's angle from its name: named groups "
                       "plane (h or v) and angle in degrees (default: the common namings)");
    // Unlike the other texts this one starts with a value, "refuse", so it is never empty when the
    // option is left out; ReadSumTexts compares it with that default instead.
    command
        .add_option("--polar-fill", polarFill_,
                    "refuse|interpolate: an angle a polar set lacks refused, or interpolated "
                    "between its neighbours with a warning")
        ->check(OneOf({"refuse", "interpolate"}))
        ->capture_default_str();
    command.add_option("--position", positions_,
                       "WAY=X,Y,Z: the driver's acoustic centre in mm, x across the baffle, y up, "
                       "z toward the listener (default 0,0,0)");
    // Distance and band are kept as text, their defaults only quoted in the help. An empty text
    // can then mean "not given", which ReadSumTexts needs to know and which a number preset to the
    // default would hide.
    command.add_option("--distance", distance_,
                       "METRES: the listener's distance from the origin on the reference axis "
                       "(default " +
                           Significant(acoustic::DefaultListenerDistanceMetres, 6) + ")");
    command.add_option("--band", band_,
                       "LOW-HIGH: the band of the acoustic sum's figures, in Hz (default " +
                           DefaultBand() + ")");
}

acoustic::Band DriverOptions::Band() const {
    return ReadBand(band_);
}

// Only a driver or a polar set makes the figures acoustic; a delay, a level or a position alone
// leaves this false.
bool DriverTexts::Active() const {
    const auto any = [](const ByWay& texts) {
        return std::any_of(texts.begin(), texts.end(),
                           [](const std::optional<std::string>& t) { return t.has_value(); });
    };
    return any(drivers) || any(polars);
}

acoustic::Band ReadBand(const std::string& band_) {
    if (band_.empty()) {
        return {};
    }
    const auto ends = SplitRange(band_);
    if (!ends) {
        throw UsageError("--band: \"" + Field(band_) + "\" must be LOW-HIGH, e.g. " +
                         DefaultBand());
    }
    // Braced initialisers are evaluated left to right, so when both ends are unreadable the error
    // is about the low one.
    const acoustic::Band band{ReadFrequencyOption("--band", ends->first),
                              ReadFrequencyOption("--band", ends->second)};
    // Equal ends are refused too: "1000-1000" has no width. Writing the test as a negated "less
    // than" also refuses an end that is not a number.
    if (!(band.lowHz < band.highHz)) {
        throw UsageError("--band: \"" + Field(band_) + "\" must rise from LOW to HIGH");
    }
    // The band is known to rise by now, so testing the low end against the lower limit and the
    // high end against the upper one covers both ends.
    if (band.lowHz < acoustic::LowestBandHz || band.highHz > acoustic::HighestBandHz) {
        throw UsageError("--band: \"" + Field(band_) + "\" must lie within " +
                         Significant(acoustic::LowestBandHz, 6) + " to " +
                         Significant(acoustic::HighestBandHz, 6) + " Hz");
    }
    return band;
}

namespace {

// The listener's distance: metres, or a distance with its unit; more than 1 cm, at most 1 km.
double ListenerDistance(const std::string& text) {
    if (text.empty()) {
        return acoustic::DefaultListenerDistanceMetres;
    }
    double metres = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), metres);
    // A text that is a number from start to end is metres. Anything else, such as "250cm", where
    // the number stops at the "c", goes to ReadDistance for its unit.
    if (error != std::errc() || stop != text.data() + text.size()) {
        const base::Checked<double> reading = ReadDistance(text);
        if (!reading) {
            throw UsageError("--distance: \"" + base::Printable(text) +
                             "\" must be metres, e.g. 2");
        }
        metres = *reading;
    }
    // Both routes meet here, so the limits hold with or without a unit. The negated form also
    // refuses "nan", which from_chars accepts; 0.01 itself is refused and 1000 allowed.
    if (!(metres > 0.01 && metres <= 1000)) {
        throw UsageError("--distance: \"" + base::Printable(text) +
                         "\" must be more than 0.01 m and at most 1000 m");
    }
    return metres;
}

// "X,Y,Z" in millimetres, each within 10 m of the origin, into metres.
std::array<double, 3> Position(Output output, const std::string& text) {
    std::array<double, 3> metres{};
    std::string_view rest = text;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t comma = rest.find(',');
        std::string_view field = rest.substr(0, comma);
        // The first two fields must end at a comma and the third must not. A wrong count empties
        // the field, so the test below refuses it: "0,150" fails at its second field, "1,2,3,4" at
        // its third.
        if ((comma == std::string_view::npos) != (i == 2)) {
            field = {};
        }
        if (!field.empty() && field.front() == '+') {
            field.remove_prefix(1);
        }
        double mm = 0;
        const auto [stop, error] = std::from_chars(field.data(), field.data() + field.size(), mm);
        if (field.empty() || error != std::errc() || stop != field.data() + field.size() ||
            !(std::abs(mm) <= 10000)) {
            throw UsageError("--position " + std::string(circuit::NameOf(output)) + ": \"" +
                             base::Printable(text) +
                             "\" must be X,Y,Z in mm, each from -10000 to 10000, e.g. 0,150,0");
        }
        // The option is in millimetres and the placement in metres: 150 becomes 0.15.
        metres[i] = mm / 1000;
        rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
    }
    return metres;
}

} // namespace

namespace {

// What the polar sets' naming and the listener's distance read as, once the options that act on
// the drivers and on the polar sets are known to have them. active: a driver or polar set given;
// wayOptions: any of the ways' other options; polars: a polar set given. Checked before the
// ways' texts, whose faults it names first.
struct SumReading {
    acoustic::PolarNaming naming;
    double distance;
};

SumReading ReadSumTexts(bool active, bool wayOptions, bool polars, const DriverTexts& texts) {
    // An option with nothing to act on is an error, not ignored: --delay high=1ms with no driver
    // or polar set stops here.
    if (!active && (wayOptions || !texts.band.empty() || !texts.distance.empty())) {
        throw UsageError("--phase, --delay, --offset, --level, --position, --distance and --band "
                         "act on the drivers: give at least one --driver or --polar");
    }
    // The fill has no "not given" state, so it counts as used only when it differs from its
    // default; "refuse" passes without a polar set.
    if (!polars && (!texts.polarNames.empty() || texts.polarFill != "refuse")) {
        throw UsageError("--polar-names and --polar-fill act on the polar sets: give --polar");
    }
    acoustic::PolarNaming naming = acoustic::PolarNaming::Defaults();
    if (!texts.polarNames.empty()) {
        const base::Checked<acoustic::PolarNaming> own =
            acoustic::PolarNaming::FromPattern(texts.polarNames);
        if (!own) {
            throw UsageError("--polar-names: \"" + base::Printable(texts.polarNames) +
                             "\": " + own.error());
        }
        // The user's pattern replaces the default namings and is not added to them.
        naming = *own;
    }
    return {naming, ListenerDistance(texts.distance)};
}

// Declared ahead because both ReadWays functions call it before its body. The unnamed namespaces
// of one source file are the same namespace, so the definition further down is this function.
acoustic::AcousticWays ReadWaysOf(const DriverTexts& texts, const SumReading& sum);

bool AnyGiven(const DriverTexts::ByWay& byWay) {
    return std::any_of(byWay.begin(), byWay.end(),
                       [](const std::optional<std::string>& t) { return t.has_value(); });
}

} // namespace

acoustic::AcousticWays DriverOptions::ReadWays() const {
    DriverTexts texts;
    texts.band = band_;
    texts.polarNames = polarNames_;
    texts.polarFill = polarFill_;
    texts.distance = distance_;
    // The flags come from the raw option lists, since the texts by way are still empty here and
    // texts.Active() would be false. Checking before the splitting means that a malformed --delay
    // without any driver is answered with the missing driver.
    const SumReading sum = ReadSumTexts(Active(),
                                        !(phases_.empty() && delays_.empty() && offsets_.empty() &&
                                          levels_.empty() && positions_.empty()),
                                        !polars_.empty(), texts);
    texts.polars = ByWay("--polar", polars_);
    texts.positions = ByWay("--position", positions_);
    texts.drivers = ByWay("--driver", drivers_);
    texts.phases = ByWay("--phase", phases_);
    texts.delays = ByWay("--delay", delays_);
    texts.offsets = ByWay("--offset", offsets_);
    texts.levels = ByWay("--level", levels_);
    return ReadWaysOf(texts, sum);
}

// The texts are already split by way, so the flags are taken from them; a way's text that is
// present but empty counts as given.
acoustic::AcousticWays ReadWays(const DriverTexts& texts) {
    const bool wayOptions = AnyGiven(texts.phases) || AnyGiven(texts.delays) ||
                            AnyGiven(texts.offsets) || AnyGiven(texts.levels) ||
                            AnyGiven(texts.positions);
    return ReadWaysOf(texts,
                      ReadSumTexts(texts.Active(), wayOptions, AnyGiven(texts.polars), texts));
}

namespace {

acoustic::AcousticWays ReadWaysOf(const DriverTexts& texts, const SumReading& sum) {
    const std::string& polarFill_ = texts.polarFill;
    const acoustic::PolarNaming& naming = sum.naming;
    const double distance = sum.distance;
    const auto& polars = texts.polars;
    const auto& positions = texts.positions;
    const auto& files = texts.drivers;
    const auto& phases = texts.phases;
    const auto& delays = texts.delays;
    const auto& offsets = texts.offsets;
    const auto& levels = texts.levels;
    acoustic::AcousticWays ways;
    for (const Output output : circuit::Outputs) {
        const std::size_t w = static_cast<std::size_t>(output);
        const std::string name(circuit::NameOf(output));
        acoustic::AcousticWay& way = ways.of[w];
        // The word is checked before the way is known to have a driver, so a misspelt phase is
        // reported as such even on a way without one.
        if (phases[w] && *phases[w] != "measured" && *phases[w] != "minimum") {
            throw UsageError("--phase " + name + ": \"" + Field(*phases[w]) +
                             "\" must be measured or minimum");
        }
        if (files[w] && polars[w]) {
            throw UsageError("--driver " + name + " and --polar " + name +
                             ": the polar set's on-axis file is the driver; give one of them");
        }
        if (positions[w] && offsets[w]) {
            throw UsageError("--position " + name + " and --offset " + name +
                             ": the position's z is the driver's distance toward the listener; "
                             "give one of them");
        }
        // Set on each way, also one with a flat driver and no position, so that all share one
        // listener.
        way.placement.listenerDistanceMetres = distance;
        if (positions[w]) {
            way.placement.positionMetres = Position(output, *positions[w]);
            const auto& c = way.placement.positionMetres;
            // Keeps the listener more than half the distance away from the driver. At 2 m the
            // limit is 1 m: 0,600,700 mm lies 0.92 m from the origin and passes, 0,900,500 mm lies
            // 1.03 m from it and is refused.
            if (std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) >= distance / 2) {
                throw UsageError("--position " + name + ": \"" + base::Printable(*positions[w]) +
                                 "\" must lie within half the listener's distance (" +
                                 Significant(distance, 6) + " m) of the origin");
            }
        }
        if (polars[w]) {
            const base::Checked<acoustic::PolarSetData> set = acoustic::ReadPolarFolder(
                *polars[w], naming,
                polarFill_ == "interpolate" ? acoustic::PolarFill::Interpolate
                                            : acoustic::PolarFill::Refuse);
            if (!set) {
                throw UsageError("--polar " + name + ": " + set.error());
            }
            const bool minimum = phases[w] && *phases[w] == "minimum";
            // True only if each file of each plane has a phase; a plane without measurements does
            // not count against it, as all_of is true for an empty range.
            const bool allPhases = std::all_of(
                acoustic::Planes.begin(), acoustic::Planes.end(), [&](acoustic::Plane plane) {
                    return std::all_of(
                        set->Of(plane).begin(), set->Of(plane).end(),
                        [](const acoustic::PolarMeasurement& m) { return m.data.HasPhase(); });
                });
            // Missing phases are an error only when "measured" was asked for; with no --phase the
            // set falls back to minimum phase below.
            if (phases[w] && !minimum && !allPhases) {
                throw UsageError("--phase " + name + "=measured: the polar set " + *polars[w] +
                                 " has files without a phase column");
            }
            // One phase source serves the whole set: a single file without a phase makes all
            // angles minimum phase, so that measured and derived phases are not mixed between
            // angles.
            way.polar = std::make_shared<const acoustic::PolarResponse>(
                *set, minimum || !allPhases ? acoustic::PhaseSource::Minimum
                                            : acoustic::PhaseSource::Measured);
            // The on-axis response fills the same field as a --driver file, which is why a way may
            // not have both.
            way.driver = way.polar->OnAxis();
            way.driverName = *polars[w];
            for (const std::string& note : set->notes) {
                way.notes.push_back("the " + name + " polar set " + *polars[w] + ": " + note);
            }
        } else if (files[w]) {
            const base::Checked<acoustic::DriverData> data = acoustic::ReadDriverFile(*files[w]);
            if (!data) {
                throw UsageError(data.error());
            }
            const bool minimum = phases[w] && *phases[w] == "minimum";
            if (phases[w] && !minimum && !data->HasPhase()) {
                throw UsageError("--phase " + name + "=measured: " + *files[w] +
                                 " has no phase column");
            }
            // Without --phase, Measured is passed even for a file that has no phase column.
            // DescribeDrivers therefore prints the phase the driver itself reports, not the one
            // asked for.
            way.driver.emplace(*data, minimum ? acoustic::PhaseSource::Minimum
                                              : acoustic::PhaseSource::Measured);
            way.driverName = *files[w];
        } else if (phases[w]) {
            // Of the way's options only the phase needs a driver on the same way. Delay, offset,
            // level and position also act on a flat driver, as long as some way has a driver or
            // polar set.
            throw UsageError("--phase " + name + ": the " + name +
                             " way has no --driver or --polar");
        }
        if (delays[w]) {
            // Added rather than assigned, as the offset is below, so a way given both gets their
            // sum: at 343 m/s, 0.12 ms and an offset of 34.3 mm would make 0.22 ms.
            way.delaySeconds += Quantity("--delay", output, *delays[w], ReadTime);
        }
        if (offsets[w]) {
            way.delaySeconds +=
                acoustic::DelayOfOffset(Quantity("--offset", output, *offsets[w], ReadDistance));
        }
        if (levels[w]) {
            way.levelDb = Decibels(output, *levels[w]);
        }
    }
    return ways;
}

} // namespace

std::string DescribeDrivers(const acoustic::AcousticWays& ways) {
    std::string text = "acoustic:";
    for (const Output output : circuit::Outputs) {
        const acoustic::AcousticWay& way = ways[output];
        // High takes the space after "acoustic:" and the other ways a semicolon, so the line reads
        // as one list only while High comes first in circuit::Outputs.
        text += std::string(output == Output::High ? " " : "; ") +
                std::string(circuit::NameOf(output)) + " ";
        // The name as typed may hold a line break, which would end a comment line of an FRD
        // file early and turn the rest into a data line.
        text += way.driver ? base::Printable(way.driverName) + " (" +
                                 std::string(acoustic::NameOf(way.driver->Phase())) + " phase)"
                           : std::string("flat driver");
        if (way.levelDb != 0) {
            text += ", level " + Fixed(way.levelDb, 2) + " dB";
        }
        if (way.delaySeconds != 0) {
            text += ", delay " + Significant(way.delaySeconds * 1e3, 6) + " ms";
        }
        if (way.polar) {
            text += ", polar set";
        }
        const auto& c = way.placement.positionMetres;
        // One coordinate off zero prints all three, in the order and unit of --position: 0.15 m up
        // reads "at 0,150,0 mm".
        if (c[0] != 0 || c[1] != 0 || c[2] != 0) {
            text += ", at " + Significant(c[0] * 1e3, 6) + "," + Significant(c[1] * 1e3, 6) + "," +
                    Significant(c[2] * 1e3, 6) + " mm";
        }
    }
    return text;
}

} // namespace crossover::design
