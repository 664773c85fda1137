// The acoustic layer beside its floors.
//  - ReadDriverText: a driver file of 100,000 points (frequency, level, phase) read by the
//    project's reader, against FloorFromChars, std::from_chars over the same 300,000 numbers with
//    nothing else done between them. Goal: at most 2x.
//  - AcousticSweep: 1,000 points of the rational evaluator with three drivers read from files,
//    each way's factor (driver, trim and delay) found once for the grid, multiplied in and summed,
//    against FloorElectricalSweepAndMultiplies, the same electrical sweep plus one complex
//    multiply per point and way. Goal: at most 1.5x. AcousticSweepWithFactors finds the factors
//    afresh in every sweep, as a single response --sweep does.
//  - SpinoramaCurves: every curve off axis of three ways with polar sets, 70 directions and 500
//    frequencies, each way's factor toward each direction found once for the grid, against
//    FloorSpinoramaSums, the same electrical sweep and the 70 x 500 complex sums of three
//    products with their squared magnitudes. Goal: at most 2x. SpinoramaWithFactors finds the
//    factors (the polar sets interpolated at each driver's angle) afresh, as response --cta2034
//    does once.
//  - ToleranceRunsWithDrivers: tolerance with three drivers, per run, against the electrical
//    tolerance's run. Goal: at most 2x.
//  - MinimumPhaseOfAPolarFile: the minimum phase of one file of a polar set as a driver's
//    response derives it (10 Hz to 40 kHz at 1/48 octave and three octaves of tails at 1/24
//    either side: 721 points, 1,729 on the grid), against FloorMinimumPhaseFfts, the forward and
//    inverse real FFTs of 4,096 points that the correlation on that grid takes.

#include "acoustic/AcousticSum.h"
#include "acoustic/MinimumPhase.h"
#include "acoustic/Spinorama.h"
#include "circuit/CrossoverTransfer.h"
#include "parts/ToleranceAnalysis.h"

#include <benchmark/benchmark.h>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <unsupported/Eigen/FFT>
#include <vector>

namespace {

using namespace crossover;

constexpr int FilePoints = 100000;
constexpr int SweepPoints = 1000;

// A driver-like file: a smooth level and phase at log-spaced frequencies, 10 Hz to 40 kHz.
std::string DriverText(int points, double centre) {
    std::string text = "* Freq(Hz) SPL(dB) Phase(degrees)\n";
    char line[96];
    for (int i = 0; i < points; ++i) {
        const double f = 10 * std::pow(4000.0, i / double(points - 1));
        const double x = std::log10(f / centre);
        std::snprintf(line, sizeof line, "%.8g %.4f %.4f\n", f, 88 - 6 * x * x, -90 * std::tanh(x));
        text += line;
    }
    return text;
}

const std::string& FileText() {
    static const std::string text = DriverText(FilePoints, 1000);
    return text;
}

void ReadDriverText(benchmark::State& state) {
    for (auto _ : state) {
        auto data = acoustic::ReadDriverText(FileText());
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(FileText().size()));
}

// The floor: the numbers of the data lines parsed one after another, one separator skipped
// between them; the header line skipped once.
void FloorFromChars(benchmark::State& state) {
    const std::string& text = FileText();
    const char* start = text.data() + text.find('\n') + 1;
    const char* end = text.data() + text.size();
    for (auto _ : state) {
        double sum = 0;
        for (const char* p = start; p < end;) {
            double value = 0;
            p = std::from_chars(p, end, value).ptr + 1;
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

std::vector<double> SweepFrequencies() {
    std::vector<double> f(SweepPoints);
    for (int i = 0; i < SweepPoints; ++i) {
        f[static_cast<std::size_t>(i)] = 10 * std::pow(1e4, i / double(SweepPoints - 1));
    }
    return f;
}

struct Sweep {
    circuit::CrossoverRational crossover{
        circuit::NominalValues({3000, 300, 3000, 300}, circuit::ValuePrecision::Displayed),
        circuit::OpAmpModel::SinglePole};
    std::vector<double> frequencies = SweepFrequencies();
    std::vector<circuit::OutputResponse> electrical =
        std::vector<circuit::OutputResponse>(SweepPoints);
    acoustic::AcousticWays ways;

    Sweep() {
        const std::array<double, 3> centres{8000, 1000, 100};
        for (std::size_t w = 0; w < 3; ++w) {
            const auto data = acoustic::ReadDriverText(DriverText(289, centres[w]));
            ways.of[w].driver.emplace(*data, acoustic::PhaseSource::Measured);
            ways.of[w].levelDb = -1.5;
            ways.of[w].delaySeconds = acoustic::DelayOfOffset(25e-3);
        }
    }
};

// A circuit's acoustic sweep at a grid whose drivers' factors are known: what a tolerance run or
// an optimiser's step costs.
void AcousticSweep(benchmark::State& state) {
    Sweep s;
    const acoustic::AcousticFactors factors(s.ways, s.frequencies);
    std::vector<acoustic::AcousticPoint> points(SweepPoints);
    for (auto _ : state) {
        s.crossover.AtEach(s.frequencies, s.electrical);
        acoustic::CombineEach(s.electrical, factors, circuit::Polarities::AsWired(), points);
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SweepPoints);
}

// The same with the factors found afresh, as one response --sweep does once.
void AcousticSweepWithFactors(benchmark::State& state) {
    Sweep s;
    std::vector<acoustic::AcousticPoint> points(SweepPoints);
    for (auto _ : state) {
        s.crossover.AtEach(s.frequencies, s.electrical);
        const acoustic::AcousticFactors factors(s.ways, s.frequencies);
        acoustic::CombineEach(s.electrical, factors, circuit::Polarities::AsWired(), points);
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SweepPoints);
}

void FloorElectricalSweepAndMultiplies(benchmark::State& state) {
    Sweep s;
    std::vector<std::array<acoustic::Complex, 3>> factors(SweepPoints);
    for (std::size_t i = 0; i < factors.size(); ++i) {
        factors[i] = {acoustic::Complex(0.9, 0.1), acoustic::Complex(0.8, -0.2),
                      acoustic::Complex(1.1, 0.05)};
    }
    std::vector<circuit::OutputResponse> products(SweepPoints);
    for (auto _ : state) {
        s.crossover.AtEach(s.frequencies, s.electrical);
        for (std::size_t i = 0; i < products.size(); ++i) {
            for (std::size_t w = 0; w < 3; ++w) {
                products[i].outputs[w] = s.electrical[i].outputs[w] * factors[i][w];
            }
        }
        benchmark::DoNotOptimize(products.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SweepPoints);
}

constexpr int SpinPoints = 500;

// Three ways with polar sets: each angle's file the way's smooth curve, lower off axis, with the
// drivers placed apart on the baffle.
struct SpinSweep {
    circuit::CrossoverRational crossover{
        circuit::NominalValues({3000, 300, 3000, 300}, circuit::ValuePrecision::Displayed),
        circuit::OpAmpModel::SinglePole};
    std::vector<double> frequencies;
    std::vector<circuit::OutputResponse> electrical =
        std::vector<circuit::OutputResponse>(SpinPoints);
    acoustic::AcousticWays ways;

    SpinSweep() {
        for (int i = 0; i < SpinPoints; ++i) {
            frequencies.push_back(20 * std::pow(1e3, i / double(SpinPoints - 1)));
        }
        const std::array<double, 3> centres{8000, 1000, 100};
        const std::array<double, 3> heights{0.12, 0, -0.18};
        for (std::size_t w = 0; w < 3; ++w) {
            const auto data = acoustic::ReadDriverText(DriverText(289, centres[w]));
            acoustic::PolarSetData set;
            for (const acoustic::Plane plane : acoustic::Planes) {
                for (int k = -17; k <= 18; ++k) {
                    acoustic::PolarMeasurement m{k * 10.0, *data, "synthetic"};
                    for (double& level : m.data.levelsDb) {
                        level -= std::abs(k) * (1.0 + static_cast<double>(w));
                    }
                    set.planes[static_cast<std::size_t>(plane)].push_back(std::move(m));
                }
            }
            ways.of[w].polar =
                std::make_shared<acoustic::PolarResponse>(set, acoustic::PhaseSource::Measured);
            ways.of[w].driver = ways.of[w].polar->OnAxis();
            ways.of[w].placement.positionMetres = {0, heights[w], 0};
        }
    }
};

void SpinoramaCurves(benchmark::State& state) {
    SpinSweep s;
    const acoustic::DirectionalFactors factors(s.ways, s.frequencies);
    for (auto _ : state) {
        s.crossover.AtEach(s.frequencies, s.electrical);
        const acoustic::Spinorama spin =
            acoustic::SpinoramaOf(s.electrical, factors, circuit::Polarities::AsWired(),
                                  acoustic::EarlyReflectionsRule::Pooled);
        benchmark::DoNotOptimize(spin.levelsDb[0].data());
    }
    state.SetItemsProcessed(state.iterations() * SpinPoints);
}

void SpinoramaWithFactors(benchmark::State& state) {
    SpinSweep s;
    for (auto _ : state) {
        s.crossover.AtEach(s.frequencies, s.electrical);
        const acoustic::DirectionalFactors factors(s.ways, s.frequencies);
        const acoustic::Spinorama spin =
            acoustic::SpinoramaOf(s.electrical, factors, circuit::Polarities::AsWired(),
                                  acoustic::EarlyReflectionsRule::Pooled);
        benchmark::DoNotOptimize(spin.levelsDb[0].data());
    }
    state.SetItemsProcessed(state.iterations() * SpinPoints);
}

// The floor: the electrical sweep and, for each direction and point, the sum of the three ways'
// products and its squared magnitude, nothing else.
void FloorSpinoramaSums(benchmark::State& state) {
    SpinSweep s;
    std::vector<std::array<acoustic::Complex, 3>> factors(acoustic::DirectionCount * SpinPoints);
    for (std::size_t i = 0; i < factors.size(); ++i) {
        const double x = 1e-3 * static_cast<double>(i % 997);
        factors[i] = {acoustic::Complex(0.9, x), acoustic::Complex(0.8, -x),
                      acoustic::Complex(1.1, 0.5 * x)};
    }
    std::vector<double> squares(factors.size());
    for (auto _ : state) {
        s.crossover.AtEach(s.frequencies, s.electrical);
        for (std::size_t d = 0; d < acoustic::DirectionCount; ++d) {
            for (std::size_t i = 0; i < SpinPoints; ++i) {
                const auto& f = factors[d * SpinPoints + i];
                const auto& e = s.electrical[i].outputs;
                squares[d * SpinPoints + i] = std::norm(e[0] * f[0] + e[1] * f[1] + e[2] * f[2]);
            }
        }
        benchmark::DoNotOptimize(squares.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SpinPoints);
}

// tolerance with three drivers against the electrical tolerance, per run on one thread: each run
// draws its values, builds its rational functions and measures its figures, the acoustic ones
// (each way's -3 dB points and the sum over the band) through a plan made once, the electrical
// ones (the corners and the sum's deviation) as the electrical tolerance does. The electrical
// run is the floor: the acoustic one evaluates the same kind of circuit at about twice as many
// points. Goal: at most 2x.
constexpr std::size_t ToleranceRuns = 1000;
const circuit::SectionFrequencies ToleranceCorners{3000, 300, 3000, 300};

void ToleranceRunsWithDrivers(benchmark::State& state) {
    Sweep s;
    const auto values =
        circuit::NominalValues(ToleranceCorners, circuit::ValuePrecision::Displayed);
    const parts::MonteCarloSettings options{.runs = ToleranceRuns, .threads = 1};
    const acoustic::AcousticFigurePlan plan(s.ways, circuit::Polarities::AsWired(),
                                            ToleranceCorners, {});
    for (auto _ : state) {
        double sink = 0;
        for (std::size_t run = 0; run < ToleranceRuns; ++run) {
            const circuit::CrossoverRational crossover(parts::VariedValues(values, options, run),
                                                       options.model);
            sink += plan.Of(crossover).sum.meanDb;
        }
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * ToleranceRuns);
}

void FloorElectricalToleranceRuns(benchmark::State& state) {
    const auto values =
        circuit::NominalValues(ToleranceCorners, circuit::ValuePrecision::Displayed);
    const parts::MonteCarloSettings options{.runs = ToleranceRuns, .threads = 1};
    for (auto _ : state) {
        double sink = 0;
        for (std::size_t run = 0; run < ToleranceRuns; ++run) {
            const circuit::CrossoverRational crossover(parts::VariedValues(values, options, run),
                                                       options.model);
            sink += parts::MeasureCrossover(crossover, ToleranceCorners)[0];
        }
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * ToleranceRuns);
}

BENCHMARK(ToleranceRunsWithDrivers)->Unit(benchmark::kMillisecond);
BENCHMARK(FloorElectricalToleranceRuns)->Unit(benchmark::kMillisecond);
// A polar file's points as a driver's response hands them to the minimum phase: a tweeter-like
// second-order high-pass at 900 Hz with a gentle fall above 10 kHz.
struct PolarFileLevels {
    PolarFileLevels() {
        const auto level = [](double f) {
            const double x = f / 900;
            return 90 + 10 * std::log10(std::pow(x, 4) / (1 + std::pow(x, 4))) -
                   10 * std::log10(1 + f / 10e3);
        };
        for (int k = -3 * 24; k < 0; ++k) {
            frequencies.push_back(10 * std::exp2(k / 24.0));
        }
        for (int k = 0; k <= 574; ++k) {
            frequencies.push_back(10 * std::exp2(k / 48.0));
        }
        frequencies.push_back(40e3);
        for (int k = 1; k <= 3 * 24; ++k) {
            frequencies.push_back(40e3 * std::exp2(k / 24.0));
        }
        for (const double f : frequencies) {
            levels.push_back(level(f));
        }
    }
    std::vector<double> frequencies, levels;
};

void MinimumPhaseOfAPolarFile(benchmark::State& state) {
    const PolarFileLevels file;
    for (auto _ : state) {
        std::vector<double> phase = acoustic::MinimumPhaseDegrees(file.frequencies, file.levels);
        benchmark::DoNotOptimize(phase.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// The floor: the FFTs of the correlation alone, forward and back, on the grid's padded size.
void FloorMinimumPhaseFfts(benchmark::State& state) {
    Eigen::FFT<double> fft;
    std::vector<double> in(4096, 0.0), out;
    for (std::size_t k = 0; k < 1729; ++k) {
        in[k] = std::sin(0.01 * static_cast<double>(k));
    }
    std::vector<std::complex<double>> spectrum;
    for (auto _ : state) {
        fft.fwd(spectrum, in);
        fft.inv(out, spectrum);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(ReadDriverText)->Unit(benchmark::kMillisecond);
BENCHMARK(FloorFromChars)->Unit(benchmark::kMillisecond);
BENCHMARK(AcousticSweep)->Unit(benchmark::kMicrosecond);
BENCHMARK(AcousticSweepWithFactors)->Unit(benchmark::kMicrosecond);
BENCHMARK(FloorElectricalSweepAndMultiplies)->Unit(benchmark::kMicrosecond);
BENCHMARK(SpinoramaCurves)->Unit(benchmark::kMicrosecond);
BENCHMARK(SpinoramaWithFactors)->Unit(benchmark::kMicrosecond);
BENCHMARK(FloorSpinoramaSums)->Unit(benchmark::kMicrosecond);
BENCHMARK(MinimumPhaseOfAPolarFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(FloorMinimumPhaseFfts)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
