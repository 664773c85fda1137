// The designer window on the offscreen platform: its fields drive the curves, design files and
// driver files go in and out, the tolerance band runs beside a window that keeps painting, and
// its tables read through the accessibility interface as the commands' own output.

#include "designer/DesignerWindow.h"

#include "design/WholeFile.h"
#include "design/plot/PlotLayout.h"
#include "design/plot/PlotPainter.h"
#include "designer/PlotView.h"
#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/design/InProcessRun.h"
#include "tests/design/ScratchFolder.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QSet>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

using crossover::designer::DesignerWindow;
namespace ts = crossover::test_support;

namespace {

template <typename Widget> Widget* Named(QWidget& window, const QString& name) {
    for (Widget* widget : window.findChildren<Widget*>()) {
        if (widget->accessibleName() == name) {
            return widget;
        }
    }
    qFatal("no control named %s", qPrintable(name));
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
std::vector<std::vector<std::string>> AccessibleCells(QTableWidget* table) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(table);
    QAccessibleTableInterface* cells = accessible ? accessible->tableInterface() : nullptr;
    if (cells == nullptr) {
        return {};
    }
    std::vector<std::vector<std::string>> rows(cells->rowCount());
    for (int r = 0; r < cells->rowCount(); ++r) {
        for (int c = 0; c < cells->columnCount(); ++c) {
            rows[r].push_back(cells->cellAt(r, c)->text(QAccessible::Name).toStdString());
        }
    }
    return rows;
}

// The value at a dotted path of response's json; an array's entry named by its "output".
const nlohmann::json* At(const nlohmann::json& json, const std::string& path) {
    const nlohmann::json* here = &json;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t dot = std::min(path.find('.', start), path.size());
        const std::string key = path.substr(start, dot - start);
        start = dot + 1;
        if (here->is_array()) {
            const nlohmann::json* found = nullptr;
            for (const auto& item : *here) {
                if (item.value("output", "") == key) {
                    found = &item;
                }
            }
            if (found == nullptr) {
                return nullptr;
            }
            here = found;
        } else if (here->contains(key)) {
            here = &(*here)[key];
        } else {
            return nullptr;
        }
    }
    return here;
}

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

// The most ticks of 10 ms that the window may go without a paint: 50 ms. The sanitizers' build
// paints several times slower, and on a loaded machine its paints alone pass 50 ms: there the
// watch checks only that the window is never held up for long, a small part of the band's time.
#if defined(__SANITIZE_ADDRESS__)
constexpr int MostTicksUnpainted = 25;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int MostTicksUnpainted = 25;
#else
constexpr int MostTicksUnpainted = 5;
#endif
#else
constexpr int MostTicksUnpainted = 5;
#endif

} // namespace

class DesignerWindowTest : public QObject {
    Q_OBJECT

private:
    ts::ScratchFolder folder;
    QString tweeter, midrange, woofer;

    // The example design with the tests' drivers, written beside them.
    QString WriteDesign(const std::string& name, bool withDrivers) {
        crossover::designfile::Design design;
        design.corners = {"3k", "300", "3k", "300"};
        design.capacitors = "E12";
        design.resistors = "E96";
        if (withDrivers) {
            design.ways[0] = {"tweeter.frd", "", "", "", "-2", false};
            design.ways[1] = {"midrange.frd", "", "", "", "", true};
            design.ways[2] = {"woofer.frd", "", "", "", "", false};
            design.band = "100-10k";
        }
        const std::string path = (folder.Path() / name).string();
        crossover::design::WriteWholeFile(path, crossover::designfile::DesignText(design));
        return QString::fromStdString(path);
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

    void ADesignSavedOpensAsTheSameDesign() {
        DesignerWindow first;
        Named<QLineEdit>(first, "Mid-high corner")->setText("250Hz");
        Named<QComboBox>(first, "Capacitor series")->setCurrentText("E24");
        QVERIFY(!first.SetDriver(0, tweeter));
        Named<QLineEdit>(first, "Tweeter (high way) delay")->setText("0.05ms");
        Named<QCheckBox>(first, "Woofer (low way) reversed polarity")->setChecked(true);
        Named<QLineEdit>(first, "Band of the sum's figures")->setText("150-8k");
        QVERIFY(first.IsModified());
        const QString path = QString::fromStdString((folder.Path() / "round.json").string());
        QVERIFY(!first.SaveDesign(path));
        QVERIFY(!first.IsModified());
        // The driver is named relative to the design file.
        const auto saved = crossover::designfile::ReadDesignFile(path.toStdString());
        QCOMPARE(saved.ways[0].driver, std::string("tweeter.frd"));

        DesignerWindow second;
        QVERIFY(!second.OpenDesign(path));
        QVERIFY(second.CurrentDesign() == first.CurrentDesign());
        QCOMPARE(SumLevels(second), SumLevels(first));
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

    // A band of 10,000 runs appears while the window paints on: never more than five repaint
    // requests of 10 ms without a paint; the bar counts the runs to their total.
    void ABandAppearsWhileTheWindowKeepsPainting() {
        DesignerWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Named<QCheckBox>(window, "Tolerance band")->setChecked(true);
        auto* bar = Named<QProgressBar>(window, "Tolerance band in progress");
        QVERIFY(bar->isVisible());
        // The change fills the tables too, on the window's thread, a cost of their own: watched
        // from when they are filled, while the band, which takes many times longer, runs on.
        QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 900000);
        QVERIFY(window.BandRunning());
        int mostRuns = 0;
        {
            RepaintWatch watch(*window.Plot());
            QTimer reader; // what the bar said last while the band ran
            connect(&reader, &QTimer::timeout,
                    [&] { mostRuns = std::max(mostRuns, bar->maximum()); });
            reader.start(10);
            // A guard only: a band of 10,000 runs takes a minute under the sanitizers.
            QTRY_VERIFY_WITH_TIMEOUT(!window.BandRunning(), 900000);
            const auto [ticks, longest] = watch.Stop();
            QVERIFY2(ticks > 0 && longest <= MostTicksUnpainted,
                     qPrintable(QStringLiteral("%1 ticks of 10 ms without a paint, of %2")
                                    .arg(longest)
                                    .arg(ticks)));
        }
        QCOMPARE(window.BandsStarted(), 1);
        QCOMPARE(window.BandsShown(), 1);
        QCOMPARE(window.BandsCancelled(), 0);
        const auto [done, total] = window.LastBandRuns();
        QCOMPARE(done, total);
        QVERIFY(total >= 10000);
        QVERIFY(mostRuns > 0 && static_cast<std::size_t>(mostRuns) <= total);
        QVERIFY(!bar->isVisible());
        for (const auto& curve : window.Plot()->Picture().curves) {
            QCOMPARE(curve.band.size(), curve.points.size());
        }
    }

    // A change while the band runs stops its worker part-way, at once: the old design's band is
    // never shown, the newest's starts once the old worker has ended and is the one shown.
    void AChangeStopsTheRunningBand() {
        DesignerWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Named<QCheckBox>(window, "Tolerance band")->setChecked(true);
        auto* bar = Named<QProgressBar>(window, "Tolerance band in progress");
        // Under way: the bar shows runs done of its total. A guard only.
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, 900000);
        QVERIFY(bar->maximum() >= 10000);
        QVERIFY(window.BandRunning());
        Named<QLineEdit>(window, "High corner")->setText("4k");
        Named<QLineEdit>(window, "High corner")->setText("5k");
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
                crossover::design::WriteWholeFile(path.string(), c.text);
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
        QList<QWidget*> controls;
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
                qobject_cast<QAbstractButton*>(widget) || qobject_cast<QTableWidget*>(widget)) {
                if (widget->isVisibleTo(&window) && widget->parent() != nullptr &&
                    !qobject_cast<QTabBar*>(widget->parentWidget()) &&
                    !widget->inherits("QScrollBar")) {
                    controls << widget;
                }
            }
        }
        QVERIFY(controls.size() >= 30);
        for (QWidget* control : controls) {
            const QString name =
                control->accessibleName().isEmpty()
                    ? QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name)
                    : control->accessibleName();
            QVERIFY2(!name.isEmpty(), control->metaObject()->className());
        }
        // Tab from the first corner visits every control at least once before it comes back.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget* first = Named<QLineEdit>(window, "High corner");
        first->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), first);
        QSet<QWidget*> visited;
        for (int step = 0; step < 200; ++step) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused != nullptr);
            visited << focused;
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        for (QWidget* control : controls) {
            if (control->focusPolicy() & Qt::TabFocus) {
                continue; // reached below
            }
            QFAIL(qPrintable(
                QStringLiteral("%1 \"%2\" takes no Tab focus")
                    .arg(control->metaObject()->className(), control->accessibleName())));
        }
        for (QWidget* control : controls) {
            QVERIFY2(visited.contains(control), qPrintable(control->accessibleName()));
        }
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

    // Each export writes what its command writes for the same design file.
    void ExportsWriteWhatTheCommandsWrite() {
        const QString design = WriteDesign("exported.json", true);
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

        const std::filesystem::path svg = folder.Path() / "window.svg";
        QVERIFY(!window.ExportPicture(QString::fromStdString(svg.string())));
        QVERIFY(read(svg).find("<svg") != std::string::npos);
        QVERIFY(window.ExportPicture(QString::fromStdString((folder.Path() / "x.bmp").string())));
    }

    // The tables, read as a screen reader reads them, say what the commands say of the same
    // design file.
    void TheTablesReadAsTheCommandsOfTheSameFile() {
        const QString path = WriteDesign("tables.json", true);
        DesignerWindow window;
        QVERIFY(!window.OpenDesign(path));
        QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 30000);
        QVERIFY2(window.Message().isEmpty(), qPrintable(window.Message()));

        const ts::Outcome parts =
            ts::RunWith({"parts", "--design", path.toStdString(), "--format", "json"});
        QCOMPARE(parts.status, 0);
        const auto partsJson = nlohmann::json::parse(parts.out);
        const auto rows = AccessibleCells(window.PartsTable());
        QCOMPARE(static_cast<int>(rows.size()), window.PartsTable()->rowCount());
        std::size_t listed = 0;
        const auto check = [&](const std::string& section, const nlohmann::json& part) {
            ++listed;
            const std::string designator = part["designator"];
            for (const auto& row : rows) {
                if (row[1] == designator) {
                    QCOMPARE(row[0], section);
                    QCOMPARE(row[2], part["kind"].get<std::string>());
                    QCOMPARE(row[3], part.contains("type") ? part["type"].get<std::string>()
                                                           : part["text"].get<std::string>());
                    if (part.contains("series") && part["series"].is_string()) {
                        QCOMPARE(row[4], part["series"].get<std::string>());
                    }
                    return;
                }
            }
            QFAIL(qPrintable(QString::fromStdString(
                "no row for " + designator + " among " + std::to_string(rows.size()) +
                (rows.empty() ? "" : " first " + rows[0][0] + "/" + rows[0][1]))));
        };
        for (const auto& section : partsJson["sections"]) {
            for (const auto& part : section["parts"]) {
                check(section["section"], part);
            }
        }
        for (const auto& part : partsJson["fixed_parts"]) {
            check("input", part);
        }
        QCOMPARE(rows.size(), listed);

        const ts::Outcome response =
            ts::RunWith({"response", "--design", path.toStdString(), "--format", "json"});
        QCOMPARE(response.status, 0);
        const auto responseJson = nlohmann::json::parse(response.out);
        const auto figures = AccessibleCells(window.FiguresTable());
        QVERIFY(figures.size() > 20);
        bool sawSpan = false;
        for (const auto& row : figures) {
            const nlohmann::json* value = At(responseJson, row[0]);
            QVERIFY2(value != nullptr, row[0].c_str());
            if (value->is_number()) {
                QCOMPARE(std::stod(row[1]), value->get<double>());
            } else if (value->is_null()) {
                QCOMPARE(row[1], std::string("-"));
            }
            sawSpan = sawSpan || row[0] == "sum.span_db";
        }
        QVERIFY(sawSpan);
    }
};

QTEST_MAIN(DesignerWindowTest)
#include "DesignerWindowTest.moc"
