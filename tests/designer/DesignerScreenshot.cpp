// designer-screenshot DESIGN PICTURE [--dark] [--tab NAME] [--optimise]: the designer window with
// the design open, the tab named (Figures, Parts, Noise & headroom, BOM) in front, grabbed as the
// screen shows it, for the README; with --optimise its optimiser's dialog instead, the answer
// shown. Runs on any platform, the offscreen one included; QT_SCALE_FACTOR=2 gives the picture of
// a high-density screen. Its settings (the recent files the opened design joins) go to a folder
// of its own, removed as it ends: making a picture never changes the user's window.

#include "designer/DesignerWindow.h"
#include "designer/OptimiseDialog.h"
#include "tests/support/PrivateSettings.h"
#include "tests/ui/DesktopPalettes.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <cstdio>

namespace {

// Before the first setting is read.
const crossover::test_support::PrivateSettings privateSettings;

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: designer-screenshot DESIGN PICTURE [--dark] [--tab NAME] [--optimise]\n",
                   stderr);
        return 2;
    }
    if (arguments.contains(QStringLiteral("--dark"))) {
        QApplication::setPalette(crossover::ui::DarkPalette());
    }
    crossover::designer::DesignerWindow window;
    window.resize(1500, 950);
    window.show();
    if (const auto failure = window.OpenDesign(arguments.at(1))) {
        std::fprintf(stderr, "designer-screenshot: %s\n", qPrintable(*failure));
        return 1;
    }
    if (const qsizetype tab = arguments.indexOf(QStringLiteral("--tab")); tab > 0) {
        const QString name = arguments.value(tab + 1);
        bool found = false;
        for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (QString(tabs->tabText(i)).remove('&') == QString(name).remove('&')) {
                    tabs->setCurrentIndex(i);
                    found = true;
                }
            }
        }
        if (!found) {
            std::fprintf(stderr, "designer-screenshot: no tab %s\n", qPrintable(name));
            return 2;
        }
    }
    while (window.TablesRunning()) {
        QTest::qWait(20);
    }
    QWidget* shown = &window;
    if (arguments.contains(QStringLiteral("--optimise"))) {
        auto* dialog = window.OpenOptimiseDialog();
        dialog->Start();
        while (dialog->Running()) {
            QTest::qWait(20);
        }
        shown = dialog;
    }
    QTest::qWait(200);
    if (!shown->grab().save(arguments.at(2))) {
        std::fprintf(stderr, "designer-screenshot: cannot write %s\n", qPrintable(arguments.at(2)));
        return 1;
    }
    return 0;
}
