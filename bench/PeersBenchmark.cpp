// The program beside the independent simulators on the same decks, as whole processes: the
// sweep of response against ngspice's and gnucap's .ac of the deck that spice writes for the
// same grid, and noise against ngspice's .ac and .noise of the deck that spice --noise writes.
// Each process writes its text to /dev/null. The simulators are the floors here in the sense of
// peers: what the same answer costs elsewhere. Benchmarks of a simulator that the build did not
// find are left out.
//  - SweepResponse: response --sweep, 10 Hz to 100 kHz at 10,000 points a decade (40,001 points),
//    against SweepNgspice and SweepGnucap on that deck.
//  - NoiseCommand: noise at 10,000 points a decade, 20 Hz to 20 kHz (30,001 points), every
//    output and the sum, against NoiseNgspice, one output's .noise and the .ac of the same deck.

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string Design = " --high 3k --mid-high 300 --mid-low 3k --low 300";
const std::string SweepGrid = " --from 10 --to 100k --points-per-decade 10000";
const std::string NoiseGrid = " --points-per-decade 10000";

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// A folder of this process's own for the decks, removed at exit.
const fs::path& Scratch() {
    static const struct Folder {
        fs::path path = fs::temp_directory_path() / ("virir-peers-" + std::to_string(::getpid()));
        Folder() { fs::create_directories(path); }
        ~Folder() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

// The deck that spice writes for the options, once.
fs::path Deck(const std::string& name, const std::string& options) {
    const fs::path deck = Scratch() / name;
    if (!fs::exists(deck)) {
        const std::string line =
            Quoted(VIRIR_DESIGN_PROGRAM) + " spice" + Design + options + " -o " + Quoted(deck);
        if (std::system(line.c_str()) != 0) {
            return {};
        }
    }
    return deck;
}

void Run(benchmark::State& state, const std::string& line) {
    const std::string quiet = line + " > /dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(quiet.c_str()) != 0) {
            state.SkipWithError(("failed: " + line).c_str());
            return;
        }
    }
}

void SweepResponse(benchmark::State& state) {
    Run(state,
        Quoted(VIRIR_DESIGN_PROGRAM) + " response" + Design + SweepGrid + " --sweep --format csv");
}
BENCHMARK(SweepResponse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void NoiseCommand(benchmark::State& state) {
    Run(state, Quoted(VIRIR_DESIGN_PROGRAM) + " noise" + Design + NoiseGrid + " --format csv");
}
BENCHMARK(NoiseCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

#if defined(NGSPICE_PROGRAM)
void SweepNgspice(benchmark::State& state) {
    const fs::path deck = Deck("sweep.cir", SweepGrid);
    Run(state, std::string(NGSPICE_PROGRAM) + " -b " + Quoted(deck));
}
BENCHMARK(SweepNgspice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void NoiseNgspice(benchmark::State& state) {
    const fs::path deck = Deck("noise.cir", " --from 20 --to 20k" + NoiseGrid + " --noise mid");
    Run(state, std::string(NGSPICE_PROGRAM) + " -b " + Quoted(deck));
}
BENCHMARK(NoiseNgspice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#endif

#if defined(GNUCAP_PROGRAM)
void SweepGnucap(benchmark::State& state) {
    const fs::path deck = Deck("sweep.cir", SweepGrid);
    Run(state, std::string(GNUCAP_PROGRAM) + " -b " + Quoted(deck));
}
BENCHMARK(SweepGnucap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#endif

} // namespace

BENCHMARK_MAIN();
