// The cost of opening the window, against a bare window with as many plain children and against
// the same controls as stock widgets, and of one keystroke in a box until its section's five
// values are written and painted.

#include "ui/CrossoverWindow.h"
#include "ui/Feuille1Layout.h"
#include "ui/LineArtScaling.h"
#include "ui/TwipScale.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <benchmark/benchmark.h>
#include <optional>

using namespace crossover;
using namespace crossover::ui;

namespace {

// Counts the paint events that the watched widgets receive.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
};

// Showing posts the expose and paint events; delivering them paints the window.
void ShowAndPaint(QWidget& window) {
    window.show();
    QCoreApplication::processEvents();
}

void OpenFeuille1(benchmark::State& state) {
    std::optional<CrossoverWindow> window;
    for (auto _ : state) {
        window.emplace(QLocale::c());
        window->Open();
        QCoreApplication::processEvents();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenFeuille1)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The same number of children at the same places, with nothing to draw or wire.
void OpenBareWindow(benchmark::State& state) {
    const TwipScale scale(96);
    const FormSpec& layout = Feuille1Layout();
    std::optional<QWidget> window;
    for (auto _ : state) {
        window.emplace();
        window->resize(scale.Size(layout.window.clientWidth, layout.window.clientHeight));
        for (const ControlSpec& control : layout.controls) {
            auto* child = new QWidget(&*window);
            child->setGeometry(scale.Rect(control.rect));
        }
        ShowAndPaint(*window);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenBareWindow)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The same controls as stock Qt widgets with their captions, but without the layout's fonts,
// colours and borders: what the toolkit itself costs for them, for comparison.
void OpenStockControls(benchmark::State& state) {
    const TwipScale scale(96);
    const FormSpec& layout = Feuille1Layout();
    std::optional<QWidget> window;
    for (auto _ : state) {
        window.emplace();
        window->resize(scale.Size(layout.window.clientWidth, layout.window.clientHeight));
        for (const ControlSpec& control : layout.controls) {
            const QString caption =
                QString::fromUtf8(control.caption.data(), std::ssize(control.caption));
            QWidget* child = nullptr;
            switch (control.kind) {
            case ControlKind::Label:
                child = new QLabel(caption, &*window);
                break;
            case ControlKind::TextBox:
                child = new QLineEdit(&*window);
                break;
            case ControlKind::PictureBox:
                child = new QFrame(&*window);
                break;
            case ControlKind::PushButton:
                child = new QPushButton(caption, &*window);
                break;
            }
            child->setGeometry(scale.Rect(control.rect));
        }
        ShowAndPaint(*window);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenStockControls)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Alternates typing a digit and deleting it, so that every keystroke changes the text.
void KeystrokeToPaintedValues(benchmark::State& state) {
    CrossoverWindow window(QLocale::c());
    window.Open();
    QCoreApplication::processEvents();
    auto* box = window.findChild<QLineEdit*>("Texte1");
    QTest::keyClicks(box, "100");
    QCoreApplication::processEvents();

    PaintCounter counter;
    for (const char* label :
         {"Etiquette5", "Etiquette6", "Etiquette7", "Etiquette11", "Etiquette12"}) {
        window.findChild<QWidget*>(label)->installEventFilter(&counter);
    }
    bool typeDigit = true;
    for (auto _ : state) {
        QTest::keyClick(box, typeDigit ? Qt::Key_0 : Qt::Key_Backspace);
        QCoreApplication::processEvents();
        typeDigit = !typeDigit;
    }
    // Three of the five values change with each keystroke (the capacitors are fixed): each
    // keystroke should paint them.
    state.counters["value labels painted per keystroke"] =
        benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(KeystrokeToPaintedValues)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The diagram brought to the inside of its box at 1.5x (587 x 539 device pixels), done once per
// size when the box is first painted. The floor is Qt's own smooth scaling of the same picture,
// which spreads a line's ink unevenly.
const QSize DiagramAtOneAndAHalf(587, 539);

void ScaleDiagramEvenly(benchmark::State& state) {
    const QImage diagram = QImage(QStringLiteral(":/diagram.bmp"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScaleLineArt(diagram, DiagramAtOneAndAHalf));
    }
}
BENCHMARK(ScaleDiagramEvenly)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void ScaleDiagramWithQt(benchmark::State& state) {
    const QImage diagram = QImage(QStringLiteral(":/diagram.bmp"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            diagram.scaled(DiagramAtOneAndAHalf, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}
BENCHMARK(ScaleDiagramWithQt)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace

int main(int argc, char* argv[]) {
    // Measured without a display unless one is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
