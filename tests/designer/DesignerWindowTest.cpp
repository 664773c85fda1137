// The designer window on the offscreen platform: its fields drive the curves, design files and
// driver files go in and out, the tolerance band runs beside a window that keeps painting, and
// its tables read through the accessibility interface as the commands' own output.

#include "designer/DesignerWindow.h"

#include "base/WholeFile.h"
#include "designer/BackgroundPriority.h"
#include "designer/FigureSheetView.h"
#include "designer/PlotView.h"
#include "plot/PlotLayout.h"
#include "plot/PlotPainter.h"
#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/designer/KeyboardReach.h"
#include "tests/designer/TablesAgainstCommands.h"
#include "tests/support/InProcessRun.h"
#include "tests/support/PrivateSettings.h"
#include "tests/support/ScratchFolder.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QSettings>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <thread>

using crossover::designer::DesignerWindow;
namespace ts = crossover::test_support;

// Before the application starts: the window remembers its recent files in these settings.
const ts::PrivateSettings privateSettings;

namespace {

template <typename Widget> Widget* Named(QWidget& window, const QString& name) {
    for (Widget* widget : window.findChildren<Widget*>()) {
        if (widget->accessibleName() == name) {
            return widget;
        }
    }
    qFatal("no control named %s", qPrintable(name));
}

// The window's first design with a stage of every kind after its outputs.
crossover::designfile::Design WithEveryKindOfStage() {
    crossover::designfile::Design design;
    design.corners = {"3k", "300", "3k", "300"};
    design.ways[0].stages = {"gain=-3"};
    design.ways[1].stages = {"shelf=500:-2", "allpass=100us"};
    design.ways[2].stages = {"notch=60:-4:2", "invert"};
    return design;
}

// The sum's level at every point of the picture.
std::vector<double> SumLevels(const DesignerWindow& window) {
    for (const auto& curve : window.Plot()->Picture().curves) {
        if (curve.output == crossover::plot::Output::Sum) {
            std::vector<double> levels;
            for (const auto& p : curve.points) {
                levels.push_back(p.levelDb);
            }
            return levels;
        }
    }
    return {};
}

// A table's cells as the accessibility interface reads them, row by row.
ts::TableCells AccessibleCells(QTableWidget* table) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(table);
    QAccessibleTableInterface* cells = accessible ? accessible->tableInterface() : nullptr;
    if (cells == nullptr) {
        return {};
    }
    ts::TableCells rows(cells->rowCount());
    for (int r = 0; r < cells->rowCount(); ++r) {
        for (int c = 0; c < cells->columnCount(); ++c) {
            rows[r].push_back(cells->cellAt(r, c)->text(QAccessible::Name).toStdString());
        }
    }
    return rows;
}

// A command's one-line message as the window shows it: without the program's name.
std::string MessageOf(const ts::Outcome& outcome) {
    std::string message = outcome.err;
    const std::string prefix = "virir-design: ";
    if (message.starts_with(prefix)) {
        message.erase(0, prefix.size());
    }
    while (!message.empty() && message.back() == '\n') {
        message.pop_back();
    }
    return message;
}
// The nice value of the calling thread, as the scheduler weighs it; none where it cannot be read.
std::optional<int> ThreadNice() {
#if defined(__linux__)
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    if (errno == 0) {
        return nice;
    }
#endif
    return std::nullopt;
}
// The lowest priority a thread can be given.
constexpr int MostNice = 19;

// The paints a widget receives while it is watched.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget& widget)
        : widget_(widget) {
        widget.installEventFilter(this);
    }
    ~PaintCount() override { widget_.removeEventFilter(this); }
    int Count() const { return paints_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &widget_ && event->type() == QEvent::Paint) {
            ++paints_;
        }
        return false;
    }

private:
    QWidget& widget_;
    int paints_ = 0;
};

} // namespace

class DesignerWindowTest : public QObject {
    Q_OBJECT

private:
    ts::ScratchFolder folder;
    QString tweeter, midrange, woofer;

    // The example design with the tests' drivers, written beside them; adjust changes it first.
    QString WriteDesign(const std::string& name, bool withDrivers,
                        const std::function<void(crossover::designfile::Design&)>& adjust = {}) {
        return QString::fromStdString(
            ts::WriteExampleDesign(folder.Path(), name, withDrivers, adjust).string());
    }

private slots:
    void initTestCase() {
        tweeter = QString::fromStdString(ts::WriteFrd(folder.Path(), ts::Tweeter(), true).string());
        midrange =
            QString::fromStdString(ts::WriteFrd(folder.Path(), ts::MidRange(), true).string());
        woofer = QString::fromStdString(ts::WriteFrd(folder.Path(), ts::Woofer(), true).string());
    }

    // Each change of a field redraws the sum at once, as response --sweep gives it for the
    // same options at the picture's 401 points.
    void FieldChangesRedrawTheCurvesAsResponseSweepsThem() {
        struct Case {
            const char* name;
            std::function<void(DesignerWindow&)> change;
            std::vector<std::string> options; // of response for the changed design
        };
        const std::vector<Case> cases{
            {"high corner",
             [](DesignerWindow& w) { Named<QLineEdit>(w, "High corner")->setText("2.5kHz"); },
             {"--high", "2.5k", "--mid-high", "300", "--mid-low", "3k", "--low", "300"}},
            {"op-amps",
             [](DesignerWindow& w) {
                 Named<QComboBox>(w, "Op-amp model")->setCurrentText("ideal");
             },
             {"--high", "3k", "--mid-high", "300", "--mid-low", "3k", "--low", "300", "--opamp",
              "ideal"}},
            {"op-amp type",
             [](DesignerWindow& w) {
                 Named<QComboBox>(w, "Op-amp type")->setCurrentText("NE5534");
             },
             {"--high", "3k", "--mid-high", "300", "--mid-low", "3k", "--low", "300",
              "--opamp-type", "NE5534"}},
            {"mid reversed",
             [](DesignerWindow& w) {
                 Named<QCheckBox>(w, "Mid-range (mid way) reversed polarity")->setChecked(true);
             },
             {"--high", "3k", "--mid-high", "300", "--mid-low", "3k", "--low", "300", "--reverse",
              "mid"}},
            {"standard parts",
             [](DesignerWindow& w) { Named<QCheckBox>(w, "Standard parts")->setChecked(true); },
             {"--high", "3k", "--mid-high", "300", "--mid-low", "3k", "--low", "300",
              "--standard"}},
            {"stages",
             [](DesignerWindow& w) { w.ShowDesign(WithEveryKindOfStage()); },
             {"--high", "3k", "--mid-high", "300", "--mid-low", "3k", "--low", "300", "--gain",
              "high=-3", "--shelf", "mid=500:-2", "--allpass", "mid=100us", "--notch",
              "low=60:-4:2", "--invert", "low"}},
            {"stages, standard parts",
             [](DesignerWindow& w) {
                 w.ShowDesign(WithEveryKindOfStage());
                 Named<QCheckBox>(w, "Standard parts")->setChecked(true);
             },
             {"--high", "3k", "--mid-high", "300", "--mid-low", "3k", "--low", "300", "--gain",
              "high=-3", "--shelf", "mid=500:-2", "--allpass", "mid=100us", "--notch",
              "low=60:-4:2", "--invert", "low", "--standard"}},
        };
        for (const Case& c : cases) {
            DesignerWindow window;
            const std::vector<double> before = SumLevels(window);
            c.change(window);
            const std::vector<double> after = SumLevels(window);
            QVERIFY2(before != after, c.name);
            std::vector<std::string> words{
                "response", "--sweep", "--format", "json", "--points-per-decade",
                "100",      "--from",  "10",       "--to", "100k"};
            words.insert(words.end(), c.options.begin(), c.options.end());
            const ts::Outcome outcome = ts::RunWith(words);
            QCOMPARE(outcome.status, 0);
            const auto sweep = nlohmann::json::parse(outcome.out)["sweep"];
            QCOMPARE(after.size(), sweep.size());
            for (std::size_t i = 0; i < after.size(); ++i) {
                const double expected = sweep[i]["sum_db"].get<double>();
                if (std::abs(after[i] - expected) > 1e-9) {
                    QFAIL(qPrintable(QStringLiteral("%1: point %2: %3 dB, response %4 dB")
                                         .arg(c.name)
                                         .arg(i)
                                         .arg(after[i])
                                         .arg(expected)));
                }
            }
        }
    }

    // Each way's list of stages is edited in place: stages of every kind added from the menu,
    // a value changed, one moved up, one removed. The curves are those of response for the saved
    // file, which holds the stages in the list's order; a value the commands refuse is refused
    // under the fields, and taking it out clears the refusal.
    void AWaysStagesAreEditedInTheirList() {
        DesignerWindow window;
        const auto add = [&](const QString& way, int kind, const QString& value) {
            QPushButton* button = Named<QPushButton>(window, "Add a " + way + " stage");
            button->menu()->actions().at(kind)->trigger();
            QTableWidget* table = Named<QTableWidget>(window, way + " stages");
            if (!value.isNull()) {
                table->item(table->rowCount() - 1, 1)->setText(value);
            }
            return table;
        };
        const QString high = "Tweeter (high way)";
        const QString low = "Woofer (low way)";
        QTableWidget* highStages = add(high, 0, "2k:-3"); // shelf
        add(high, 1, "5k:-4:3");                          // notch
        add(high, 3, "-2");                               // gain
        add(high, 2, QString());                          // all-pass, as it starts
        highStages->setCurrentCell(1, 1);
        QTest::mouseClick(Named<QPushButton>(window, "Move the chosen " + high + " stage up"),
                          Qt::LeftButton);
        highStages->setCurrentCell(3, 1);
        QTest::mouseClick(Named<QPushButton>(window, "Remove the chosen " + high + " stage"),
                          Qt::LeftButton);
        add(low, 4, QString()); // invert
        QVERIFY2(window.Message().isEmpty(), qPrintable(window.Message()));
        const std::vector<std::string> expected{"notch=5k:-4:3", "shelf=2k:-3", "gain=-2"};
        QCOMPARE(window.CurrentDesign().ways[0].stages, expected);
        QCOMPARE(window.CurrentDesign().ways[2].stages, std::vector<std::string>{"invert"});

        const QString path = QString::fromStdString((folder.Path() / "stages.json").string());
        QVERIFY(!window.SaveDesign(path));
        const auto saved = crossover::designfile::ReadDesignFile(path.toStdString());
        QVERIFY2(saved.ok(), saved.error().c_str());
        QCOMPARE(saved->ways[0].stages, expected);
        const ts::Outcome outcome =
            ts::RunWith({"response", "--sweep", "--format", "json", "--points-per-decade", "100",
                         "--from", "10", "--to", "100k", "--design", path.toStdString()});
        QVERIFY2(outcome.status == 0, outcome.err.c_str());
        const auto sweep = nlohmann::json::parse(outcome.out)["sweep"];
        const std::vector<double> shown = SumLevels(window);
        QCOMPARE(shown.size(), sweep.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            QVERIFY2(std::abs(shown[i] - sweep[i]["sum_db"].get<double>()) < 1e-9,
                     qPrintable(QString::number(i)));
        }

        // A shelf beyond the commands' range is their refusal; removed, the design reads again.
        add(high, 0, "2k:-30");
        QVERIFY2(window.Message().contains("shelf"), qPrintable(window.Message()));
        highStages->setCurrentCell(3, 1);
        QTest::mouseClick(Named<QPushButton>(window, "Remove the chosen " + high + " stage"),
                          Qt::LeftButton);
        QVERIFY2(window.Message().isEmpty(), qPrintable(window.Message()));
        QCOMPARE(SumLevels(window), shown);
    }

    // With stages after the outputs, whose parts vary too, the band is drawn about the curves
    // that take them (the high way 3 dB down, the mid way's shelf, the low way's notch): the
    // parts vary symmetrically about their values, so that each nominal level lies inside the
    // middle 90 % of the runs.
    void TheToleranceBandIsDrawnAroundTheCurvesWithStages() {
        DesignerWindow window;
        window.ShowDesign(WithEveryKindOfStage());
        Named<QCheckBox>(window, "Tolerance band")->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(window.BandsShown() == 1, 900000);
        QVERIFY2(window.Message().isEmpty(), qPrintable(window.Message()));
        for (const auto& curve : window.Plot()->Picture().curves) {
            QCOMPARE(curve.band.size(), curve.points.size());
            for (std::size_t i = 0; i < curve.points.size(); ++i) {
                const auto& band = curve.band[i];
                const double level = curve.points[i].levelDb;
                if (!(band.lowDb < level && level < band.highDb)) {
                    QFAIL(qPrintable(QStringLiteral("curve %1 at %2 Hz: %3 dB outside %4..%5 dB")
                                         .arg(static_cast<int>(curve.output))
                                         .arg(band.frequencyHz)
                                         .arg(level)
                                         .arg(band.lowDb)
                                         .arg(band.highDb)));
                }
            }
        }
    }

    void ADesignSavedOpensAsTheSameDesign() {
        DesignerWindow first;
        Named<QLineEdit>(first, "Mid-high corner")->setText("250Hz");
        Named<QComboBox>(first, "Capacitor series")->setCurrentText("E24");
        Named<QComboBox>(first, "Op-amp type")->setCurrentText("OPA1612");
        QVERIFY(!first.SetDriver(0, tweeter));
        Named<QLineEdit>(first, "Tweeter (high way) delay")->setText("0.05ms");
        Named<QComboBox>(first, "Tweeter (high way) phase used")->setCurrentText("minimum");
        Named<QCheckBox>(first, "Woofer (low way) reversed polarity")->setChecked(true);
        Named<QLineEdit>(first, "Band of the sum's figures")->setText("150-8k");
        QVERIFY(first.IsModified());
        const QString path = QString::fromStdString((folder.Path() / "round.json").string());
        QVERIFY(!first.SaveDesign(path));
        QVERIFY(!first.IsModified());
        // The driver is named relative to the design file.
        const auto saved = crossover::designfile::ReadDesignFile(path.toStdString());
        QVERIFY2(saved.ok(), saved.error().c_str());
        QCOMPARE(saved->ways[0].driver, std::string("tweeter.frd"));
        QCOMPARE(saved->opAmpType, std::string("OPA1612"));
        // The phase as the commands spell it; the mid way's, shown as automatic, left out.
        QCOMPARE(saved->ways[0].phase, std::string("minimum"));
        QCOMPARE(saved->ways[1].phase, std::string());

        DesignerWindow second;
        QVERIFY(!second.OpenDesign(path));
        QVERIFY(second.CurrentDesign() == first.CurrentDesign());
        QCOMPARE(SumLevels(second), SumLevels(first));

        // A file that cannot be written is refused with the writer's reason, the window still
        // modified and its file the one it had.
        Named<QLineEdit>(second, "Mid-high corner")->setText("260Hz");
        const QString nowhere =
            QString::fromStdString((folder.Path() / "missing" / "round.json").string());
        const std::optional<QString> refused = second.SaveDesign(nowhere);
        QVERIFY(refused);
        QVERIFY2(refused->contains("cannot write " + nowhere), qPrintable(*refused));
        QVERIFY(second.IsModified());
        QCOMPARE(second.windowFilePath(), path);
    }

    // A file's keys that no field edits (the polar sets and the drivers' positions, the
    // listener's distance, the sets' naming and filling, the ways' stages) are saved as the file
    // gives them, beside a field that was changed, and from another folder the saved folders
    // and files name the same sets and drivers.
    void SavingKeepsEveryKeyThatNoFieldEdits() {
        namespace fs = std::filesystem;
        const fs::path source = folder.Path() / "every-key";
        ts::WritePistonPolarSet(source / "tweeter polars", ts::Tweeter(), 0.013);
        crossover::designfile::Design design;
        design.corners = {"3k", "300", "3k", "300"};
        design.capacitors = "E24";
        design.resistors = "E96";
        design.opAmp = "single-pole";
        design.opAmpType = "LF356";
        design.ways[0].polar = "tweeter polars";
        design.ways[0].position = "0,90,-12";
        design.ways[0].stages = {"shelf=2k:-3", "allpass=40us", "gain=-2"};
        design.ways[1].driver = "../midrange.frd";
        design.ways[1].position = "0,0,0";
        design.ways[1].stages = {"notch=1.8k:-6:2", "shelf=115:-6", "notch=900:-3:4", "invert"};
        design.ways[2].driver = "../woofer.frd";
        design.ways[2].level = "-1";
        design.ways[2].position = "0,-160,0";
        design.band = "200-10k";
        design.distance = "2.5";
        design.polarNames = "(?<plane>hor|ver) (?<angle>-?[0-9]+)";
        design.polarFill = "interpolate";
        fs::create_directories(source);
        const fs::path opened = source / "design.json";
        QVERIFY(crossover::base::WriteWholeFile(opened.string(),
                                                crossover::designfile::DesignText(design))
                    .ok());

        DesignerWindow window;
        QVERIFY(!window.OpenDesign(QString::fromStdString(opened.string())));
        QVERIFY2(window.Message().isEmpty(), qPrintable(window.Message()));
        Named<QLineEdit>(window, "High corner")->setText("2.8k");
        fs::create_directories(folder.Path() / "elsewhere");
        const fs::path saved = folder.Path() / "elsewhere" / "saved.json";
        QVERIFY(!window.SaveDesign(QString::fromStdString(saved.string())));

        const auto read = crossover::designfile::ReadDesignFile(saved);
        QVERIFY2(read.ok(), read.error().c_str());
        crossover::designfile::Design expected = design;
        expected.corners[0] = "2.8k";
        crossover::designfile::Design got = *read;
        for (std::size_t w = 0; w < got.ways.size(); ++w) {
            for (auto named : {&crossover::designfile::WayDesign::driver,
                               &crossover::designfile::WayDesign::polar}) {
                const auto resolved = [](const std::string& name, const fs::path& file) {
                    return name.empty() ? std::string()
                                        : fs::weakly_canonical(
                                              crossover::designfile::ResolvedFromDesign(name, file))
                                              .string();
                };
                QCOMPARE(resolved(got.ways[w].*named, saved),
                         resolved(expected.ways[w].*named, opened));
                got.ways[w].*named = expected.ways[w].*named;
            }
        }
        QVERIFY2(got == expected, crossover::designfile::DesignText(*read).c_str());
    }

    // A dual's part number in a file stays as written, in the field and when saved again.
    void ADualsPartNumberStaysAsTheFileWritesIt() {
        const QString path =
            WriteDesign("dual.json", false, [](auto& design) { design.opAmpType = "opa2134"; });
        DesignerWindow window;
        QVERIFY(!window.OpenDesign(path));
        QCOMPARE(Named<QComboBox>(window, "Op-amp type")->currentText(), QStringLiteral("OPA2134"));
        const QString again = QString::fromStdString((folder.Path() / "dual-again.json").string());
        QVERIFY(!window.SaveDesign(again));
        const auto saved = crossover::designfile::ReadDesignFile(again.toStdString());
        QVERIFY2(saved.ok(), saved.error().c_str());
        QCOMPARE(saved->opAmpType, std::string("OPA2134"));
    }

    // A folder dropped on a way is its polar set, in place of its driver file; a driver file
    // chosen after it takes the set's place again. A way has one or the other, as the commands
    // take it.
    void AFolderDroppedOnAWayIsItsPolarSet() {
        const std::filesystem::path set = folder.Path() / "dropped polars";
        ts::WritePistonPolarSet(set, ts::Tweeter(), 0.013);
        DesignerWindow window;
        QVERIFY(!window.SetDriver(0, tweeter));
        const std::vector<double> withDriver = SumLevels(window);
        QLineEdit* field = Named<QLineEdit>(window, "Tweeter (high way) polar set folder");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(set.string()))});
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &drop);
        QCOMPARE(field->text().toStdString(), set.string());
        QVERIFY(Named<QLineEdit>(window, "Tweeter (high way) driver file")->text().isEmpty());
        QVERIFY2(window.Message().isEmpty(), qPrintable(window.Message()));
        QCOMPARE(window.CurrentDesign().ways[0].polar, set.string());
        // The set's on-axis file is the same driver, sampled more finely: the same sum, to
        // within the files' interpolation, where a way without either is flat.
        const std::vector<double> withSet = SumLevels(window);
        QCOMPARE(withSet.size(), withDriver.size());
        double largest = 0;
        for (std::size_t i = 0; i < withSet.size(); ++i) {
            largest = std::max(largest, std::abs(withSet[i] - withDriver[i]));
        }
        QVERIFY2(largest < 0.05, qPrintable(QString::number(largest)));

        QVERIFY(!window.SetDriver(0, tweeter));
        QVERIFY(field->text().isEmpty());
        QVERIFY2(window.Message().isEmpty(), qPrintable(window.Message()));
        QCOMPARE(SumLevels(window), withDriver);
    }

    void ADriverDroppedOnAWayIsItsDriver() {
        DesignerWindow window;
        QLineEdit* field = Named<QLineEdit>(window, "Mid-range (mid way) driver file");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(midrange)});
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &drop);
        QCOMPARE(field->text(), midrange);
        // The picture is acoustic now: the driver's own response lies beneath the mid way.
        bool drawn = false;
        for (const auto& curve : window.Plot()->Picture().curves) {
            drawn =
                drawn || (curve.output == crossover::plot::Output::Mid && !curve.driver.empty());
        }
        QVERIFY(drawn);
    }

    // The band runs on a worker of its own, below the window's priority, and the window's event
    // loop goes on while it runs: held at the start of its runs, the band leaves the window
    // painting and answering; let go, it is shown whole. How long the window waits for a paint
    // while a band runs is measured by designer_benchmark.
    void ABandRunsBesideTheWindowBelowItsPriority() {
        DesignerWindow window;
        struct Worker {
            std::atomic<bool> reached{false};
            std::thread::id thread;
            std::optional<int> nice;
            QSemaphore letGo;
        } worker;
        window.SetBandStartProbe([&worker] {
            if (worker.reached.exchange(true)) {
                return; // only the first band is held
            }
            worker.thread = std::this_thread::get_id();
            worker.nice = ThreadNice();
            worker.letGo.acquire();
        });
        // Let go however the test ends, before the window waits for its worker.
        const auto release = qScopeGuard([&worker] { worker.letGo.release(); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Named<QCheckBox>(window, "Tolerance band")->setChecked(true);
        auto* bar = Named<QProgressBar>(window, "Tolerance band in progress");
        QTRY_VERIFY_WITH_TIMEOUT(worker.reached.load(), 900000); // a guard only

        QVERIFY(worker.thread != std::this_thread::get_id());
        const std::optional<int> windowNice = ThreadNice();
        QVERIFY(worker.nice && windowNice);
        QCOMPARE(*worker.nice,
                 std::min(*windowNice + crossover::designer::BackgroundNiceness, MostNice));
        QVERIFY(window.BandRunning());
        QVERIFY(bar->isVisible());
        // The band cannot end while held: whatever the window does now, it does beside it.
        PaintCount paints(*window.Plot());
        bool timerFired = false;
        QTimer::singleShot(0, &window, [&timerFired] { timerFired = true; });
        window.Plot()->update();
        QTRY_VERIFY_WITH_TIMEOUT(timerFired && paints.Count() > 0, 900000);
        QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 900000);
        QVERIFY(window.BandRunning());
        QCOMPARE(window.BandsShown(), 0);

        worker.letGo.release();
        QTRY_VERIFY_WITH_TIMEOUT(!window.BandRunning(), 900000); // a guard only
        QCOMPARE(window.BandsStarted(), 1);
        QCOMPARE(window.BandsShown(), 1);
        QCOMPARE(window.BandsCancelled(), 0);
        const auto [done, total] = window.LastBandRuns();
        QCOMPARE(done, total);
        QVERIFY(total >= 10000);
        QVERIFY(!bar->isVisible());
        for (const auto& curve : window.Plot()->Picture().curves) {
            QCOMPARE(curve.band.size(), curve.points.size());
        }
    }

    // Opening a design puts it first among the recent files, in the test's own settings; the
    // user's settings file is left as it was.
    void RecentFilesGoToTheTestsOwnSettings() {
        const QString path = WriteDesign("recent.json", false);
        QString userFile = QSettings().fileName();
        QVERIFY2(userFile.startsWith(privateSettings.Folder() + '/'), qPrintable(userFile));
        userFile.replace(0, privateSettings.Folder().size(), privateSettings.UserFolder());
        const auto contents = [](const QString& file) -> std::optional<QByteArray> {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? std::optional(f.readAll()) : std::nullopt;
        };
        const std::optional<QByteArray> before = contents(userFile);
        {
            DesignerWindow window;
            QVERIFY(!window.OpenDesign(path));
        }
        const QStringList recent =
            QSettings().value(QStringLiteral("recentDesigns")).toStringList();
        QVERIFY(!recent.isEmpty());
        QCOMPARE(recent.front(), QFileInfo(path).absoluteFilePath());
        QCOMPARE(contents(userFile), before);
    }

    // A change while the band runs stops its worker short of its runs, at once: the old design's
    // band is never shown, the newest's starts once the old worker has ended and is the one
    // shown. The first band is held at its start until the changes are made, so that it is
    // still running then however fast the machine.
    void AChangeStopsTheRunningBand() {
        DesignerWindow window;
        std::atomic<bool> reached{false};
        QSemaphore letGo;
        window.SetBandStartProbe([&] {
            if (!reached.exchange(true)) {
                letGo.acquire();
            }
        });
        const auto release = qScopeGuard([&letGo] { letGo.release(); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Named<QCheckBox>(window, "Tolerance band")->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(reached.load(), 900000); // a guard only
        QVERIFY(window.BandRunning());
        Named<QLineEdit>(window, "High corner")->setText("4k");
        Named<QLineEdit>(window, "High corner")->setText("5k");
        QCOMPARE(window.BandsStarted(), 1);
        letGo.release();
        QTRY_VERIFY_WITH_TIMEOUT(window.BandsStarted() == 2, 900000);
        QCOMPARE(window.BandsCancelled(), 1);
        const auto stopped = window.LastBandRuns();
        QVERIFY2(stopped.done < stopped.total,
                 qPrintable(QStringLiteral("%1 of %2 runs").arg(stopped.done).arg(stopped.total)));

        QTRY_VERIFY_WITH_TIMEOUT(!window.BandRunning(), 900000);
        QCOMPARE(window.BandsStarted(), 2); // the 4k design's band never started
        QCOMPARE(window.BandsShown(), 1);
        QCOMPARE(window.BandsCancelled(), 1);
        const auto full = window.LastBandRuns();
        QCOMPARE(full.done, full.total);
        const auto& picture = window.Plot()->Picture();
        QVERIFY(QString::fromStdString(picture.title).contains("high 5000 Hz"));
        for (const auto& curve : picture.curves) {
            QCOMPARE(curve.band.size(), curve.points.size());
        }
    }

    void ABrokenFileIsRefusedAndTheOpenDesignKept() {
        struct Case {
            const char* name;
            bool driver;      // a driver file, else a design file
            std::string text; // empty: no file
            QString message;
        };
        const std::vector<Case> cases{
            {"design not JSON", false, "{ \"virir_design\": 1, ", "not a design file"},
            {"design of a later version", false, "{ \"virir_design\": 7 }", "version 7"},
            {"design missing", false, "", "cannot be opened"},
            {"design of a series the window lacks", false,
             "{ \"virir_design\": 1, \"capacitors\": \"E7\" }",
             "capacitors \"E7\" is none of E6, E12"},
            {"design of an op-amp type the window lacks", false,
             "{ \"virir_design\": 1, \"opamp-type\": \"UA741\" }",
             "opamp-type \"UA741\" is none of LF356"},
            {"design of a phase the window lacks", false,
             "{ \"virir_design\": 1, \"ways\": { \"mid\": { \"phase\": \"linear\" } } }",
             "ways.mid.phase \"linear\" is none of measured, minimum"},
            {"driver of words", true, "frequency level\nlow loud\n", "broken.txt"},
            {"driver missing", true, "", "broken.txt"},
        };
        DesignerWindow window;
        QVERIFY(!window.OpenDesign(WriteDesign("open.json", true)));
        const auto open = window.CurrentDesign();
        const auto curves = SumLevels(window);
        for (const Case& c : cases) {
            const std::filesystem::path path = folder.Path() / "broken.txt";
            std::filesystem::remove(path);
            if (!c.text.empty()) {
                QVERIFY(crossover::base::WriteWholeFile(path.string(), c.text));
            }
            const QString file = QString::fromStdString(path.string());
            const auto failure = c.driver ? window.SetDriver(1, file) : window.OpenDesign(file);
            QVERIFY2(failure.has_value(), c.name);
            QVERIFY2(failure->contains(c.message), qPrintable(*failure));
            QVERIFY2(!failure->contains('\n'), qPrintable(*failure));
            QVERIFY2(window.CurrentDesign() == open, c.name);
            QCOMPARE(SumLevels(window), curves);
        }
    }

    // A screen reader names every control, and Tab reaches each one: no control lies outside
    // the keyboard's reach or stands unnamed.
    void EveryControlIsNamedAndReachedByTab() {
        DesignerWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QList<QWidget*> controls = ts::ControlsOf(window);
        QVERIFY(controls.size() >= 30);
        const QString unnamed = ts::UnnamedControl(controls);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed));
        // Tab from the first corner visits every control at least once before it comes back.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QString unreached =
            ts::UnreachedByTab(controls, Named<QLineEdit>(window, "High corner"));
        QVERIFY2(unreached.isEmpty(), qPrintable(unreached));
    }

    // The cursor over the middle of the panels stands at 1 kHz, the geometric middle of the axis,
    // and reads each curve's level there as response sweeps it.
    void TheCursorReadsTheLevelsUnderIt() {
        DesignerWindow window;
        const auto& picture = window.Plot()->Picture();
        const QSizeF size(1000, 600);
        const auto layout =
            crossover::plot::LayOut(size, picture.levelDb, crossover::plot::PhaseRangeOf(picture));
        const QString reading =
            crossover::designer::CursorReading(picture, size, layout.level.frame.center().x());
        QVERIFY2(reading.startsWith("1 kHz "), qPrintable(reading));
        const ts::Outcome sweep = ts::RunWith(ts::WithOrdinaryCorners(
            {"response", "--sweep", "--format", "json", "--from", "1000", "--to", "10k"}));
        const auto point = nlohmann::json::parse(sweep.out)["sweep"][0];
        for (const char* output : {"high", "mid", "low", "sum"}) {
            const QString expected =
                QStringLiteral("%1 %2 dB")
                    .arg(output)
                    .arg(point[std::string(output) + "_db"].get<double>(), 0, 'f', 2);
            QVERIFY2(reading.contains(expected), qPrintable(reading + " lacks " + expected));
        }
        QVERIFY(crossover::designer::CursorReading(picture, size, layout.level.frame.left() - 5)
                    .isEmpty());
    }

    // Each export writes what its command writes for the same design file, the stages after the
    // outputs included.
    void ExportsWriteWhatTheCommandsWrite() {
        const QString design = WriteDesign("exported.json", true, [](auto& design) {
            design.ways[0].stages = {"allpass=40us", "invert"};
            design.ways[1].stages = {"shelf=500:-2", "gain=3"};
        });
        DesignerWindow window;
        QVERIFY(!window.OpenDesign(design));
        const auto read = [](const std::filesystem::path& path) {
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        const std::filesystem::path deck = folder.Path() / "window.cir";
        QVERIFY(!window.ExportSpice(QString::fromStdString(deck.string())));
        const ts::Outcome spice =
            ts::RunWith({"spice", "--design", design.toStdString(), "-o", "-"});
        QCOMPARE(spice.status, 0);
        QCOMPARE(read(deck), spice.out);

        const std::filesystem::path frd = folder.Path() / "window.frd";
        QVERIFY(!window.ExportSumFrd(QString::fromStdString(frd.string())));
        const ts::Outcome response = ts::RunWith(
            {"response", "--design", design.toStdString(), "--sweep", "--format", "frd"});
        QCOMPARE(response.status, 0);
        QCOMPARE(read(frd), response.out);

        // The board's files, each compared with its command's standard output byte for byte.
        const std::filesystem::path bom = folder.Path() / "window-bom.csv";
        QVERIFY(!window.ExportBomCsv(QString::fromStdString(bom.string())));
        const ts::Outcome bomCsv =
            ts::RunWith({"bom", "--design", design.toStdString(), "--format", "csv"});
        QCOMPARE(bomCsv.status, 0);
        QVERIFY(bomCsv.out.find("designators") != std::string::npos);
        QCOMPARE(read(bom), bomCsv.out);

        const std::filesystem::path netlist = folder.Path() / "window.net";
        QVERIFY(!window.ExportKicad(QString::fromStdString(netlist.string())));
        const ts::Outcome kicad =
            ts::RunWith({"kicad", "--design", design.toStdString(), "-o", "-"});
        QCOMPARE(kicad.status, 0);
        QVERIFY(kicad.out.find("(export") != std::string::npos);
        QCOMPARE(read(netlist), kicad.out);

        // A folder that is not there: the one-line message, and no file.
        for (const auto write : {&DesignerWindow::ExportBomCsv, &DesignerWindow::ExportKicad}) {
            const std::filesystem::path nowhere = folder.Path() / "missing" / "board.out";
            const auto failure = (window.*write)(QString::fromStdString(nowhere.string()));
            QVERIFY(failure.has_value());
            QVERIFY2(failure->contains("missing") && !failure->contains('\n'),
                     qPrintable(*failure));
            QVERIFY(!std::filesystem::exists(nowhere));
        }

        const std::filesystem::path svg = folder.Path() / "window.svg";
        QVERIFY(!window.ExportPicture(QString::fromStdString(svg.string())));
        QVERIFY(read(svg).find("<svg") != std::string::npos);
        QVERIFY(window.ExportPicture(QString::fromStdString((folder.Path() / "x.bmp").string())));
    }

    // A design opened by a path relative to the working folder, as from a shell, names its
    // drivers wherever the commands read it from: its tables fill.
    void ADesignOpenedByARelativePathFillsItsTables() {
        WriteDesign("relative.json", true);
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QString::fromStdString(folder.Path().string())));
        DesignerWindow window;
        const auto failure = window.OpenDesign(QStringLiteral("relative.json"));
        QVERIFY(QDir::setCurrent(before));
        QVERIFY(!failure);
        QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 30000);
        QVERIFY2(window.Message().isEmpty(), qPrintable(window.Message()));
        QVERIFY(!window.FiguresView()->Tables().empty());
        QVERIFY(window.FiguresView()->Tables().front()->rowCount() > 0);
        QCOMPARE(window.CurrentDesign().ways[0].driver, tweeter.toStdString());
    }

    // The BOM tab, read as a screen reader reads it, holds bom's lines for the same design file
    // in the command's order; a click on a heading sorts it, and Ctrl+C copies it whole.
    void TheBomTableReadsAsBomOfTheSameFile() {
        const QString path = WriteDesign("bom.json", true, [](auto& design) {
            design.capacitors = "E24";
            design.resistors = "E48";
            design.ways[1].stages = {"shelf=500:-2", "gain=3"};
        });
        DesignerWindow window;
        QVERIFY(!window.OpenDesign(path));
        QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 30000);
        QVERIFY2(window.Message().isEmpty(), qPrintable(window.Message()));

        const ts::Outcome bom =
            ts::RunWith({"bom", "--design", path.toStdString(), "--format", "json"});
        QCOMPARE(bom.status, 0);
        const auto lines = nlohmann::json::parse(bom.out)["lines"];
        QVERIFY(lines.size() > 10);
        QTableWidget* table = window.BomTable();
        QCOMPARE(table->accessibleName(), QStringLiteral("Bill of materials"));
        const auto rows = AccessibleCells(table);
        QCOMPARE(rows.size(), lines.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const nlohmann::json& line = lines[i];
            std::string designators;
            for (const auto& designator : line["designators"]) {
                designators += (designators.empty() ? "" : " ") + designator.get<std::string>();
            }
            const std::vector<std::string> expected{std::to_string(line["quantity"].get<int>()),
                                                    line["kind"],
                                                    line["value"],
                                                    designators,
                                                    line["series"],
                                                    line["tolerance"],
                                                    line["dielectric"],
                                                    line["rating"],
                                                    line["package"],
                                                    line["note"]};
            QCOMPARE(rows[i], expected);
        }
        // The E24 capacitors of the design file, not the window's default series.
        QVERIFY(std::any_of(rows.begin(), rows.end(), [](const auto& row) {
            return row[1] == "capacitor" && row[4] == "E24";
        }));

        // Quantities by their number: a line of ten or more ahead of those of two.
        int most = 0;
        for (const auto& line : lines) {
            most = std::max(most, line["quantity"].get<int>());
        }
        QVERIFY(most >= 10);
        table->sortItems(0, Qt::DescendingOrder);
        QCOMPARE(table->item(0, 0)->text(), QString::number(most));
        for (int r = 1; r < table->rowCount(); ++r) {
            QVERIFY(table->item(r - 1, 0)->text().toInt() >= table->item(r, 0)->text().toInt());
        }
        // Ctrl+C is the table's own action, reached where the table has the focus.
        table->clearSelection();
        const auto actions = table->actions();
        const auto copy = std::find_if(actions.begin(), actions.end(), [](const QAction* action) {
            return action->shortcut() == QKeySequence(QKeySequence::Copy);
        });
        QVERIFY(copy != actions.end());
        (*copy)->trigger();
        const QStringList copied =
            QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(copied.size(), table->rowCount() + 1);
        QVERIFY(copied.front().startsWith("Quantity\tKind\tValue\tDesignators"));
        QCOMPARE(copied[1].split('\t').size(), table->columnCount());
    }

    // A design the commands refuse shows their one-line message in the noise and headroom tab,
    // and no figure of the design before it; the next design that reads brings them back.
    void ARefusedDesignShowsTheMessageNotStaleFigures() {
        const QString path = WriteDesign("refused.json", false);
        DesignerWindow window;
        QVERIFY(!window.OpenDesign(path));
        QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 30000);
        const auto rowsShown = [&window] {
            int rows = 0;
            for (const QTableWidget* table : window.NoiseView()->Tables()) {
                rows += table->rowCount();
            }
            return rows;
        };
        QVERIFY(rowsShown() > 0);

        struct Case {
            const char* name;
            const char* corner; // of the high way
        };
        for (const Case& c : {Case{"not a frequency", "abc"}, Case{"not positive", "0"},
                              Case{"no circuit", "1e15"}}) {
            Named<QLineEdit>(window, "High corner")->setText(c.corner);
            const QString refusedPath = WriteDesign(
                "refused-high.json", false, [&c](auto& design) { design.corners[0] = c.corner; });
            for (const char* command : {"noise", "headroom"}) {
                const ts::Outcome outcome = ts::RunWith(
                    {command, "--design", refusedPath.toStdString(), "--format", "json"});
                QCOMPARE(outcome.status, 2);
                QTRY_COMPARE_WITH_TIMEOUT(window.NoiseView()->Message().toStdString(),
                                          MessageOf(outcome), 30000);
            }
            QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 30000);
            QVERIFY2(rowsShown() == 0, c.name);
        }

        Named<QLineEdit>(window, "High corner")->setText("4k");
        QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 30000);
        QVERIFY(window.NoiseView()->Message().isEmpty());
        QVERIFY(rowsShown() > 0);
    }

    // The parts list, read as a screen reader reads it, says what parts says of the same design
    // file, the stages' parts under their way and stage; the figure tabs are compared with the
    // commands in the sheet tests.
    void ThePartsListReadsAsPartsOfTheSameFile() {
        const QString path = WriteDesign("tables.json", true, [](auto& design) {
            design.ways[0].stages = {"notch=8k:-3:2", "allpass=30us", "gain=-2", "invert"};
        });
        DesignerWindow window;
        QVERIFY(!window.OpenDesign(path));
        QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 30000);
        QVERIFY2(window.Message().isEmpty(), qPrintable(window.Message()));

        const ts::Outcome parts =
            ts::RunWith({"parts", "--design", path.toStdString(), "--format", "json"});
        QCOMPARE(parts.status, 0);
        const auto rows = AccessibleCells(window.PartsTable());
        QCOMPARE(static_cast<int>(rows.size()), window.PartsTable()->rowCount());
        const auto partsDiffer = ts::PartsDisagreement(rows, nlohmann::json::parse(parts.out));
        QVERIFY2(!partsDiffer, partsDiffer ? partsDiffer->c_str() : "");
    }
};

QTEST_MAIN(DesignerWindowTest)
#include "DesignerWindowTest.moc"
