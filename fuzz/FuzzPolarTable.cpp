// Any text must be read as a measurement system's table of one plane without a crash, a hang or
// undefined behaviour. What it reads obeys a polar set's rules: each curve an angle in
// (-180, 180] with finite levels at the same frequencies, above 0 and rising strictly. A refusal
// is one line that names its line.

#include "acoustic/PolarSet.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const auto table = crossover::acoustic::ReadPolarTableText(text, "table");
    if (!table) {
        Require(table.error().starts_with("line "));
        Require(table.error().find('\n') == std::string::npos);
        return 0;
    }
    Require(!table->empty());
    const auto& first = table->front().data.frequencies;
    for (const auto& m : *table) {
        Require(std::isfinite(m.angleDeg) && m.angleDeg > -180 && m.angleDeg <= 180);
        Require(m.data.frequencies == first);
        Require(m.data.levelsDb.size() == first.size());
        for (std::size_t i = 0; i < first.size(); ++i) {
            Require(std::isfinite(first[i]) && first[i] > 0);
            Require(i == 0 || first[i] > first[i - 1]);
            Require(std::isfinite(m.data.levelsDb[i]));
        }
    }
    return 0;
}
