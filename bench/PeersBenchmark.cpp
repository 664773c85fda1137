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

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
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
struct Process {
    explicit Process(std::vector<std::string> words)
        : words_(std::move(words)) {
        for (std::string& word : words_) {
            argv_.push_back(word.data());
        }
        argv_.push_back(nullptr);
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
    }
    ~Process() { posix_spawn_file_actions_destroy(&actions_); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // One run's wall time, from its start to its end, and the processor time it used, its own
    // and the system's for it; nothing when it failed.
    struct Times {
        double wallSeconds;
        double processorSeconds;
    };
    std::optional<Times> Run() {
        const auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        int status = 0;
        rusage usage{};
        if (posix_spawn(&child, argv_[0], &actions_, nullptr, argv_.data(), environ) != 0 ||
            wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            return std::nullopt;
        }
        const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
        return Times{
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            seconds(usage.ru_utime) + seconds(usage.ru_stime)};
    }
    const std::string& name() const { return words_.front(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> argv_;
    posix_spawn_file_actions_t actions_{};
};

const std::vector<std::string> ValuesWords = {
    VIRIR_DESIGN_PROGRAM, "values", "--high", "3k", "--mid-high", "300",
    "--mid-low",          "3k",     "--low",  "300"};

// values and a floor in pairs: each iteration starts both, one after the other, the one that
// goes first alternating, so that both meet the same load of a shared machine. The time is
// values'; the counter ratio, the median over the iterations of values' wall time over the
// floor's in the same iteration, is the figure against the floor. Under a heavy load each start
// also waits for a processor, which brings that ratio nearer 1: processor_ratio, the same median
// of the processor times the two used, says what the load leaves out.
double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void ValuesInPairs(benchmark::State& state, const char* floorProgram) {
    Process values(ValuesWords);
    Process floor({floorProgram});
    std::vector<double> ratios, processorRatios;
    bool valuesFirst = true;
    for (auto _ : state) {
        const std::optional<Process::Times> first = (valuesFirst ? values : floor).Run();
        const std::optional<Process::Times> second = (valuesFirst ? floor : values).Run();
        if (!first || !second) {
            state.SkipWithError(("failed: " + (first ? floor : values).name()).c_str());
            return;
        }
        const Process::Times& valuesTimes = valuesFirst ? *first : *second;
        const Process::Times& floorTimes = valuesFirst ? *second : *first;
        state.SetIterationTime(valuesTimes.wallSeconds);
        ratios.push_back(valuesTimes.wallSeconds / floorTimes.wallSeconds);
        if (floorTimes.processorSeconds > 0) {
            processorRatios.push_back(valuesTimes.processorSeconds / floorTimes.processorSeconds);
        }
        valuesFirst = !valuesFirst;
    }
    state.counters["ratio"] = Median(ratios);
    if (!processorRatios.empty()) {
        state.counters["processor_ratio"] = Median(processorRatios);
    }
}

// Against the program that writes the same bytes with fwrite, which needs the C library alone.
void ValuesCommand(benchmark::State& state) {
    ValuesInPairs(state, VALUES_BYTES_FLOOR);
}
BENCHMARK(ValuesCommand)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(400);

// Against the program that writes them through std::cout: the C++ runtime loaded, bound and its
// streams set up, as in every C++ program that prints through them, ours among them.
void ValuesCommandAgainstStreams(benchmark::State& state) {
    ValuesInPairs(state, VALUES_BYTES_STREAM_FLOOR);
}
BENCHMARK(ValuesCommandAgainstStreams)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(400);

// The floors alone, for their own times.
void RunAlone(benchmark::State& state, const char* program) {
    Process floor({program});
    for (auto _ : state) {
        if (!floor.Run()) {
            state.SkipWithError(("failed: " + floor.name()).c_str());
            return;
        }
    }
}

void FloorWriteSameBytes(benchmark::State& state) {
    RunAlone(state, VALUES_BYTES_FLOOR);
}
BENCHMARK(FloorWriteSameBytes)->Unit(benchmark::kMicrosecond)->UseRealTime();

void FloorStreamSameBytes(benchmark::State& state) {
    RunAlone(state, VALUES_BYTES_STREAM_FLOOR);
}
BENCHMARK(FloorStreamSameBytes)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
