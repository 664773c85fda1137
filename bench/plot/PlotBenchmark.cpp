// Drawing one design's picture to PNG, beside the floor of filling an image of the same size
// and saving it as PNG: what a picture costs above the encoding that any PNG pays. The whole
// plot command, from its command line to the file, beside the same floor written to a file; and
// with its tolerance band of 10,000 crossovers, beside the tolerance analysis of as many.

#include "design/PlotCommand.h"
#include "design/RunDesign.h"
#include "parts/ResponseBands.h"
#include "parts/ToleranceAnalysis.h"
#include "plot/GuiPlatform.h"
#include "plot/PlotFile.h"
#include "tests/plot/IdealCrossover.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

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
    const QImage drawn = QImage::fromData(*RenderPlot(Ordinary(), size, ImageFormat::Png), "PNG");
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        drawn.save(&buffer, "PNG");
        benchmark::DoNotOptimize(bytes);
    }
}

// The plot command as the program runs it, its options parsed, to a file.
void Command(benchmark::State& state, const std::vector<std::string>& more) {
    const QTemporaryDir folder;
    const std::string file = QDir(folder.path()).filePath(QStringLiteral("plot.png")).toStdString();
    std::vector<std::string> words{"virir-design", "plot", "--high", "3k",  "--mid-high", "300",
                                   "--mid-low",    "3k",   "--low",  "300", "-o",         file};
    words.insert(words.end(), more.begin(), more.end());
    std::vector<const char*> argv;
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    const crossover::design::AddCommand plot[] = {crossover::design::AddPlotCommand};
    for (auto _ : state) {
        std::ostringstream out, err;
        const int status = crossover::design::RunDesign(static_cast<int>(argv.size()), argv.data(),
                                                        {out, err}, plot);
        if (status != 0) {
            state.SkipWithError(err.str().c_str());
            break;
        }
    }
}

void PlotCommandToPng(benchmark::State& state) {
    Command(state, {});
}

void PlotCommandWithBandToPng(benchmark::State& state) {
    Command(state, {"--tolerance", "--runs", "10000"});
}

// The floor of the command: the blank image of the same size saved to a file of the same folder.
void FillAndSavePngFile(benchmark::State& state) {
    const QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("blank.png"));
    for (auto _ : state) {
        QImage image(1200, 800, QImage::Format_RGB32);
        image.fill(Qt::white);
        benchmark::DoNotOptimize(image.save(file, "PNG"));
    }
}

const crossover::circuit::SectionFrequencies Corners{3000, 300, 3000, 300};

// What the band is compared with: the tolerance analysis of as many crossovers, on as many
// threads.
void ToleranceAnalysis10000(benchmark::State& state) {
    const auto values = crossover::circuit::NominalValues(Corners);
    for (auto _ : state) {
        benchmark::DoNotOptimize(crossover::parts::AnalyseTolerances(values, Corners, {}));
    }
}

// The band alone, at the command's 401 frequencies, on every processor (threads 0) or on one:
// the ratio of the two is how the band scales.
void ResponseBands10000(benchmark::State& state) {
    const auto values = crossover::circuit::NominalValues(Corners);
    std::vector<double> frequencies;
    for (int i = 0; i <= 400; ++i) {
        frequencies.push_back(10 * std::pow(10.0, i / 100.0));
    }
    const crossover::parts::MonteCarloSettings options{.threads =
                                                           static_cast<unsigned>(state.range(0))};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            crossover::parts::AnalyseResponseBands(values, frequencies, {}, options));
    }
}

BENCHMARK(FillAndSavePngFile)->Unit(benchmark::kMillisecond);
BENCHMARK(PlotCommandToPng)->Unit(benchmark::kMillisecond);
BENCHMARK(ToleranceAnalysis10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ResponseBands10000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlotCommandWithBandToPng)->Unit(benchmark::kMillisecond)->UseRealTime();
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
