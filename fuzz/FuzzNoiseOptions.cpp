// The noise command for any values of its options that a user types: the op-amp type's noise
// figures, the source's impedance, the input level and the rails. Either it refuses the command
// line with status 2 and one line, or every cell it writes is a number or "none": never nan or
// inf, and never bytes of memory (a cell's fixed text of 1e300 ran past its buffer).
//
// Input: the option values separated by line ends, in the order of Options; an option whose
// value is missing is left out.
//
// The circuit is the same for every input, and only the source's impedance changes what the
// analysis solves: most inputs run the noise command alone over the transfers kept for their
// source impedance (analysed afresh for an impedance not seen before), so that they cost the
// reading of the options and the rendering. One input in WholeProgramEvery, chosen by its bytes,
// runs the whole program instead, its analysis and its handling of refusals included.

#include "base/Printable.h"
#include "design/CommandLineRefusal.h"
#include "design/DesignOptions.h"
#include "design/NoiseCommand.h"
#include "design/RunDesign.h"
#include "design/UsageError.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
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

constexpr std::size_t WholeProgramEvery = 64;
constexpr std::size_t MostKeptTransfers = 64;

// The transfers of each source impedance met so far, for the one circuit of every input.
crossover::base::Checked<crossover::evaluation::NoiseTransfers>
Kept(const crossover::evaluation::DesignInputs& design,
     const crossover::evaluation::NoiseSettings& settings) {
    static std::map<std::pair<double, int>,
                    crossover::base::Checked<crossover::evaluation::NoiseTransfers>>
        kept;
    const std::pair key{settings.sourceOhms, settings.pointsPerDecade};
    if (const auto found = kept.find(key); found != kept.end()) {
        return found->second;
    }
    if (kept.size() >= MostKeptTransfers) {
        kept.clear();
    }
    return kept.emplace(key, crossover::evaluation::TransferNoise(design, settings)).first->second;
}

// The noise command alone, with its transfers kept: the status and what it wrote, as the whole
// program would give them.
int RunNoiseAlone(const std::vector<const char*>& argv, crossover::design::Console console) {
    using namespace crossover::design;
    CLI::App program("noise alone", ProgramName);
    program.require_subcommand(1);
    const Command noise = AddNoiseCommand(program, Kept);
    AddDesignFileOption(*noise.app, noise.stages());
    std::vector<std::string> words(argv.begin() + 1, argv.end());
    std::reverse(words.begin(), words.end());
    const auto complain = [&](const std::string& message) {
        console.err << ProgramName << ": " << crossover::base::Printable(message) << '\n';
        return 2;
    };
    try {
        program.parse(words);
    } catch (const CLI::ParseError& error) {
        return complain(DescribeRefusal(program, error, {argv.begin() + 1, argv.end()}));
    } catch (const RunError& error) {
        return complain(error.what());
    }
    try {
        noise.run(console);
    } catch (const UsageError& error) {
        return complain(error.what());
    } catch (const RunError& error) {
        return complain(error.what());
    } catch (const std::exception& error) { // as the whole program: no threads, no memory
        return complain(error.what());
    }
    return 0;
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
    const bool whole = std::hash<std::string_view>{}(input) % WholeProgramEvery == 0;
    const int status =
        whole ? crossover::design::RunDesign(static_cast<int>(argv.size()), argv.data(), {out, err})
              : RunNoiseAlone(argv, {out, err});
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
