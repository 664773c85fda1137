// Any text must be read as a design file without a crash, a hang or undefined behaviour. A
// design it reads must write out as a text that reads back to the same design; a refusal is one
// short line that names the file. Numbers beyond a double, keys given twice, unknown keys and
// versions of any size are among what it meets.

#include "designfile/DesignFile.h"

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
    using namespace crossover::designfile;
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const auto design = ParseDesign(text, "f");
    if (!design) {
        Require(design.error().starts_with("f: "));
        Require(design.error().find('\n') == std::string::npos);
        // The file's name, the fault, and quoted fields of a bounded length.
        Require(design.error().size() < 400);
        return 0;
    }
    const auto again = ParseDesign(DesignText(*design), "again");
    Require(again.ok());
    Require(*again == *design);
    return 0;
}
