#include "design/DriverOptions.h"

#include "design/CommandLineFrequency.h"
#include "design/DesignOptions.h"
#include "design/PhysicalQuantity.h"
#include "design/TextTable.h"
#include "design/UsageError.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace crossover::design {
namespace {

using circuit::Output;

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
        const std::size_t equals = text.find('=');
        const std::string way = text.substr(0, equals);
        std::optional<Output> output;
        for (const Output o : circuit::Outputs) {
            if (circuit::NameOf(o) == way) {
                output = o;
            }
        }
        if (equals == std::string::npos || !output) {
            throw UsageError(std::string(option) + ": \"" + Field(text) +
                             "\" must be WAY=VALUE, WAY high, mid or low");
        }
        auto& slot = byWay[static_cast<std::size_t>(*output)];
        if (slot) {
            throw UsageError(std::string(option) + ": the " + way + " way is given twice");
        }
        slot = text.substr(equals + 1);
    }
    return byWay;
}

double Quantity(std::string_view option, Output output, const std::string& text,
                circuit::Checked<double> (*read)(std::string_view)) {
    const circuit::Checked<double> reading = read(text);
    if (!reading) {
        throw UsageError(std::string(option) + " " + std::string(circuit::NameOf(output)) + ": \"" +
                         Field(text) + "\" " + reading.error());
    }
    return *reading;
}

double Decibels(Output output, const std::string& text) {
    std::string_view number = text;
    if (!number.empty() && number.front() == '+') {
        number.remove_prefix(1);
    }
    if (number.ends_with("dB")) {
        number.remove_suffix(2);
    }
    double value = 0;
    const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || stop != number.data() + number.size() || !std::isfinite(value) ||
        std::abs(value) > 100) {
        throw UsageError("--level " + std::string(circuit::NameOf(output)) + ": \"" + Field(text) +
                         "\" must be a gain in dB from -100 to 100");
    }
    return value;
}

} // namespace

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
    command.add_option("--band", band_,
                       "LOW-HIGH: the band of the acoustic sum's figures, in Hz (default " +
                           DefaultBand() + ")");
}

acoustic::Band DriverOptions::Band() const {
    if (band_.empty()) {
        return {};
    }
    // The dash between the two frequencies; one after an exponent's e belongs to the number.
    std::size_t dash = std::string::npos;
    for (std::size_t i = 1; i < band_.size(); ++i) {
        if (band_[i] == '-' && band_[i - 1] != 'e' && band_[i - 1] != 'E') {
            dash = i;
            break;
        }
    }
    if (dash == std::string::npos) {
        throw UsageError("--band: \"" + Field(band_) + "\" must be LOW-HIGH, e.g. " +
                         DefaultBand());
    }
    const acoustic::Band band{ReadFrequencyOption("--band", band_.substr(0, dash)),
                              ReadFrequencyOption("--band", band_.substr(dash + 1))};
    if (!(band.lowHz < band.highHz)) {
        throw UsageError("--band: \"" + Field(band_) + "\" must rise from LOW to HIGH");
    }
    if (band.lowHz < acoustic::LowestBandHz || band.highHz > acoustic::HighestBandHz) {
        throw UsageError("--band: \"" + Field(band_) + "\" must lie within " +
                         Significant(acoustic::LowestBandHz, 6) + " to " +
                         Significant(acoustic::HighestBandHz, 6) + " Hz");
    }
    return band;
}

acoustic::AcousticWays DriverOptions::Ways() const {
    if (!Active() && !(phases_.empty() && delays_.empty() && offsets_.empty() && levels_.empty() &&
                       band_.empty())) {
        throw UsageError("--phase, --delay, --offset, --level and --band act on the drivers: "
                         "give at least one --driver");
    }
    const auto files = ByWay("--driver", drivers_);
    const auto phases = ByWay("--phase", phases_);
    const auto delays = ByWay("--delay", delays_);
    const auto offsets = ByWay("--offset", offsets_);
    const auto levels = ByWay("--level", levels_);
    acoustic::AcousticWays ways;
    for (const Output output : circuit::Outputs) {
        const std::size_t w = static_cast<std::size_t>(output);
        const std::string name(circuit::NameOf(output));
        acoustic::AcousticWay& way = ways.of[w];
        if (phases[w] && *phases[w] != "measured" && *phases[w] != "minimum") {
            throw UsageError("--phase " + name + ": \"" + Field(*phases[w]) +
                             "\" must be measured or minimum");
        }
        if (files[w]) {
            const circuit::Checked<acoustic::DriverData> data = acoustic::ReadDriverFile(*files[w]);
            if (!data) {
                throw UsageError(data.error());
            }
            const bool minimum = phases[w] && *phases[w] == "minimum";
            if (phases[w] && !minimum && !data->HasPhase()) {
                throw UsageError("--phase " + name + "=measured: " + *files[w] +
                                 " has no phase column");
            }
            way.driver.emplace(*data, minimum ? acoustic::PhaseSource::Minimum
                                              : acoustic::PhaseSource::Measured);
            way.driverName = *files[w];
        } else if (phases[w]) {
            throw UsageError("--phase " + name + ": the " + name + " way has no --driver");
        }
        if (delays[w]) {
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

std::string DescribeDrivers(const acoustic::AcousticWays& ways) {
    std::string text = "acoustic:";
    for (const Output output : circuit::Outputs) {
        const acoustic::AcousticWay& way = ways[output];
        text += std::string(output == Output::High ? " " : "; ") +
                std::string(circuit::NameOf(output)) + " ";
        // The name as typed may hold a line break, which would end a comment line of an FRD
        // file early and turn the rest into a data line.
        text += way.driver ? Printable(way.driverName) + " (" +
                                 std::string(acoustic::NameOf(way.driver->Phase())) + " phase)"
                           : std::string("flat driver");
        if (way.levelDb != 0) {
            text += ", level " + Fixed(way.levelDb, 2) + " dB";
        }
        if (way.delaySeconds != 0) {
            text += ", delay " + Significant(way.delaySeconds * 1e3, 6) + " ms";
        }
    }
    return text;
}

} // namespace crossover::design
