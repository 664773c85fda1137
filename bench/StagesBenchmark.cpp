// A response with twelve stages after the outputs beside the same response without them, its
// floor: the rational form built, the design's figures found and a sweep of 1,000 points
// evaluated, as response --sweep does. The stages are EQ, all-pass and gain stages on every way.

#include "circuit/CrossoverTransfer.h"
#include "circuit/DesignFigures.h"
#include "circuit/OutputStages.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

using namespace crossover::circuit;

constexpr SectionFrequencies Corners{3000, 300, 3000, 300};
constexpr int SweepPoints = 1000;

StageNetlist TwelveStages() {
    StageRequests requests;
    requests.ways[0] = {
        {StageKind::Shelf, 6000, 2}, {StageKind::Notch, 9000, -4, 2}, {StageKind::Gain, 0, -3}};
    requests.ways[1] = {{StageKind::Notch, 1800, -6, 2},
                        {StageKind::Notch, 700, 2, 1},
                        {StageKind::Shelf, 1000, -2},
                        {StageKind::Gain, 0, 1, 0, 0, true}};
    // 400 us to the low way's 300 Hz corner: two all-pass sections.
    requests.ways[2] = {{StageKind::Shelf, 115, -6},
                        {StageKind::Notch, 60, -3, 1},
                        {StageKind::Allpass, 0, 0, 0, 400e-6},
                        {StageKind::Gain, 0, 2}};
    return *BuildStages(*ArrangeStages(requests), Corners);
}

std::vector<double> Sweep() {
    std::vector<double> f(SweepPoints);
    for (int i = 0; i < SweepPoints; ++i) {
        f[static_cast<std::size_t>(i)] = 10 * std::pow(1e4, i / double(SweepPoints - 1));
    }
    return f;
}

void Respond(benchmark::State& state, const StageNetlist& stages) {
    const PartValues values = NominalValues(Corners, ValuePrecision::Displayed);
    const std::vector<double> frequencies = Sweep();
    std::vector<OutputResponse> responses(frequencies.size());
    for (auto _ : state) {
        const CrossoverRational crossover(values, OpAmpModel::SinglePole, stages);
        benchmark::DoNotOptimize(FiguresOf(crossover, Corners));
        crossover.AtEach(frequencies, responses);
        benchmark::DoNotOptimize(responses.data());
    }
}

void ResponseWithTwelveStages(benchmark::State& state) {
    const StageNetlist stages = TwelveStages();
    state.SetLabel(std::to_string(stages.stages.size()) + " stages");
    Respond(state, stages);
}

void FloorResponseWithoutStages(benchmark::State& state) {
    Respond(state, StageNetlist{});
}

BENCHMARK(ResponseWithTwelveStages)->Unit(benchmark::kMillisecond);
BENCHMARK(FloorResponseWithoutStages)->Unit(benchmark::kMillisecond);

} // namespace
