// Drawing one design's picture to PNG, beside the floor of filling an image of the same size
// and saving it as PNG: what a picture costs above the encoding that any PNG pays.

#include "design/plot/GuiPlatform.h"
#include "design/plot/PlotFile.h"
#include "tests/plot/IdealCrossover.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

using crossover::plot::ImageFormat;
using crossover::plot::PlotData;
using crossover::plot::PlotSize;
using crossover::plot::RenderPlot;
using crossover::test_support::IdealCrossover;

const IdealCrossover Design({300, 300, 3000, 3000});

const PlotData& Ordinary() {
    static const PlotData data = Design.Picture(201);
    return data;
}

const PlotData& Banded() {
    static const PlotData data = [] {
        PlotData banded = Design.Picture(201);
        crossover::test_support::AddCornerSpread(banded, Design, 0.05);
        return banded;
    }();
    return data;
}

PlotSize SizeOf(const benchmark::State& state) {
    return {1200, 800, static_cast<int>(state.range(0))};
}

void Render(benchmark::State& state, const PlotData& data, ImageFormat format) {
    const PlotSize size = SizeOf(state);
    for (auto _ : state) {
        auto bytes = RenderPlot(data, size, format);
        benchmark::DoNotOptimize(bytes);
    }
}

void PlotToPng(benchmark::State& state) {
    Render(state, Ordinary(), ImageFormat::Png);
}

void PlotWithBandsToPng(benchmark::State& state) {
    Render(state, Banded(), ImageFormat::Png);
}

void PlotToSvg(benchmark::State& state) {
    Render(state, Ordinary(), ImageFormat::Svg);
}

// The floor: an image of the same pixels, filled white and saved as PNG.
void FillAndSavePng(benchmark::State& state) {
    const PlotSize size = SizeOf(state);
    for (auto _ : state) {
        QImage image(size.width * size.scale, size.height * size.scale, QImage::Format_RGB32);
        image.fill(Qt::white);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        benchmark::DoNotOptimize(bytes);
    }
}

// Saving an already drawn picture: the encoding's share of PlotToPng, since a picture's lines
// and text compress less well than a plain white image.
void SaveDrawnPlotPng(benchmark::State& state) {
    const PlotSize size = SizeOf(state);
    const QImage drawn = QImage::fromData(
        std::get<QByteArray>(RenderPlot(Ordinary(), size, ImageFormat::Png)), "PNG");
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        drawn.save(&buffer, "PNG");
        benchmark::DoNotOptimize(bytes);
    }
}

BENCHMARK(FillAndSavePng)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveDrawnPlotPng)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(PlotToPng)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(PlotWithBandsToPng)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(PlotToSvg)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[]) {
    crossover::plot::EnsureGuiPlatform();
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
