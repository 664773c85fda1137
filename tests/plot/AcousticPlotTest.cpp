// plot with drivers draws the loudspeaker as it sounds: the SVG that the command writes has each
// way's acoustic curve where the nodal analysis times the analytic driver puts it, the drivers'
// own curves thin beneath (none for a way without a driver, whose flat 0 dB lies far below a
// driver's SPL), the electrical sum dashed, and a title that says it is acoustic and names the
// files.

#include "circuit/CrossoverAnalysis.h"
#include "circuit/DesignFigures.h"
#include "design/PlotCommand.h"
#include "design/RunDesign.h"
#include "plot/PlotLayout.h"
#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/support/ScratchFolder.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace crossover::test_support {
namespace {

struct Svg {
    std::map<QString, QString> paths; // d by id
    QStringList texts;
};

Svg ReadSvg(const std::filesystem::path& file) {
    QFile in(QString::fromStdString(file.string()));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&in);
    Svg svg;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"path") {
            svg.paths[reader.attributes().value(QStringLiteral("id")).toString()] =
                reader.attributes().value(QStringLiteral("d")).toString();
        } else if (reader.isStartElement() && reader.name() == u"text") {
            svg.texts.append(reader.readElementText().trimmed());
        }
    }
    return svg;
}

std::vector<QPointF> PointsOf(const QString& d) {
    std::vector<QPointF> points;
    static const QRegularExpression Command(QStringLiteral("[ML]\\s*([-0-9.e]+),([-0-9.e]+)"));
    for (const auto& match : Command.globalMatch(d)) {
        points.emplace_back(match.captured(1).toDouble(), match.captured(2).toDouble());
    }
    return points;
}

TEST(AcousticPlot, DrawsTheWaysAsTheySoundAndTheDriversBeneath) {
    ScratchFolder folder;
    const auto tweeter = WriteFrd(folder.Path(), Tweeter(), true);
    const auto mid = WriteFrd(folder.Path(), MidRange(), false);
    const auto picture = folder.Path() / "acoustic.svg";
    const std::vector<std::string> words{"virir-design", "plot",
                                         "--high",       "3k",
                                         "--mid-high",   "300",
                                         "--mid-low",    "3k",
                                         "--low",        "300",
                                         "--driver",     "high=" + tweeter.string(),
                                         "--driver",     "mid=" + mid.string(),
                                         "-o",           picture.string()};
    std::vector<const char*> argv;
    for (const std::string& w : words) {
        argv.push_back(w.c_str());
    }
    std::ostringstream out, err;
    const design::AddCommand plot[] = {design::AddPlotCommand};
    ASSERT_EQ(design::RunDesign(static_cast<int>(argv.size()), argv.data(), {out, err}, plot), 0)
        << err.str();
    const Svg svg = ReadSvg(picture);

    ASSERT_TRUE(svg.texts.size() > 0);
    EXPECT_TRUE(svg.texts.front().startsWith(u"Acoustic: tweeter.frd, midrange-level.frd"))
        << svg.texts.front().toStdString();
    EXPECT_TRUE(svg.texts.filter(QStringLiteral("electrical sum")).size() == 1);
    for (const char* id : {"level-high", "level-sum", "driver-level-high", "driver-level-mid",
                           "ideal-level-sum", "driver-phase-high"}) {
        EXPECT_TRUE(svg.paths.contains(QString::fromLatin1(id))) << id;
    }
    EXPECT_FALSE(svg.paths.contains(QStringLiteral("driver-level-low")));

    // The level axis: 66 dB whose top is the first multiple of 6 dB half a decibel above the
    // loudest curve, the tweeter's resonance.
    double loudest = 0;
    for (double f = 10; f <= 100e3; f *= 1.001) {
        loudest = std::max({loudest, Tweeter().LevelDb(f), MidRange().LevelDb(f)});
    }
    const double top = std::ceil((loudest + 0.5) / 6) * 6;
    const plot::Panel panel = plot::LayOut(QSizeF(1200, 800), {top - 66, top}, {-180, 180}).level;
    const circuit::CrossoverAnalysis analysis(
        circuit::NominalValues({3000, 300, 3000, 300}, circuit::ValuePrecision::Displayed),
        circuit::OpAmpModel::SinglePole);
    const auto frequencyAt = [&](double x) {
        return 10 * std::pow(10.0, 4 * (x - panel.frame.left()) / panel.frame.width());
    };
    int checked = 0;
    for (const auto& [id, level] :
         std::vector<std::pair<const char*, std::function<double(double)>>>{
             {"driver-level-high", [](double f) { return Tweeter().LevelDb(f); }},
             {"level-high",
              [&](double f) {
                  return circuit::LevelDb(analysis.At(f)[circuit::Output::High] * Tweeter().At(f));
              }},
             {"level-mid", [&](double f) {
                  return circuit::LevelDb(analysis.At(f)[circuit::Output::Mid] * MidRange().At(f));
              }}}) {
        for (const QPointF& p : PointsOf(svg.paths.at(QString::fromLatin1(id)))) {
            const double expected = level(frequencyAt(p.x()));
            if (expected > top - 66 + 1 && expected < top - 1) { // not cut at the frame
                EXPECT_NEAR(p.y(), panel.Y(expected), 1.0) << id << " at " << frequencyAt(p.x());
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 300);
}

} // namespace
} // namespace crossover::test_support
