// Writes sample pictures into a folder, each read back to check its size. Run with no display
// and no platform chosen, it shows that pictures need neither.

#include "plot/GuiPlatform.h"
#include "plot/PlotFile.h"
#include "tests/plot/IdealCrossover.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <cstdio>

namespace {

using crossover::plot::PlotData;
using crossover::plot::PlotSize;
using crossover::test_support::Corners;
using crossover::test_support::IdealCrossover;

// Curves of a design whose parts miss their ideal values, over its ideal curves dashed.
PlotData WithIdealCompanions(Corners ideal, Corners real) {
    PlotData picture = IdealCrossover(real).Picture();
    const PlotData companions = IdealCrossover(ideal).Picture();
    // Curves are paired by index, so both pictures must hold the same curves in the same order.
    // The bound is the count of picture alone, and companions needs at least as many.
    for (std::size_t i = 0; i < picture.curves.size(); ++i) {
        picture.curves[i].ideal = companions.curves[i].points;
    }
    return picture;
}

// Returns false, after a line on stderr, when the writing fails or a PNG has the wrong size. An
// SVG is not read back and counts as written once WritePlot succeeds.
bool Write(const QDir& folder, const char* name, const PlotData& data, PlotSize size) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (const auto written = crossover::plot::WritePlot(path.toStdString(), data, size); !written) {
        std::fprintf(stderr, "%s: %s\n", name, written.error().c_str());
        return false;
    }
    if (path.endsWith(u".png")) {
        const QImage image(path);
        // The scale multiplies the pixels: 1200 by 800 at scale 2 must read back as 2400 by 1600.
        // A picture that cannot be loaded is a null image of width 0, so it fails here too.
        if (image.width() != size.width * size.scale ||
            image.height() != size.height * size.scale) {
            std::fprintf(stderr, "%s: read back as %dx%d\n", name, image.width(), image.height());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    // Must come before the application object, whose constructor loads the platform plugin.
    crossover::plot::EnsureGuiPlatform();
    QGuiApplication application(argc, argv);
    // Counted after QGuiApplication has taken Qt's own options, such as -platform, out of argv, so
    // that the folder alone remains.
    if (argc != 2) {
        std::fprintf(stderr, "usage: plot_samples FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Makes the folder itself with any missing parents, and succeeds when it already exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }

    // The real corners miss the ideal ones by +2, -2, +2 and -3 percent, enough to part the solid
    // curves from the dashed.
    PlotData ordinary = WithIdealCompanions({300, 300, 3000, 3000}, {306, 294, 3060, 2910});
    ordinary.title = "LOW 300 Hz, MID 300 Hz to 3.00 kHz, HIGH 3.00 kHz; ideal op-amp";
    PlotData extreme = IdealCrossover({20, 20, 20'000, 20'000}).Picture();
    extreme.title = "LOW 20 Hz, MID 20 Hz to 20 kHz, HIGH 20 kHz; ideal op-amp";
    const IdealCrossover spreadDesign({300, 300, 3000, 3000});
    PlotData banded = spreadDesign.Picture();
    // The spread 0.05 is repeated by hand in the title and the band's label below; change all
    // three together.
    crossover::test_support::AddCornerSpread(banded, spreadDesign, 0.05);
    banded.title = "300 Hz and 3 kHz, every corner 5 % either way";
    banded.bandLabel = "corners \u00b15 %";
    // Phases unwrapped, on an axis that spans them.
    PlotData autoPhase = IdealCrossover({300, 300, 3000, 3000}).Picture();
    autoPhase.title = "300 Hz and 3 kHz, phase unwrapped";
    autoPhase.phaseDeg.reset();
    for (crossover::plot::Curve& curve : autoPhase.curves) {
        double turns = 0;
        for (std::size_t i = 1; i < curve.points.size(); ++i) {
            // The point before is already unwrapped, and turns carries the whole turns added so
            // far. Phases 170, -170, -160 give a first step of -340, which rounds to -1 turn, so
            // turns becomes 360 and the point 190; the next step is 10, and the point becomes 200.
            const double step = curve.points[i].phaseDeg + turns - curve.points[i - 1].phaseDeg;
            turns -= 360 * std::round(step / 360);
            curve.points[i].phaseDeg += turns;
        }
    }

    // The chain stops at the first failure, leaving the later pictures unwritten.
    bool written = Write(folder, "ordinary.png", ordinary, {}) &&
                   Write(folder, "ordinary.svg", ordinary, {}) &&
                   Write(folder, "ordinary-2x.png", ordinary, {1200, 800, 2}) &&
                   Write(folder, "extreme.png", extreme, {}) &&
                   Write(folder, "banded.png", banded, {}) &&
                   Write(folder, "small.png", banded, {640, 400, 1}) &&
                   Write(folder, "auto-phase.png", autoPhase, {});
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    return written ? 0 : 1;
}
