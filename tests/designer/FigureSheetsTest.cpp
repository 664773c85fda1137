// The designer's figure tabs as people read them: a row per output, way or node under headings
// with units, each figure at its shown digits the figure of the command's own table for the same
// design, the full figure on the tooltip and on a copy; the commands' warnings beside them and
// read as text; a design file the commands refuse shown as refused everywhere; the split between
// plot and tables remembered; the check boxes standing out from a dark window. The settings are
// a scratch folder's, never the user's.

#include "designer/ControlContrastStyle.h"
#include "designer/DesignerWindow.h"
#include "designer/FigureSheetView.h"
#include "designer/OptimiseDialog.h"
#include "designer/PlotView.h"
#include "designer/SpinoramaView.h"
#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/designer/TablesAgainstCommands.h"
#include "tests/support/InProcessRun.h"
#include "tests/support/ScratchFolder.h"
#include "tests/ui/DesktopPalettes.h"
#include "ui/Contrast.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTest>
#include <sstream>

using crossover::designer::DesignerWindow;
using crossover::designer::FigureSheetView;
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

// The sheet's tables as the accessibility interface reads them: each cell's name and
// description.
std::vector<ts::ShownTable> ShownTables(const FigureSheetView& sheet) {
    std::vector<ts::ShownTable> tables;
    for (QTableWidget* table : sheet.Tables()) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(table);
        QAccessibleTableInterface* cells = accessible ? accessible->tableInterface() : nullptr;
        ts::ShownTable rows;
        for (int r = 0; cells != nullptr && r < cells->rowCount(); ++r) {
            rows.emplace_back();
            for (int c = 0; c < cells->columnCount(); ++c) {
                QAccessibleInterface* cell = cells->cellAt(r, c);
                rows.back().push_back({cell->text(QAccessible::Name).toStdString(),
                                       cell->text(QAccessible::Description).toStdString()});
            }
        }
        tables.push_back(std::move(rows));
    }
    return tables;
}

// What a screen reader reads as the text of a control: through its text interface, or nothing
// where it has none.
std::optional<QString> TextRead(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QAccessibleTextInterface* text = accessible ? accessible->textInterface() : nullptr;
    if (text == nullptr) {
        return std::nullopt;
    }
    return text->text(0, text->characterCount());
}

// The "warning:" lines of a command's standard error, without the program's name.
QStringList WarningsOf(const ts::Outcome& outcome) {
    QStringList warnings;
    std::istringstream lines(outcome.err);
    for (std::string line; std::getline(lines, line);) {
        const std::string mark = "virir-design: warning: ";
        if (line.starts_with(mark)) {
            warnings << QString::fromStdString(line.substr(mark.size()));
        }
    }
    return warnings;
}

ts::Outcome Command(std::vector<std::string> words) {
    return ts::RunWith(std::move(words));
}

} // namespace

class FigureSheetsTest : public QObject {
    Q_OBJECT

private:
    ts::ScratchFolder folder;

    QString WriteDesign(const std::string& name, bool withDrivers,
                        const std::function<void(crossover::designfile::Design&)>& adjust = {}) {
        return QString::fromStdString(
            ts::WriteExampleDesign(folder.Path(), name, withDrivers, adjust).string());
    }

private slots:
    void initTestCase() {
        for (const auto* driver : {&ts::Tweeter(), &ts::MidRange(), &ts::Woofer()}) {
            ts::WriteFrd(folder.Path(), *driver, true);
        }
        // The window's recent files and its split go to this folder, not the user's settings.
        const QString settings = QString::fromStdString((folder.Path() / "settings").string());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
        QVERIFY(QSettings().fileName().startsWith(settings));
    }

    // Each figure tab holds the tables of its commands for the same design, figure for figure at
    // the digits shown, whatever the tab shows: acoustic, electrical once Acoustic is unchecked,
    // with fitted parts, another op-amp type.
    void TheFigureTabsReadAsTheCommandsTablesAtTheirDigits() {
        struct Case {
            const char* name;
            bool acoustic;                    // Acoustic left checked
            bool standard;                    // Standard parts checked
            QString type;                     // the op-amp type field; empty: the file's
            bool fileDrivers;                 // the commands' design file has the drivers
            std::vector<std::string> options; // the commands' beside --design
        };
        const std::vector<Case> cases{
            {"acoustic", true, false, "", true, {}},
            {"Acoustic unchecked", false, false, "", false, {}},
            {"standard parts", true, true, "", true, {"--standard"}},
            {"electrical, fitted, NE5534",
             false,
             true,
             "NE5534",
             false,
             {"--standard", "--opamp-type", "NE5534"}},
        };
        const QString withDrivers = WriteDesign("sheets.json", true);
        const QString without = WriteDesign("sheets-electrical.json", false);
        for (const Case& c : cases) {
            DesignerWindow window;
            QVERIFY(!window.OpenDesign(withDrivers));
            Named<QCheckBox>(window, "Acoustic (with drivers)")->setChecked(c.acoustic);
            Named<QCheckBox>(window, "Standard parts")->setChecked(c.standard);
            if (!c.type.isEmpty()) {
                Named<QComboBox>(window, "Op-amp type")->setCurrentText(c.type);
            }
            QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 30000);
            QVERIFY2(window.Message().isEmpty(), qPrintable(window.Message()));

            const std::string file = (c.fileDrivers ? withDrivers : without).toStdString();
            const auto run = [&](const char* command, const std::string& design) {
                std::vector<std::string> words{command, "--design", design};
                words.insert(words.end(), c.options.begin(), c.options.end());
                const ts::Outcome outcome = Command(words);
                if (outcome.status != 0) {
                    qFatal("%s: %s", command, outcome.err.c_str());
                }
                return outcome.out;
            };
            const auto figures = ShownTables(*window.FiguresView());
            QCOMPARE(figures.size(), std::size_t{2});
            // Three ways, or three outputs; the sum once acoustic, as wired and reversed else.
            QCOMPARE(figures[0].size(), std::size_t{3});
            QCOMPARE(figures[1].size(), c.acoustic ? std::size_t{1} : std::size_t{2});
            const auto figuresDiffer = ts::SheetDisagreement(figures, run("response", file));
            QVERIFY2(!figuresDiffer, figuresDiffer ? figuresDiffer->c_str() : c.name);

            // Noise and headroom take no drivers: the file with them, as the window has it.
            const auto noise = ShownTables(*window.NoiseView());
            QCOMPARE(noise.size(), std::size_t{2});
            QCOMPARE(noise[0].size(), std::size_t{4}); // high, mid, low, sum
            QVERIFY(noise[1].size() >= 20);            // every node of the circuit
            const auto noiseDiffer =
                ts::SheetDisagreement({noise[0]}, run("noise", withDrivers.toStdString()));
            QVERIFY2(!noiseDiffer, noiseDiffer ? noiseDiffer->c_str() : c.name);
            const auto headroomDiffer =
                ts::SheetDisagreement({noise[1]}, run("headroom", withDrivers.toStdString()));
            QVERIFY2(!headroomDiffer, headroomDiffer ? headroomDiffer->c_str() : c.name);
        }
    }

    // The op-amp type chosen in the window is the one the Noise tab analyses: its noise table is
    // noise's for that type, and not the file's type's (LF356), whose figures differ.
    void TheOpAmpTypeChosenReachesTheNoiseFigures() {
        const QString file = WriteDesign("noise-type.json", false);
        const ts::Outcome asFiled = Command({"noise", "--design", file.toStdString()});
        QCOMPARE(asFiled.status, 0);
        for (const char* type : {"TL071", "NE5532", "OPA1612"}) {
            DesignerWindow window;
            QVERIFY(!window.OpenDesign(file));
            QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 30000);
            Named<QComboBox>(window, "Op-amp type")->setCurrentText(type);
            QCOMPARE(Named<QComboBox>(window, "Op-amp type")->currentText(), QString(type));
            QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 30000);
            QVERIFY2(window.Message().isEmpty(), qPrintable(window.Message()));
            const auto noise = ShownTables(*window.NoiseView());
            QVERIFY(!noise.empty());
            const ts::Outcome typed =
                Command({"noise", "--design", file.toStdString(), "--opamp-type", type});
            QCOMPARE(typed.status, 0);
            const auto differ = ts::SheetDisagreement({noise[0]}, typed.out);
            QVERIFY2(!differ, differ ? (std::string(type) + ": " + *differ).c_str() : type);
            QVERIFY2(ts::SheetDisagreement({noise[0]}, asFiled.out), type);
        }
    }

    // A design file's stages after the outputs are in the figures as response takes them from
    // the same file, and the figures are not those of the design without them.
    void TheFiguresTakeTheDesignsStages() {
        const QString staged = WriteDesign("staged.json", true, [](auto& design) {
            design.ways[0].stages = {"gain=-3", "shelf=5k:2"};
        });
        const QString plain = WriteDesign("unstaged.json", true);
        DesignerWindow window;
        QVERIFY(!window.OpenDesign(staged));
        QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 30000);
        const auto figures = ShownTables(*window.FiguresView());
        const ts::Outcome withStages = Command({"response", "--design", staged.toStdString()});
        QCOMPARE(withStages.status, 0);
        const auto differ = ts::SheetDisagreement(figures, withStages.out);
        QVERIFY2(!differ, differ ? differ->c_str() : "");
        const ts::Outcome without = Command({"response", "--design", plain.toStdString()});
        QCOMPARE(without.status, 0);
        QVERIFY(ts::SheetDisagreement(figures, without.out));
    }

    // The Noise and headroom tab takes a design's stages after the outputs, as noise and
    // headroom take them from the same file, and warns of what both commands warn of: a boosting
    // stage's noise and clip are not the unstaged design's, and crossed corners are named.
    void TheNoiseTabTakesTheDesignsStagesAndWarnings() {
        const QString staged = WriteDesign("noise-staged.json", false, [](auto& design) {
            design.ways[2].stages = {"gain=6", "shelf=115:-6"};
        });
        const QString plain = WriteDesign("noise-unstaged.json", false);
        const QString crossed = WriteDesign("noise-crossed.json", false, [](auto& design) {
            design.corners = {"3k", "3k", "300", "300"};
            design.ways[1].stages = {"notch=1k:-6:2"};
        });
        for (const QString& path : {staged, crossed}) {
            DesignerWindow window;
            QVERIFY(!window.OpenDesign(path));
            QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 30000);
            QVERIFY2(window.NoiseView()->Message().isEmpty(),
                     qPrintable(window.NoiseView()->Message()));
            const auto shown = ShownTables(*window.NoiseView());
            QCOMPARE(shown.size(), std::size_t{2});
            const ts::Outcome noise = Command({"noise", "--design", path.toStdString()});
            const ts::Outcome headroom = Command({"headroom", "--design", path.toStdString()});
            QCOMPARE(noise.status, 0);
            QCOMPARE(headroom.status, 0);
            const auto differ = ts::SheetDisagreement({shown[0]}, noise.out);
            QVERIFY2(!differ, differ ? differ->c_str() : "");
            // What both warn of on standard error, then the stages headroom finds peaking,
            // which it lists in its table.
            QStringList warnings = WarningsOf(noise) + WarningsOf(headroom);
            std::istringstream table(headroom.out);
            for (std::string line; std::getline(table, line);) {
                if (line.starts_with("warning: ")) {
                    warnings << QString::fromStdString(line.substr(9));
                }
            }
            QStringList expected;
            for (const QString& warning : warnings) {
                if (!expected.contains("Warning: " + warning)) {
                    expected << "Warning: " + warning;
                }
            }
            QCOMPARE(!WarningsOf(noise).isEmpty(), path == crossed);
            QCOMPARE(window.NoiseView()->Warnings(), expected.join('\n'));
        }
        const ts::Outcome unstaged = Command({"noise", "--design", plain.toStdString()});
        QCOMPARE(unstaged.status, 0);
        DesignerWindow window;
        QVERIFY(!window.OpenDesign(staged));
        QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 30000);
        QVERIFY(ts::SheetDisagreement({ShownTables(*window.NoiseView())[0]}, unstaged.out));
    }

    // The Directivity tab holds the curves off axis as response --cta2034 gives them for the same
    // design: its polar sets, positions, distance and stages, with the parts as the window's
    // check box fits them and a distance typed into the window; its figures are not those of the
    // same design on axis only. Without a driver it says why it has none.
    void TheDirectivityTabReadsAsTheCommandsCurves() {
        namespace fs = std::filesystem;
        ts::WritePistonPolarSet(folder.Path() / "tweeter polars", ts::Tweeter(), 0.013);
        ts::WritePistonPolarSet(folder.Path() / "midrange polars", ts::MidRange(), 0.05);
        const auto offAxis = [](crossover::designfile::Design& design) {
            design.ways[0].driver = "";
            design.ways[0].polar = "tweeter polars";
            design.ways[0].position = "0,110,0";
            design.ways[1].driver = "";
            design.ways[1].polar = "midrange polars";
            design.ways[1].stages = {"shelf=500:-2", "gain=-1"};
            design.ways[2].position = "0,-150,5";
            design.distance = "3";
        };
        const QString polar = WriteDesign("directivity.json", true, offAxis);
        const QString onAxis = WriteDesign("directivity-on-axis.json", true);
        struct Case {
            const char* name;
            bool standard;
            QString distance;                 // typed into the window; empty: the file's
            QString rule;                     // of the early reflections
            std::vector<std::string> options; // the command's beside --design
        };
        const std::vector<Case> cases{
            {"as the file", false, "", "pooled", {}},
            {"standard parts, nearer", true, "1.5", "pooled", {"--standard", "--distance", "1.5"}},
            {"bounces", false, "", "bounces", {"--early-reflections", "bounces"}},
        };
        for (const Case& c : cases) {
            DesignerWindow window;
            QVERIFY(!window.OpenDesign(polar));
            Named<QCheckBox>(window, "Standard parts")->setChecked(c.standard);
            if (!c.distance.isEmpty()) {
                Named<QLineEdit>(window, "Listener distance")->setText(c.distance);
            }
            Named<QComboBox>(window, "Early reflections averaged")->setCurrentText(c.rule);
            QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 30000);
            QVERIFY2(window.Message().isEmpty(), qPrintable(window.Message()));
            QVERIFY2(window.DirectivityView()->Message().isEmpty(),
                     qPrintable(window.DirectivityView()->Message()));
            const auto shown = ShownTables(*window.DirectivityView());
            QCOMPARE(shown.size(), std::size_t{1});
            QCOMPARE(shown[0].size(), std::size_t{12}); // a row a curve
            const auto curves = [&c](const QString& design) {
                std::vector<std::string> words{"response", "--cta2034", "--design",
                                               design.toStdString()};
                words.insert(words.end(), c.options.begin(), c.options.end());
                const ts::Outcome outcome = Command(words);
                if (outcome.status != 0) {
                    qFatal("response --cta2034: %s", outcome.err.c_str());
                }
                return outcome.out;
            };
            const auto differ = ts::SheetDisagreement(shown, curves(polar));
            QVERIFY2(!differ, differ ? differ->c_str() : c.name);
            QVERIFY2(ts::SheetDisagreement(shown, curves(onAxis)), c.name);

            // The picture's curves are the command's sweep over the picture's four decades:
            // the five levels, then the two indices, in the CSV's order.
            std::vector<std::string> sweep{"response",
                                           "--cta2034",
                                           "--design",
                                           polar.toStdString(),
                                           "--format",
                                           "csv",
                                           "--from",
                                           "10",
                                           "--to",
                                           "100k",
                                           "--points-per-decade",
                                           "100"};
            sweep.insert(sweep.end(), c.options.begin(), c.options.end());
            const ts::Outcome csv = Command(sweep);
            QVERIFY2(csv.status == 0, csv.err.c_str());
            const auto& picture = window.DirectivityPlot()->Picture();
            QCOMPARE(picture.curves.size(), std::size_t{7});
            std::istringstream lines(csv.out);
            std::string line;
            std::getline(lines, line); // the heading
            std::size_t point = 0;
            for (; std::getline(lines, line); ++point) {
                std::vector<double> cells;
                std::istringstream fields(line);
                for (std::string cell; std::getline(fields, cell, ',');) {
                    cells.push_back(std::stod(cell));
                }
                QVERIFY(point < picture.frequencies.size());
                QVERIFY(std::abs(picture.frequencies[point] / cells[0] - 1) < 1e-9);
                for (std::size_t k = 0; k < picture.curves.size(); ++k) {
                    if (std::abs(picture.curves[k].levelsDb[point] - cells[k + 1]) > 1e-6) {
                        QFAIL(qPrintable(QStringLiteral("%1: %2 at %3 Hz: %4 dB, command %5 dB")
                                             .arg(c.name)
                                             .arg(QString::fromStdString(picture.curves[k].name))
                                             .arg(cells[0])
                                             .arg(picture.curves[k].levelsDb[point])
                                             .arg(cells[k + 1])));
                    }
                }
            }
            QCOMPARE(point, picture.frequencies.size());
        }

        DesignerWindow window;
        QVERIFY(!window.OpenDesign(WriteDesign("directivity-none.json", false)));
        QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 30000);
        QVERIFY(window.DirectivityView()->Tables().empty() ||
                window.DirectivityView()->Tables()[0]->rowCount() == 0);
        QVERIFY2(window.DirectivityView()->Message().contains("need the drivers"),
                 qPrintable(window.DirectivityView()->Message()));
        QVERIFY(window.DirectivityPlot()->Picture().curves.empty());
    }

    // Four significant figures, every digit before the point kept, no more than four after it,
    // carried over at the rounding's edge: the texts a builder reads.
    void AFigureShowsFourSignificantFigures() {
        struct Case {
            double value;
            const char* shown;
            const char* compact;
        };
        for (const Case& c :
             {Case{10862.262146, "10862", "10862"}, Case{9999.7, "10000", "10000"},
              Case{999.96, "1000", "1000"}, Case{0.099996, "0.1000", "0.1"},
              Case{-0.053356, "-0.0534", "-0.0534"}, Case{-8.686e-05, "-0.0001", "-0.0001"},
              Case{300, "300.0", "300"}, Case{-3.18415, "-3.184", "-3.184"}, Case{0, "0", "0"},
              Case{-0.00001, "0.0000", "0"}}) {
            QCOMPARE(crossover::designer::ShownFigure(c.value), std::string(c.shown));
            QCOMPARE(crossover::designer::CompactFigure(c.value), std::string(c.compact));
        }
    }

    // A figure shows four significant figures; its tooltip and a copy give the full figure.
    void ACopyGivesTheFullFigures() {
        DesignerWindow window;
        QVERIFY(!window.OpenDesign(WriteDesign("copy.json", false)));
        QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 30000);
        QTableWidget* outputs = window.FiguresView()->Table("Outputs");
        QVERIFY(outputs != nullptr);
        const QTableWidgetItem* gain = outputs->item(0, 2);
        QVERIFY(outputs->horizontalHeaderItem(2)->text() == "gain (dB)");
        const double full = gain->toolTip().section(' ', 0, 0).toDouble();
        QCOMPARE(gain->text(), QString::fromStdString(crossover::designer::ShownFigure(full)));
        QVERIFY(gain->text().size() < gain->toolTip().size());

        outputs->clearSelection();
        const auto actions = outputs->actions();
        const auto copy = std::find_if(actions.begin(), actions.end(), [](const QAction* a) {
            return a->shortcut() == QKeySequence::Copy;
        });
        QVERIFY(copy != actions.end());
        (*copy)->trigger();
        const QStringList lines = QApplication::clipboard()->text().split('\n');
        QVERIFY(lines.size() > 1);
        QCOMPARE(lines[1].split('\t').at(2).toDouble(), full);
    }

    // The commands' warnings stand in the tab of the figures they concern, and a screen reader
    // reads them as text; the electrical response's stand with the acoustic figures too, as the
    // acoustic response does not repeat them. A design they do not warn of shows none.
    void WarningsShowBesideTheirFiguresAndAreRead() {
        struct Case {
            const char* name;
            std::array<std::string, 4> corners;
            bool drivers;
            std::string band;
            bool warned;
        };
        const std::vector<Case> cases{
            {"mid-range corners crossed", {"3k", "3k", "300", "300"}, false, "", true},
            {"high below low", {"300", "300", "3k", "3k"}, false, "", true},
            {"band beyond the drivers' files", {"3k", "300", "3k", "300"}, true, "5-50k", true},
            {"crossed, with drivers", {"3k", "3k", "300", "300"}, true, "", true},
            {"ordinary", {"3k", "300", "3k", "300"}, true, "", false},
        };
        for (const Case& c : cases) {
            const QString path = WriteDesign("warned.json", c.drivers, [&c](auto& design) {
                design.corners = c.corners;
                design.band = c.band;
            });
            // What the electrical response warns of, then what the acoustic one adds.
            const QString electrical =
                WriteDesign("warned-electrical.json", false,
                            [&c](auto& design) { design.corners = c.corners; });
            QStringList response =
                WarningsOf(Command({"response", "--design", electrical.toStdString()}));
            for (const QString& warning :
                 WarningsOf(Command({"response", "--design", path.toStdString()}))) {
                if (!response.contains(warning)) {
                    response << warning;
                }
            }
            QCOMPARE(!response.isEmpty(), c.warned);
            const QStringList parts =
                WarningsOf(Command({"parts", "--design", path.toStdString()}));

            DesignerWindow window;
            QVERIFY(!window.OpenDesign(path));
            QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 30000);
            QStringList expected;
            for (const QString& warning : response) {
                expected << "Warning: " + warning;
            }
            QCOMPARE(window.FiguresView()->Warnings(), expected.join('\n'));
            expected.clear();
            for (const QString& warning : parts) {
                expected << "Warning: " + warning;
            }
            QCOMPARE(window.PartsWarnings(), expected.join('\n'));

            auto* label = Named<QLabel>(window, "Figures warnings");
            QCOMPARE(TextRead(label), std::optional(window.FiguresView()->Warnings()));
            QCOMPARE(label->isVisibleTo(&window), c.warned);
        }
    }

    // A design file whose corner the commands refuse shows their message in every tab and in
    // the plot, and no curve or figure of the design shown before it.
    void AFileWithARefusedCornerShowsItsRefusalNotTheDesignBefore() {
        const QString path =
            WriteDesign("refused.json", true, [](auto& design) { design.corners[1] = "0"; });
        const ts::Outcome outcome = Command({"response", "--design", path.toStdString()});
        QCOMPARE(outcome.status, 2);
        std::string message = outcome.err.substr(outcome.err.find(": ") + 2);
        message.pop_back(); // its newline

        DesignerWindow window;
        QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 30000);
        QVERIFY(!window.Plot()->Picture().curves.empty());
        QVERIFY(!window.OpenDesign(path));
        QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 30000);
        QCOMPARE(window.Message().toStdString(), message);
        QVERIFY(window.Plot()->Picture().curves.empty());
        QCOMPARE(window.Plot()->Picture().title, message);
        for (const FigureSheetView* sheet : {window.FiguresView(), window.NoiseView()}) {
            QCOMPARE(sheet->Message().toStdString(), message);
            for (const QTableWidget* table : sheet->Tables()) {
                QCOMPARE(table->rowCount(), 0);
            }
        }
        QCOMPARE(window.PartsTable()->rowCount(), 0);
        QCOMPARE(window.BomTable()->rowCount(), 0);
    }

    // Each field the window reads as the commands read the same file: a fault of any field is
    // the window's message as it is response's, word for word, whichever reader it needs. (The
    // series and the op-amp's are chosen from lists, which refuse a name they lack as the file
    // opens, as the phase and the polar sets' filling are.)
    void EveryRefusedFieldReadsAsTheCommandRefusesIt() {
        using Design = crossover::designfile::Design;
        const std::vector<std::pair<const char*, std::function<void(Design&)>>> faults{
            {"corner", [](Design& d) { d.corners[2] = "3 kiloherz"; }},
            {"level", [](Design& d) { d.ways[0].level = "200"; }},
            {"delay", [](Design& d) { d.ways[1].delay = "soon"; }},
            {"band", [](Design& d) { d.band = "10k-100"; }},
            {"missing driver", [](Design& d) { d.ways[1].driver = "nowhere.frd"; }},
            {"stage", [](Design& d) { d.ways[1].stages = {"shelf=500"}; }},
            {"two gains",
             [](Design& d) {
                 d.ways[2].stages = {"gain=3", "gain=-1"};
             }},
        };
        for (const auto& [name, fault] : faults) {
            const QString path = WriteDesign(std::string("fault-") + name + ".json", true, fault);
            const ts::Outcome outcome = Command({"response", "--design", path.toStdString()});
            QVERIFY2(outcome.status == 2, name);
            std::string message = outcome.err.substr(outcome.err.find(": ") + 2);
            message.pop_back(); // its newline
            DesignerWindow window;
            const auto opened = window.OpenDesign(path);
            QVERIFY2(!opened,
                     (std::string(name) + ": " + opened.value_or("").toStdString()).c_str());
            QTRY_VERIFY_WITH_TIMEOUT(!window.TablesRunning(), 30000);
            QVERIFY2(window.Message().toStdString() == message,
                     (std::string(name) + ": " + window.Message().toStdString() + " / " + message)
                         .c_str());
        }
    }

    // At 1400 x 900 the fields' first box has the focus, not the area they scroll in, which has
    // a name; the message about a refused field stays in view and is read as text.
    void TheMessageStaysInViewAndTheFieldsTakeTheFocus() {
        DesignerWindow window;
        window.resize(1400, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* scroll = Named<QScrollArea>(window, "Design fields");
        QCOMPARE(scroll->focusPolicy(), Qt::NoFocus);
        QCOMPARE(QApplication::focusWidget(), Named<QLineEdit>(window, "High corner"));

        Named<QLineEdit>(window, "Low corner")->setText("abc");
        auto* message = Named<QLabel>(window, "Design message");
        QVERIFY(!window.Message().isEmpty());
        QCOMPARE(TextRead(message), std::optional(window.Message()));
        QVERIFY(message->isVisible());
        const QRect shown(message->mapTo(&window, QPoint(0, 0)), message->size());
        QVERIFY2(window.rect().contains(shown), "the message lies outside the window");
        QVERIFY(message->height() >= message->fontMetrics().height());
    }

    // The split between plot and tables that the user chose is the next window's.
    void TheSplitBetweenPlotAndTablesIsRemembered() {
        QList<int> chosen;
        {
            DesignerWindow window;
            window.resize(1400, 900);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            auto* split = Named<QSplitter>(window, "Plot and tables");
            const int total = split->sizes()[0] + split->sizes()[1];
            split->setSizes({total / 3, total - total / 3});
            chosen = split->sizes();
            emit split->splitterMoved(chosen[0], 1);
        }
        DesignerWindow again;
        again.resize(1400, 900);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(Named<QSplitter>(again, "Plot and tables")->sizes(), chosen);
    }

    // Each check box's box stands out from the window by 3:1, as a control's boundary must, in
    // the light palette and the dark one, in the window and in the optimiser's dialog: every
    // pixel of its outline.
    void TheCheckBoxesStandOutFromTheWindow() {
        struct Case {
            const char* name;
            QPalette palette;
        };
        const QPalette before = QApplication::palette();
        for (const Case& c : {Case{"light", crossover::ui::LightPalette()},
                              Case{"dark", crossover::ui::DarkPalette()}}) {
            QApplication::setPalette(c.palette);
            DesignerWindow window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const QColor background = c.palette.color(QPalette::Window);
            // The window's and the optimiser dialog's.
            QList<QCheckBox*> boxes = window.findChildren<QCheckBox*>();
            boxes += window.OpenOptimiseDialog()->findChildren<QCheckBox*>();
            QVERIFY(boxes.size() >= 14);
            for (QCheckBox* box : boxes) {
                QStyleOptionButton option;
                option.initFrom(box);
                const QRect indicator =
                    box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
                const QImage image = box->grab().toImage();
                const double ratio = image.devicePixelRatio();
                // The outline's pixels along each side, the rounded corners left out: the ring
                // one device pixel wide just inside the indicator's rectangle.
                const QRect ring(QPoint(std::lround(indicator.left() * ratio),
                                        std::lround(indicator.top() * ratio)),
                                 QSize(std::lround(indicator.width() * ratio),
                                       std::lround(indicator.height() * ratio)));
                double weakest = 21;
                for (int i = 3; i < ring.width() - 3; ++i) {
                    for (const int y : {ring.top(), ring.bottom()}) {
                        weakest = std::min(weakest,
                                           crossover::ui::ContrastRatio(
                                               image.pixelColor(ring.left() + i, y), background));
                    }
                }
                for (int i = 3; i < ring.height() - 3; ++i) {
                    for (const int x : {ring.left(), ring.right()}) {
                        weakest =
                            std::min(weakest, crossover::ui::ContrastRatio(
                                                  image.pixelColor(x, ring.top() + i), background));
                    }
                }
                QVERIFY2(weakest >= crossover::ui::MarkContrast,
                         qPrintable(QStringLiteral("%1, %2: %3:1")
                                        .arg(c.name, box->accessibleName())
                                        .arg(weakest)));
            }
        }
        QApplication::setPalette(before);
    }
};

QTEST_MAIN(FigureSheetsTest)
#include "FigureSheetsTest.moc"
