// One change of the designer window's high corner: the design read by the commands' option
// classes and its nominal curves at 401 points (computation), then painted by the window's plot
// widget at its size, with the plot command's painter (computation and painting), beside the floor
// of evaluating the same circuit at the same 401 points alone. The tables that follow a change
// (response, parts, noise, headroom and bom run in-process) are timed apart: they come after the
// curves are drawn.

#include "circuit/CrossoverAnalysis.h"
#include "design/plot/GuiPlatform.h"
#include "designer/DesignEvaluation.h"
#include "designer/DesignTables.h"
#include "designer/PlotView.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

using namespace crossover;

// Two designs a change apart, so that every iteration evaluates a design that differs from the
// last one, as a change in the window does.
designfile::Design DesignWithHigh(const char* high) {
    designfile::Design design;
    design.corners = {high, "300", "3k", "300"};
    return design;
}

const std::array<designfile::Design, 2> Changes{DesignWithHigh("3k"), DesignWithHigh("3.1k")};

void NominalEvaluationFloor(benchmark::State& state) {
    std::array<circuit::PartValues, 2> values;
    for (std::size_t k = 0; k < 2; ++k) {
        values[k] = designer::Read(Changes[k], {})->values;
    }
    std::size_t k = 0;
    for (auto _ : state) {
        const circuit::CrossoverAnalysis analysis(values[k ^= 1], circuit::OpAmpModel::SinglePole);
        for (const double f : designer::CurveFrequencies()) {
            auto response = analysis.At(f);
            benchmark::DoNotOptimize(response);
        }
    }
}
BENCHMARK(NominalEvaluationFloor)->Unit(benchmark::kMillisecond);

void CornerChangeComputation(benchmark::State& state) {
    std::size_t k = 0;
    for (auto _ : state) {
        const auto read = designer::Read(Changes[k ^= 1], {});
        auto picture = designer::NominalPicture(*read, {});
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(CornerChangeComputation)->Unit(benchmark::kMillisecond);

void CornerChangeComputationAndPainting(benchmark::State& state) {
    // The window's plot at its share of the window at 1400 x 900, painted as a repaint paints
    // it: the widget's own paint event, into an image of its size.
    designer::PlotView view;
    view.resize(1000, 620);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    std::size_t k = 0;
    for (auto _ : state) {
        const auto read = designer::Read(Changes[k ^= 1], {});
        view.SetPicture(designer::NominalPicture(*read, {}));
        view.render(&image);
    }
    state.counters["paints"] = view.Paints();
}
BENCHMARK(CornerChangeComputationAndPainting)->Unit(benchmark::kMillisecond);

void CornerChangeTables(benchmark::State& state) {
    std::size_t k = 0;
    for (auto _ : state) {
        auto tables = designer::RunDesignTables(Changes[k ^= 1], false, true);
        benchmark::DoNotOptimize(tables);
    }
}
BENCHMARK(CornerChangeTables)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    plot::EnsureGuiPlatform();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
