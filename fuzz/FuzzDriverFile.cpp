// Any text must be read as a driver file without a crash, a hang or undefined behaviour. What it
// reads must obey the file's rules (numbers within the file's bounds, frequencies that rise
// strictly in their logarithm, a phase on every point or none), read back to the same points
// when written out again, and give a response with a finite level and phase at any frequency,
// with either phase. A refusal is one line that names its line.

#include "acoustic/DriverFile.h"
#include "acoustic/DriverResponse.h"

#include <algorithm>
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
        Require(data.frequencies[i] >= LowestDriverHz && data.frequencies[i] <= HighestDriverHz);
        Require(i == 0 || std::log(data.frequencies[i]) > std::log(data.frequencies[i - 1]));
        Require(std::abs(data.levelsDb[i]) <= MostDriverLevelDb);
        Require(data.phasesDeg.empty() || std::abs(data.phasesDeg[i]) <= MostDriverPhaseDeg);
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
    // Every file the reader takes, however wide its span, steep its slopes or close its points.
    for (const PhaseSource phase : {PhaseSource::Measured, PhaseSource::Minimum}) {
        const DriverResponse response(*data, phase);
        for (const double f :
             {LowestDriverHz, 1e-2, data->frequencies.front(), 1000.0,
              std::min(data->frequencies.back() * 1.5, HighestDriverHz), 1e6, HighestDriverHz}) {
            const auto value = response.LevelAndPhaseAt(f);
            Require(std::isfinite(value.levelDb) && std::isfinite(value.phaseDeg));
        }
    }
    return 0;
}
