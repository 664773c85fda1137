// A million-point sweep of response, written as CSV, a table and JSON, beside its floor: the
// rational form evaluated at the same points in the same batches, each point's nine numbers
// (frequency, level and phase of three outputs and the sum) written with std::to_chars to a
// buffer. Both write to a stream that discards what it is given. The whole command, run in
// process on the same million points as JSON, reports its peak resident memory.

#include "circuit/CrossoverTransfer.h"
#include "circuit/DesignFigures.h"
#include "design/RunDesign.h"
#include "design/SweepOutput.h"

#include <array>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cmath>
#include <ostream>
#include <streambuf>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace crossover;

// A million steps over four decades.
constexpr int PointsPerDecade = 250000;

// Counts what it is given and keeps none of it.
class Discard : public std::streambuf {
protected:
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    int_type overflow(int_type c) override { return c; }
};

const circuit::CrossoverRational& Crossover() {
    static const circuit::CrossoverRational crossover(
        circuit::NominalValues({3000, 300, 3000, 300}, circuit::ValuePrecision::Displayed),
        circuit::OpAmpModel::SinglePole);
    return crossover;
}

const design::Sweep TheSweep{{PointsPerDecade, 10, 100e3}, circuit::Polarities::AsWired()};
const int Points = TheSweep.Points();

template <void (*Write)(const circuit::CrossoverRational&, const design::Sweep&, std::ostream&)>
void SweepWriter(benchmark::State& state) {
    Discard discard;
    std::ostream out(&discard);
    for (auto _ : state) {
        Write(Crossover(), TheSweep, out);
    }
    state.SetItemsProcessed(state.iterations() * Points);
}

void FloorEvaluateAndWrite(benchmark::State& state) {
    Discard discard;
    std::ostream out(&discard);
    constexpr std::size_t Batch = 256;
    std::array<double, Batch> frequencies{};
    std::array<circuit::OutputResponse, Batch> responses{};
    std::array<char, Batch * 9 * 24> text{};
    for (auto _ : state) {
        for (int first = 0; first < Points; first += static_cast<int>(Batch)) {
            const auto n = static_cast<std::size_t>(std::min<int>(Batch, Points - first));
            for (std::size_t i = 0; i < n; ++i) {
                frequencies[i] = TheSweep.FrequencyOf(first + static_cast<int>(i));
            }
            Crossover().AtEach(std::span<const double>(frequencies.data(), n), responses);
            char* end = text.data();
            const auto write = [&](double v) {
                end =
                    std::to_chars(end, text.data() + text.size(), v, std::chars_format::general, 10)
                        .ptr;
                *end++ = ',';
            };
            for (std::size_t i = 0; i < n; ++i) {
                write(frequencies[i]);
                const auto& r = responses[i];
                for (const circuit::Complex value :
                     {r.outputs[0], r.outputs[1], r.outputs[2],
                      circuit::SumOf(r, circuit::Polarities::AsWired())}) {
                    write(circuit::LevelDb(value));
                    write(circuit::PhaseDegrees(value));
                }
                end[-1] = '\n';
            }
            out.write(text.data(), end - text.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * Points);
}

void WholeCommandJson(benchmark::State& state) {
    Discard discard;
    std::ostream out(&discard), err(&discard);
    // A million points: the densest sweep the command takes over a hundred decades.
    const char* argv[] = {"virir-design",
                          "response",
                          "--high",
                          "3k",
                          "--mid-high",
                          "300",
                          "--mid-low",
                          "3k",
                          "--low",
                          "300",
                          "--sweep",
                          "--from",
                          "1",
                          "--to",
                          "1e100",
                          "--points-per-decade",
                          "10000",
                          "--format",
                          "json"};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            design::RunDesign(static_cast<int>(std::size(argv)), argv, {out, err}));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024;
    state.SetItemsProcessed(state.iterations() * Points);
}

// The whole command first, so that its peak is not another benchmark's.
BENCHMARK(WholeCommandJson)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FloorEvaluateAndWrite)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(SweepWriter, design::WriteSweepCsv)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(SweepWriter, design::WriteSweepTable)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(SweepWriter, design::WriteSweepJson)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
