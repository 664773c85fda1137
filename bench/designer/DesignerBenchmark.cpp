// One change of the designer window's high corner: the design read by the commands' readers
// into the analyses' inputs and its nominal curves at 401 points (computation), then painted by the
// window's plot widget at its size, with the plot command's painter (computation and painting),
// beside the floor of evaluating the same circuit's rational form at the same 401 points alone. The
// tables that follow a change (response, parts, noise, headroom and bom run in-process) are timed
// apart: they come after the curves are drawn. The window's longest wait for a paint while a
// tolerance band runs beside it is measured against the same window idle.

#include "circuit/CrossoverTransfer.h"
#include "designer/DesignEvaluation.h"
#include "designer/DesignTables.h"
#include "designer/DesignerWindow.h"
#include "designer/PlotView.h"
#include "plot/GuiPlatform.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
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
    const std::vector<double>& frequencies = designer::CurveFrequencies();
    std::vector<circuit::OutputResponse> responses(frequencies.size());
    std::size_t k = 0;
    for (auto _ : state) {
        const circuit::CrossoverRational rational(values[k ^= 1], circuit::OpAmpModel::SinglePole);
        rational.AtEach(frequencies, responses);
        benchmark::DoNotOptimize(responses.data());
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

// Repaint requests from a 10 ms timer on a thread of its own, which ticks on however busy the
// window's thread is; at each of the widget's paints, the ticks since the paint before. The
// longest run of ticks without a paint is how many repaints the window missed in a row.
class RepaintWatch : public QObject {
public:
    explicit RepaintWatch(QWidget& widget)
        : widget_(widget) {
        widget.installEventFilter(this);
        auto* ticker = new QTimer;
        ticker->setInterval(10);
        ticker->setTimerType(Qt::PreciseTimer);
        ticker->moveToThread(&thread_);
        connect(ticker, &QTimer::timeout, ticker, [this, target = &widget] {
            ticks_.fetch_add(1);
            QMetaObject::invokeMethod(
                target, [target] { target->update(); }, Qt::QueuedConnection);
        });
        connect(&thread_, &QThread::finished, ticker, &QObject::deleteLater);
        thread_.start();
        QMetaObject::invokeMethod(
            ticker, [ticker] { ticker->start(); }, Qt::QueuedConnection);
    }
    ~RepaintWatch() override { Stop(); }

    struct Gaps {
        int ticks, longest;
    };
    // The ticks in all, and the most without a paint, the last paint's to the end included.
    Gaps Stop() {
        if (thread_.isRunning()) {
            thread_.quit();
            thread_.wait();
            widget_.removeEventFilter(this);
            longest_ = std::max(longest_, ticks_.load() - lastPaint_);
        }
        return {ticks_.load(), longest_};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &widget_ && event->type() == QEvent::Paint) {
            const int now = ticks_.load();
            longest_ = std::max(longest_, now - lastPaint_);
            lastPaint_ = now;
        }
        return false;
    }

private:
    QWidget& widget_;
    QThread thread_;
    std::atomic<int> ticks_{0};
    int lastPaint_ = 0;
    int longest_ = 0;
};

// Runs the window's event loop until done() holds.
template <class Done> void RunEventsUntil(Done done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// The band of 10,000 runs started by its box and run to its end while the window is asked for a
// repaint every 10 ms: the longest time the window went without a paint, against the floor of
// the same window idle for as long. The band runs on a worker below the window's priority (a
// test holds it to that); how long the window waits beside it depends on the machine's load,
// which is why it is measured here.
void BandPaintGaps(benchmark::State& state) {
    designer::DesignerWindow window;
    window.resize(1400, 900);
    window.show();
    RunEventsUntil([&] { return !window.TablesRunning(); });
    QCheckBox* band = nullptr;
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
        if (box->accessibleName() == QStringLiteral("Tolerance band")) {
            band = box;
        }
    }
    if (band == nullptr) {
        state.SkipWithError("no tolerance band box");
        return;
    }
    int bandGap = 0;
    int idleGap = 0;
    for (auto _ : state) {
        band->setChecked(false);
        RunEventsUntil([&] { return !window.BandRunning() && !window.TablesRunning(); });
        QElapsedTimer clock;
        clock.start();
        {
            RepaintWatch watch(*window.Plot());
            band->setChecked(true);
            RunEventsUntil([&] { return !window.BandRunning() && !window.TablesRunning(); });
            bandGap = std::max(bandGap, watch.Stop().longest);
        }
        const qint64 took = clock.elapsed();
        state.SetIterationTime(static_cast<double>(took) / 1000.0);
        RepaintWatch idle(*window.Plot());
        clock.restart();
        RunEventsUntil([&] { return clock.elapsed() >= took; });
        idleGap = std::max(idleGap, idle.Stop().longest);
    }
    state.counters["band_gap_ms"] = 10.0 * bandGap;
    state.counters["idle_gap_ms"] = 10.0 * idleGap;
    state.counters["ratio"] = idleGap > 0 ? static_cast<double>(bandGap) / idleGap : 0.0;
}
BENCHMARK(BandPaintGaps)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    plot::EnsureGuiPlatform();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
