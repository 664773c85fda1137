// EvaluateSection for typical box texts, beside its floor: the cheapest way to do the same work,
// one from_chars of the frequency and five shortest to_chars of single values. And the exact
// seven-digit step of rendering on each 128-bit integer, beside the standard library's correctly
// rounded 7-significant-digit conversion of the same singles.

#include "calc/EvaluateSection.h"
#include "calc/SevenDigitDecimal.h"
#include "calc/Uint128.h"

#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

namespace {

std::atomic<long> allocations{0};

const std::array<std::string_view, 4> Texts = {"1000", "2.5e3", "abc", "1e-20"};

void EvaluateSection(benchmark::State& state) {
    const std::string_view text = Texts[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(text));
    const long before = allocations.load();
    for (auto _ : state) {
        auto result = crossover::calc::EvaluateSection(crossover::calc::SectionKind::Low, text);
        benchmark::DoNotOptimize(result);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void Floor(benchmark::State& state) {
    const std::string_view text = Texts[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(text));
    constexpr std::array<double, 5> Coefficients = {39.077, 10000, 33.564, 3.0734999999999997,
                                                    20000};
    for (auto _ : state) {
        double frequency = 0;
        std::from_chars(text.data(), text.data() + text.size(), frequency);
        std::array<std::array<char, 32>, 5> texts{};
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto value = static_cast<float>(Coefficients[i] / frequency);
            std::to_chars(texts[i].data(), texts[i].data() + texts[i].size(), value);
        }
        benchmark::DoNotOptimize(texts);
    }
}

// A box may hold any amount of text; evaluating it must stay linear in its length.
void EvaluateLongText(benchmark::State& state) {
    std::string text(static_cast<std::size_t>(state.range(0)) + 2, ' ');
    text.front() = '1';
    text.back() = '2';
    for (auto _ : state) {
        auto result = crossover::calc::EvaluateSection(crossover::calc::SectionKind::High, text);
        benchmark::DoNotOptimize(result);
    }
    state.SetComplexityN(state.range(0));
}

// Values of every row kind and magnitude that the window shows.
constexpr std::array<float, 8> Singles = {0.0015915F, 517660.0F, 1725533.375F, 0.13025667F,
                                          3.9077e21F, 1e-30F,    158066.67F,   3.0735e-9F};

template <typename Wide> void SevenDigits(benchmark::State& state) {
    for (auto _ : state) {
        for (const float value : Singles) {
            auto decimal = crossover::calc::ToSevenDigits<Wide>(value);
            benchmark::DoNotOptimize(decimal);
        }
    }
}

void SevenDigitsFloor(benchmark::State& state) {
    for (auto _ : state) {
        for (const float value : Singles) {
            std::array<char, 32> text{};
            std::to_chars(text.data(), text.data() + text.size(), value,
                          std::chars_format::scientific, 6);
            benchmark::DoNotOptimize(text);
        }
    }
}

BENCHMARK(EvaluateSection)->DenseRange(0, Texts.size() - 1);
BENCHMARK_TEMPLATE(SevenDigits, crossover::calc::PortableUint128);
#ifdef VIRIR_HAS_NATIVE_UINT128
BENCHMARK_TEMPLATE(SevenDigits, crossover::calc::NativeUint128);
#endif
BENCHMARK(SevenDigitsFloor);
BENCHMARK(EvaluateLongText)->RangeMultiplier(8)->Range(1 << 8, 1 << 20)->Complexity(benchmark::oN);
BENCHMARK(Floor)->DenseRange(0, Texts.size() - 1);

} // namespace

// Counts every allocation of the process. Kept out of line so that the compiler pairs the
// replaced operators with each other and not with the built-in ones.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

BENCHMARK_MAIN();
