// Any text must be read as a driver file without a crash, a hang or undefined behaviour. What it
// reads must obey the file's rules (finite numbers, frequencies above 0 that rise strictly, a
// phase on every point or none), read back to the same points when written out again, and give
// a response with a finite level and phase at any frequency, with either phase. A refusal is one
// line that names its line.

#include "acoustic/DriverResponse.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

using namespace crossover::acoustic;

void CheckRules(const DriverData& data) {
    Require(!data.frequencies.empty());
    Require(data.levelsDb.size() == data.frequencies.size());
    Require(data.phasesDeg.empty() || data.phasesDeg.size() == data.frequencies.size());
    for (std::size_t i = 0; i < data.frequencies.size(); ++i) {
        Require(std::isfinite(data.frequencies[i]) && data.frequencies[i] > 0);
        Require(i == 0 || data.frequencies[i] > data.frequencies[i - 1]);
        Require(std::isfinite(data.levelsDb[i]));
        Require(data.phasesDeg.empty() || std::isfinite(data.phasesDeg[i]));
    }
}

void CheckRoundTrip(const DriverData& data) {
    std::string text = "* written again\n";
    char line[128];
    for (std::size_t i = 0; i < data.frequencies.size(); ++i) {
        if (data.HasPhase()) {
            std::snprintf(line, sizeof line, "%.17g\t%.17g\t%.17g\n", data.frequencies[i],
                          data.levelsDb[i], data.phasesDeg[i]);
        } else {
            std::snprintf(line, sizeof line, "%.17g %.17g\n", data.frequencies[i],
                          data.levelsDb[i]);
        }
        text += line;
    }
    const auto again = ReadDriverText(text);
    Require(again.ok());
    Require(again->frequencies == data.frequencies && again->levelsDb == data.levelsDb &&
            again->phasesDeg == data.phasesDeg);
}

// Levels and frequencies of a size that measurements have: their response is finite.
bool Ordinary(const DriverData& data) {
    for (std::size_t i = 0; i < data.frequencies.size(); ++i) {
        if (std::abs(data.levelsDb[i]) > 200 || data.frequencies[i] < 1e-3 ||
            data.frequencies[i] > 1e7 ||
            (i > 0 && data.frequencies[i] < data.frequencies[i - 1] * (1 + 1e-6)) ||
            (data.HasPhase() && std::abs(data.phasesDeg[i]) > 1e6)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const auto data = ReadDriverText(text);
    if (!data) {
        Require(data.error().starts_with("line "));
        Require(data.error().find('\n') == std::string::npos);
        return 0;
    }
    CheckRules(*data);
    CheckRoundTrip(*data);
    if (Ordinary(*data)) {
        for (const PhaseSource phase : {PhaseSource::Measured, PhaseSource::Minimum}) {
            const DriverResponse response(*data, phase);
            for (const double f :
                 {1e-2, data->frequencies.front(), 1000.0, data->frequencies.back() * 1.5, 1e6}) {
                const auto value = response.LevelAndPhaseAt(f);
                Require(std::isfinite(value.levelDb) && std::isfinite(value.phaseDeg));
            }
        }
    }
    return 0;
}
