// The program beside the independent simulators on the same decks, as whole processes: the
// sweep of response against ngspice's and gnucap's .ac of the deck that spice writes for the
// same grid, and noise against ngspice's .ac and .noise of the deck that spice --noise writes.
// Each process writes its text to /dev/null. The simulators are the floors here in the sense of
// peers: what the same answer costs elsewhere. Benchmarks of a simulator that the build did not
// find are left out. And values and plot --tolerance against their own floors as processes.
//  - SweepResponse: response --sweep, 10 Hz to 100 kHz at 10,000 points a decade (40,001 points),
//    against SweepNgspice and SweepGnucap on that deck.
//  - NoiseCommand: noise at 10,000 points a decade, 20 Hz to 20 kHz (30,001 points), every
//    output and the sum, against NoiseNgspice, one output's .noise and the .ac of the same deck.

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// values as a whole process, against a program that writes the same bytes with one fwrite (the
// build makes it from values' own output): what the start costs. Goal: at most 1.2x. Each
// process is started directly, its output to /dev/null, and waited for: no shell between.
void Spawn(benchmark::State& state, std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError(("failed: " + words[0]).c_str());
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

void ValuesCommand(benchmark::State& state) {
    Spawn(state, {VIRIR_DESIGN_PROGRAM, "values", "--high", "3k", "--mid-high", "300", "--mid-low",
                  "3k", "--low", "300"});
}
BENCHMARK(ValuesCommand)->Unit(benchmark::kMicrosecond)->UseRealTime();

void FloorWriteSameBytes(benchmark::State& state) {
    Spawn(state, {VALUES_BYTES_FLOOR});
}
BENCHMARK(FloorWriteSameBytes)->Unit(benchmark::kMicrosecond)->UseRealTime();

// plot --tolerance of a million runs against tolerance of as many, whole processes: the band
// spreads every point of the plot's 401 where tolerance finds five figures, for the ideal and
// the fitted values. Goal: at most 3x.
void PlotBandMillionRuns(benchmark::State& state) {
    Run(state, Quoted(VIRIR_DESIGN_PROGRAM) + " plot" + Design + " --tolerance --runs 1000000 -o " +
                   Quoted(Scratch() / "band.svg"));
}
BENCHMARK(PlotBandMillionRuns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void ToleranceMillionRuns(benchmark::State& state) {
    Run(state, Quoted(VIRIR_DESIGN_PROGRAM) + " tolerance" + Design + " --runs 1000000");
}
BENCHMARK(ToleranceMillionRuns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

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
