// The noise command for any values of its options that a user types: the op-amp type's noise
// figures, the source's impedance, the input level and the rails. Either it refuses the command
// line with status 2 and one line, or every cell it writes is a number or "none": never nan or
// inf, and never bytes of memory (a cell's fixed text of 1e300 ran past its buffer).
//
// Input: the option values separated by line ends, in the order of Options; an option whose
// value is missing is left out.

#include "design/RunDesign.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

constexpr std::array<const char*, 7> Options{
    "--en",          "--in",    "--flicker-corner", "--source-impedance",
    "--input-level", "--rails", "--format"};

bool OnlyNumbersAndWords(const std::string& text) {
    for (const char* word : {"nan", "inf", "NaN", "Inf"}) {
        if (text.find(word) != std::string::npos) {
            return false;
        }
    }
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == '\n' || (byte >= 0x20 && byte != 0x7f);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    std::vector<std::string> words{
        "virir-design", "noise", "--high", "3000", "--mid-high",          "300",
        "--mid-low",    "3000",  "--low",  "300",  "--points-per-decade", "1"};
    std::size_t start = 0;
    for (std::size_t o = 0; o < Options.size() && start <= input.size(); ++o) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        if (end > start) {
            words.emplace_back(Options[o]);
            words.emplace_back(input.substr(start, end - start));
        }
        start = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    std::ostringstream out, err;
    const int status =
        crossover::design::RunDesign(static_cast<int>(argv.size()), argv.data(), {out, err});
    const std::string error = err.str();
    if (status == 2) {
        Require(out.str().empty());
        Require(error.starts_with("virir-design: "));
        Require(error.find('\n') == error.size() - 1);
        return 0;
    }
    Require(status == 0);
    Require(OnlyNumbersAndWords(out.str()));
    Require(OnlyNumbersAndWords(error));
    return 0;
}
