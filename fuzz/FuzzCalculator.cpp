// Any box text must evaluate without a crash, a hang or undefined behaviour, and every label
// must get a text that the value it shows explains.

#include "calc/Calculator.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckSection(crossover::SectionKind kind, std::string_view text, double frequency) {
    const crossover::CrossoverSection& section = crossover::SectionOf(kind);
    const crossover::SectionResult result = crossover::EvaluateSection(kind, text);
    for (std::size_t i = 0; i < crossover::RowsPerSection; ++i) {
        const auto& [value, shown] = result[i];
        Require(!std::isnan(value) && value >= 0);
        Require(shown == crossover::FormatWithPattern(value, section.rows[i].pattern));
        Require(frequency > 0 || value == 0);
        Require((shown == "overflow") == std::isinf(value));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double frequency = crossover::ReadFrequency(text);
    Require(!std::isnan(frequency));
    for (const crossover::CrossoverSection& section : crossover::SectionTable()) {
        CheckSection(section.kind, text, frequency);
    }
    // Any single through any pattern, as a second use of the same bytes.
    if (size >= sizeof(float)) {
        float value = 0;
        std::memcpy(&value, data, sizeof value);
        const std::string shown = crossover::FormatWithPattern(value, text.substr(sizeof value));
        Require(!shown.empty());
    }
    return 0;
}
