#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <string_view>

namespace crossover::circuit {

using Complex = std::complex<double>;

// The three outputs of the crossover, each to one driver.
enum class Output { High, Mid, Low };

inline constexpr std::size_t OutputCount = 3;
inline constexpr std::array<Output, OutputCount> Outputs{Output::High, Output::Mid, Output::Low};

constexpr std::string_view NameOf(Output output) {
    constexpr std::array<std::string_view, OutputCount> names{"high", "mid", "low"};
    return names[static_cast<std::size_t>(output)];
}

// The voltages of HIGH_OUT, MID_OUT and LOW_OUT at one frequency, each relative to IN.
struct OutputResponse {
    std::array<Complex, OutputCount> outputs;

    Complex operator[](Output output) const { return outputs[static_cast<std::size_t>(output)]; }
};

// How each driver is connected: as wired, or the other way round, which negates its output in
// the acoustic sum.
enum class Polarity { AsWired, Reversed };

// What the polarity multiplies the output by: -1 reversed, 1 as wired.
constexpr double SignOf(Polarity polarity) {
    return polarity == Polarity::Reversed ? -1.0 : 1.0;
}

struct Polarities {
    std::array<Polarity, OutputCount> of{Polarity::AsWired, Polarity::AsWired, Polarity::AsWired};

    static constexpr Polarities AsWired() { return {}; }
    static constexpr Polarities Reversing(Output output) {
        Polarities p;
        p.of[static_cast<std::size_t>(output)] = Polarity::Reversed;
        return p;
    }
};

// The electrical sum of the three outputs, each with its polarity.
constexpr Complex SumOf(const OutputResponse& response, const Polarities& polarities) {
    Complex sum = 0;
    for (std::size_t i = 0; i < OutputCount; ++i) {
        sum += SignOf(polarities.of[i]) * response.outputs[i];
    }
    return sum;
}

} // namespace crossover::circuit
