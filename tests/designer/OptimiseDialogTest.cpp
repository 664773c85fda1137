// The designer's optimiser dialog on the offscreen platform: its answer is optimise's for the same
// design file, Apply writes it into the window and Discard leaves the window alone, optimise's
// refusal shows as its one line, and a run overtaken by a change or a cancel shows nothing.

#include "designer/OptimiseDialog.h"

#include "base/WholeFile.h"
#include "design/DesignOptions.h"
#include "designer/DesignerWindow.h"
#include "designer/PlotView.h"
#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/designer/KeyboardReach.h"
#include "tests/support/InProcessRun.h"
#include "tests/support/PrivateSettings.h"
#include "tests/support/ScratchFolder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

using crossover::designer::DesignerWindow;
using crossover::designer::OptimiseDialog;
namespace ts = crossover::test_support;

// Before the application starts: the window remembers its recent files in these settings.
const ts::PrivateSettings privateSettings;

namespace {

constexpr std::array<const char*, 4> CornerKeys{"high", "mid-high", "mid-low", "low"};
constexpr std::array<const char*, 4> CornerFields{"High corner", "Mid-high corner",
                                                  "Mid-low corner", "Low corner"};
constexpr int OptimisedColumn = 2;
constexpr int StartColumn = 1;
constexpr int DeviationRow = 4;
constexpr int SpanRow = 5;
constexpr int ObjectiveRow = 6;

template <typename Widget> Widget* Named(QWidget& parent, const QString& name) {
    for (Widget* widget : parent.findChildren<Widget*>()) {
        if (widget->accessibleName() == name) {
            return widget;
        }
    }
    qFatal("no control named %s", qPrintable(name));
}

double Hz(const QString& text) {
    return crossover::design::ReadFrequencyOption("--test", text.toStdString());
}

void Hold(OptimiseDialog& dialog, const std::array<bool, 4>& held) {
    for (std::size_t s = 0; s < held.size(); ++s) {
        Named<QCheckBox>(dialog,
                         QStringLiteral("Hold the %1").arg(QString(CornerFields[s]).toLower()))
            ->setChecked(held[s]);
    }
}

void Click(OptimiseDialog& dialog, const QString& button) {
    QPushButton* pushed = Named<QPushButton>(dialog, button);
    QVERIFY2(pushed->isEnabled(), qPrintable(button));
    QTest::mouseClick(pushed, Qt::LeftButton);
}

QString Cell(const OptimiseDialog& dialog, int row, int column) {
    const QTableWidgetItem* item = dialog.Table()->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

class OptimiseDialogTest : public QObject {
    Q_OBJECT

private:
    ts::ScratchFolder folder;

    // A design of the tests' drivers whose corners are not the search's own starting corners, so
    // that the start shown is the window's design and not the search's.
    crossover::designfile::Design Drivers() const {
        crossover::designfile::Design design;
        design.corners = {"4k", "250", "2.5k", "350"};
        design.ways[0] = {"tweeter.frd", "", "", "", "-2", false, {}};
        design.ways[1] = {"midrange.frd", "", "", "", "", true, {}};
        design.ways[2] = {"woofer.frd", "", "", "", "", false, {}};
        design.band = "100-10k";
        return design;
    }

    QString Write(const std::string& name, const crossover::designfile::Design& design) {
        const std::string path = (folder.Path() / name).string();
        const auto written =
            crossover::base::WriteWholeFile(path, crossover::designfile::DesignText(design));
        if (!written) {
            qFatal("%s", written.error().c_str());
        }
        return QString::fromStdString(path);
    }

    // optimise --format json of the design file, the corners searched left out, with the
    // options given (--vary corners when none).
    nlohmann::json Companion(const std::string& name, crossover::designfile::Design design,
                             const std::array<bool, 4>& held,
                             std::vector<std::string> options = {"--vary", "corners"}) {
        for (std::size_t s = 0; s < held.size(); ++s) {
            if (!held[s]) {
                design.corners[s].clear();
            }
        }
        std::vector<std::string> words{"optimise", "--design", Write(name, design).toStdString(),
                                       "--format", "json"};
        words.insert(words.end(), options.begin(), options.end());
        const ts::Outcome run = ts::RunWith(words);
        if (run.status != 0) {
            qFatal("optimise: %s", run.err.c_str());
        }
        return nlohmann::json::parse(run.out);
    }

private slots:
    void initTestCase() {
        for (const auto* driver : {&ts::Tweeter(), &ts::MidRange(), &ts::Woofer()}) {
            ts::WriteFrd(folder.Path(), *driver, true);
        }
    }

    // The corners shown and applied are optimise's for the same file, to the last digit, with
    // the dialog's search options as optimise's; the corners held stay as typed, and the levels
    // and polarities varied are applied too. The start's deviation and span are response's for
    // the same file, the objective optimise's. Apply modifies the design and redraws it,
    // Discard leaves both.
    void TheAnswerIsOptimisesAndOnlyApplyWritesIt() {
        struct Case {
            const char* name;
            std::array<bool, 4> held;
            bool apply;
            std::function<void(OptimiseDialog&)> choose;
            std::vector<std::string> options; // optimise's for the same choices
            bool levelsAndPolarity;
        };
        const std::vector<Case> cases{
            {"every corner searched, applied",
             {false, false, false, false},
             true,
             {},
             {"--vary", "corners"},
             false},
            {"outer corners held, applied", {true, false, false, true}, true, {}, {}, false},
            {"mid-range held, discarded", {false, true, true, false}, false, {}, {}, false},
            {"levels and polarity, a range, a slope, standard parts",
             {true, false, false, true},
             true,
             [](OptimiseDialog& dialog) {
                 Named<QCheckBox>(dialog, "Vary the levels")->setChecked(true);
                 Named<QCheckBox>(dialog, "Vary the polarity")->setChecked(true);
                 Named<QLineEdit>(dialog, "Search range")->setText("100-8k");
                 Named<QLineEdit>(dialog, "Target slope in dB per octave")->setText("-0.5");
                 Named<QCheckBox>(dialog, "Search with standard parts")->setChecked(true);
             },
             {"--vary", "corners,levels,polarity", "--search-range", "100-8k", "--target-slope",
              "-0.5", "--standard"},
             true},
        };
        const crossover::designfile::Design design = Drivers();
        const QString path = Write("design.json", design);
        for (const Case& c : cases) {
            const std::vector<std::string> options =
                c.options.empty() ? std::vector<std::string>{"--vary", "corners"} : c.options;
            const nlohmann::json expected = Companion("searched.json", design, c.held, options);
            std::vector<std::string> heldOptions(options.begin() + 2, options.end());
            // Every corner held leaves the corners nothing to search: the levels are searched,
            // from the design as it stands, as the dialog does for the start.
            heldOptions.insert(heldOptions.begin(), {"--vary", "corners,levels"});
            const nlohmann::json asGiven =
                Companion("given.json", design, {true, true, true, true}, heldOptions);
            std::vector<std::string> responseWords{"response", "--design", path.toStdString(),
                                                   "--format", "json"};
            if (std::find(options.begin(), options.end(), "--standard") != options.end()) {
                responseWords.emplace_back("--standard");
            }
            const ts::Outcome response = ts::RunWith(responseWords);
            QCOMPARE(response.status, 0);
            const nlohmann::json startSum = nlohmann::json::parse(response.out)["sum"];

            DesignerWindow window;
            QVERIFY(!window.OpenDesign(path));
            QVERIFY(!window.IsModified());
            OptimiseDialog& dialog = *window.OpenOptimiseDialog();
            Hold(dialog, c.held);
            if (c.choose) {
                c.choose(dialog);
            }
            Click(dialog, "Start optimising");
            QVERIFY(dialog.Running());
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.Running(), 120000); // a guard: a second or less
            QVERIFY2(dialog.Answer().has_value(), qPrintable(dialog.Message()));

            std::array<double, 4> optimised{};
            for (std::size_t s = 0; s < 4; ++s) {
                const int row = static_cast<int>(s);
                optimised[s] = expected["corners_hz"][CornerKeys[s]].get<double>();
                QCOMPARE(Hz(Cell(dialog, row, OptimisedColumn)), optimised[s]);
                QCOMPARE(Hz(Cell(dialog, row, StartColumn)),
                         Hz(QString::fromStdString(design.corners[s])));
            }
            // To the shown millidecibel: the start's deviation and span as response gives them
            // for the same file, the answer's as optimise's figures of it; the objective of
            // both as optimise reports it.
            const auto near = [&](int row, int column, double expectedDb) {
                return std::abs(Cell(dialog, row, column).toDouble() - expectedDb) <= 5e-4;
            };
            QVERIFY2(near(DeviationRow, StartColumn, startSum["largest_deviation_db"]), c.name);
            QVERIFY2(near(SpanRow, StartColumn, startSum["span_db"]), c.name);
            QVERIFY2(near(DeviationRow, OptimisedColumn,
                          expected["figures"]["sum"]["largest_deviation_db"]),
                     c.name);
            QVERIFY2(near(SpanRow, OptimisedColumn, expected["figures"]["sum"]["span_db"]), c.name);
            QVERIFY2(near(ObjectiveRow, StartColumn, asGiven["deviation_before_db"]), c.name);
            QVERIFY2(near(ObjectiveRow, OptimisedColumn, expected["deviation_db"]), c.name);
            // The preview: the answer's curves, the start's dashed beneath each.
            QVERIFY(dialog.Preview()->isVisibleTo(&dialog));
            QCOMPARE(dialog.Preview()->Picture().curves.size(), std::size_t{4});
            for (const auto& curve : dialog.Preview()->Picture().curves) {
                QVERIFY(!curve.points.empty());
                QCOMPARE(curve.ideal.size(), curve.points.size());
            }

            const auto before = window.Plot()->Picture().title;
            Click(dialog, c.apply ? "Apply the optimised corners" : "Discard the answer");
            QVERIFY(!dialog.isVisible());
            QCOMPARE(window.IsModified(), c.apply);
            for (std::size_t s = 0; s < 4; ++s) {
                const QString text = Named<QLineEdit>(window, CornerFields[s])->text();
                if (c.apply && !c.held[s]) {
                    QCOMPARE(Hz(text), optimised[s]);
                } else {
                    QCOMPARE(text, QString::fromStdString(design.corners[s]));
                }
            }
            if (c.levelsAndPolarity) {
                const crossover::designfile::Design applied = window.CurrentDesign();
                const auto& reversed = expected["reversed"];
                for (std::size_t w = 0; w < 3; ++w) {
                    const char* way = std::array{"high", "mid", "low"}[w];
                    const double level = expected["levels_db"][way].get<double>();
                    const std::string& text = applied.ways[w].level;
                    QCOMPARE(text.empty() ? 0.0 : std::stod(text), level);
                    QCOMPARE(applied.ways[w].reversed,
                             std::find(reversed.begin(), reversed.end(), way) != reversed.end());
                }
            }
            QVERIFY2((window.Plot()->Picture().title != before) == c.apply, c.name);
            QVERIFY2(window.Message().isEmpty(), qPrintable(window.Message()));
        }
    }

    // optimise's refusal, as its one line, in the dialog; with every corner held there is
    // nothing to search and nothing to start.
    void TheRefusalIsOptimisesOneLine() {
        DesignerWindow window; // the ordinary design, no drivers
        OptimiseDialog& dialog = *window.OpenOptimiseDialog();
        Click(dialog, "Start optimising");
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.Running(), 120000);
        const ts::Outcome refused = ts::RunWith(ts::WithOrdinaryCorners({"optimise"}));
        QCOMPARE(refused.status, 2);
        const std::string prefix = "virir-design: ";
        QVERIFY(refused.err.starts_with(prefix));
        QCOMPARE(dialog.Message().toStdString() + "\n", refused.err.substr(prefix.size()));
        QVERIFY(!dialog.Answer());
        QVERIFY(!Named<QPushButton>(dialog, "Apply the optimised corners")->isEnabled());

        Hold(dialog, {true, true, true, true});
        QVERIFY(!Named<QPushButton>(dialog, "Start optimising")->isEnabled());
    }

    // With its answer shown, a screen reader names every control of the dialog, and Tab from
    // the first check box reaches each one that is enabled, Apply and Discard included.
    void EveryControlIsNamedAndReachedByTab() {
        DesignerWindow window;
        QVERIFY(!window.OpenDesign(Write("keyboard.json", Drivers())));
        OptimiseDialog& dialog = *window.OpenOptimiseDialog();
        Click(dialog, "Start optimising");
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.Running(), 120000); // a guard: a second or less
        QVERIFY2(dialog.Answer().has_value(), qPrintable(dialog.Message()));
        const QList<QWidget*> controls = ts::ControlsOf(dialog);
        QVERIFY(controls.size() >= 8);
        const QString unnamed = ts::UnnamedControl(controls);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed));
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        const QString unreached =
            ts::UnreachedByTab(controls, Named<QCheckBox>(dialog, "Hold the high corner"));
        QVERIFY2(unreached.isEmpty(), qPrintable(unreached));
    }

    // A run overtaken, by a change of the window's design or by Cancel, shows nothing when it
    // returns and writes nothing: the window keeps what the user typed.
    void ARunOvertakenShowsNothing() {
        struct Case {
            const char* name;
            bool cancel; // else a field changed
        };
        const QString path = Write("overtaken.json", Drivers());
        for (const Case& c : {Case{"field changed", false}, Case{"cancelled", true}}) {
            DesignerWindow window;
            QVERIFY(!window.OpenDesign(path));
            OptimiseDialog& dialog = *window.OpenOptimiseDialog();
            Click(dialog, "Start optimising");
            // Nothing of the run can have come back: its answer is taken on this thread's
            // event loop, which has not run since.
            QVERIFY(dialog.Running());
            if (c.cancel) {
                Click(dialog, "Cancel optimising");
                QVERIFY2(!dialog.isVisible(), c.name);
            } else {
                Named<QLineEdit>(window, "Mid-high corner")->setText("200");
                QVERIFY2(dialog.Message().contains("changed"), qPrintable(dialog.Message()));
            }
            QVERIFY2(!dialog.Running(), c.name);
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.WorkerBusy(), 120000);
            QTest::qWait(50); // the worker's finish delivered
            QVERIFY2(!dialog.Answer(), c.name);
            QVERIFY2(Cell(dialog, 0, OptimisedColumn).isEmpty(), c.name);
            QVERIFY(!Named<QPushButton>(dialog, "Apply the optimised corners")->isEnabled());
            QCOMPARE(Named<QLineEdit>(window, "High corner")->text(), QStringLiteral("4k"));
            QCOMPARE(Named<QLineEdit>(window, "Mid-high corner")->text(),
                     c.cancel ? QStringLiteral("250") : QStringLiteral("200"));
        }
    }
};

QTEST_MAIN(OptimiseDialogTest)
#include "OptimiseDialogTest.moc"
