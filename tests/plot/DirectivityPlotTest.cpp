// The pictures off axis: a spinorama's levels and indices land where their two axes put them,
// the polar map's colours brighten with the level so that it reads in grey too, and plot
// --spinorama and --polar-map draw from polar sets, refuse to draw without one and say when the
// picture cannot be written.

#include "design/PlotCommand.h"
#include "design/RunDesign.h"
#include "plot/DirectivityPicture.h"
#include "tests/acoustic/SyntheticDrivers.h"
#include "tests/plot/ImagePixels.h"
#include "tests/support/ScratchFolder.h"

#include <QImage>
#include <gtest/gtest.h>
#include <sstream>

namespace crossover::test_support {
namespace {

int RunPlot(std::vector<std::string> words, std::string& err) {
    words.insert(words.begin(), {"virir-design", "plot", "--high", "3k", "--mid-high", "300",
                                 "--mid-low", "3k", "--low", "300"});
    std::vector<const char*> argv;
    for (const std::string& w : words) {
        argv.push_back(w.c_str());
    }
    std::ostringstream out, errors;
    const design::AddCommand plot[] = {design::AddPlotCommand};
    const int status =
        design::RunDesign(static_cast<int>(argv.size()), argv.data(), {out, errors}, plot);
    err = errors.str();
    return status;
}

// A level of 80 dB and an index of 0 dB, straight across: with the level axis 40 to 95 dB and
// the index axis -5 to 50 dB at the same scale, the index's 0 dB lies where the level's 45 does.
TEST(SpinoramaPicture, PutsLevelsAndIndicesOnTheirOwnAxes) {
    ScratchFolder folder;
    plot::SpinoramaPicture picture;
    picture.title = "flat";
    picture.frequencies = {20, 200, 2000, 20000};
    picture.curves = {{"level", qRgb(0, 0, 0), false, {80, 80, 80, 80}},
                      {"index", qRgb(214, 39, 40), true, {0, 0, 0, 0}}};
    const auto file = folder.Path() / "spin.png";
    ASSERT_TRUE(plot::WriteSpinorama(file.string(), picture, {}));
    const QImage image(QString::fromStdString(file.string()));
    ASSERT_EQ(image.size(), QSize(1200, 800));
    // The frame's top and bottom edges in the middle column: the first and last dark grey rows.
    const int column = 600;
    const std::vector<int> frame = RowsOfColour(image, column, qRgb(0x55, 0x55, 0x55), 40, 799, 12);
    ASSERT_GE(frame.size(), 2u);
    const double top = frame.front() + 0.5, bottom = frame.back() + 0.5;
    const auto y = [&](double db) { return top + (95 - db) / 55 * (bottom - top); };
    const auto level =
        NearestRunMiddle(RowsOfColour(image, column, qRgb(0, 0, 0), 0, 799, 60), y(80));
    ASSERT_TRUE(level);
    EXPECT_NEAR(*level, y(80), 1.5);
    // The dashes leave gaps: the nearest column with the index's colour near its row.
    std::optional<double> index;
    for (int x = column; x < column + 20 && !index; ++x) {
        const auto rows = RowsOfColour(image, x, qRgb(214, 39, 40), 0, 799, 60);
        if (!rows.empty()) {
            index = NearestRunMiddle(rows, y(45));
        }
    }
    ASSERT_TRUE(index);
    EXPECT_NEAR(*index, y(45), 1.5);
}

TEST(PolarMapColours, BrightenWithTheLevelAndHoldBeyondTheScale) {
    const plot::Range range{-30, 3};
    double previous = -1;
    for (double db = -30; db <= 3; db += 0.25) {
        const QRgb c = plot::MapColour(db, range);
        const double luma = 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
        EXPECT_GT(luma, previous) << db;
        previous = luma;
    }
    EXPECT_EQ(plot::MapColour(-80, range), plot::MapColour(-30, range));
    EXPECT_EQ(plot::MapColour(9, range), plot::MapColour(3, range));
    EXPECT_EQ(plot::MapColour(-std::numeric_limits<double>::infinity(), range),
              plot::MapColour(-30, range));
}

TEST(DirectivityPlotCommand, DrawsFromPolarSetsAndRefusesWithoutOne) {
    ScratchFolder folder;
    WritePistonPolarSet(folder.Path() / "t", Tweeter(), 0.013);
    const std::string set = "high=" + (folder.Path() / "t").string();
    std::string err;
    for (const char* picture : {"--spinorama", "--polar-map"}) {
        const auto file = folder.Path() / (std::string(picture + 2) + ".png");
        std::vector<std::string> words{"--polar", set,   picture,    "-o", file.string(),
                                       "--width", "800", "--height", "500"};
        if (std::string(picture) == "--polar-map") {
            words.insert(words.begin() + 3, "vertical");
        }
        ASSERT_EQ(RunPlot(words, err), 0) << err;
        EXPECT_EQ(QImage(QString::fromStdString(file.string())).size(), QSize(800, 500));
    }
    const auto driver = WriteFrd(folder.Path(), Tweeter(), true);
    const auto none = (folder.Path() / "none.png").string();
    EXPECT_EQ(RunPlot({"--driver", "high=" + driver.string(), "--spinorama", "-o", none}, err), 2);
    EXPECT_NE(err.find("--spinorama draws the drivers off axis: give --polar"), std::string::npos)
        << err;
    EXPECT_EQ(RunPlot({"--polar", set, "--spinorama", "--polar-map", "vertical", "-o", none}, err),
              2);
    EXPECT_NE(err.find("give one of them"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(none));
    // A picture that cannot be written is the command's error, not a success.
    const auto nowhere = (folder.Path() / "missing" / "spinorama.svg").string();
    EXPECT_EQ(RunPlot({"--polar", set, "--spinorama", "-o", nowhere}, err), 2);
    EXPECT_NE(err.find("cannot write " + nowhere), std::string::npos) << err;
}

// The early reflections drawn follow --early-reflections, pooled by default: the picture with
// bounces differs from the default one, which is the pooled one; without --spinorama the option
// is refused.
TEST(DirectivityPlotCommand, DrawsTheEarlyReflectionsOfTheRuleGiven) {
    ScratchFolder folder;
    WritePistonPolarSet(folder.Path() / "t", Tweeter(), 0.013);
    WritePistonPolarSet(folder.Path() / "w", Woofer(), 0.11);
    std::string err;
    const auto draw = [&](const std::vector<std::string>& rule, const char* name) {
        const auto file = folder.Path() / name;
        std::vector<std::string> words{"--polar",     "high=" + (folder.Path() / "t").string(),
                                       "--polar",     "low=" + (folder.Path() / "w").string(),
                                       "--spinorama", "-o",
                                       file.string(), "--width",
                                       "800",         "--height",
                                       "500"};
        words.insert(words.end(), rule.begin(), rule.end());
        EXPECT_EQ(RunPlot(words, err), 0) << err;
        return QImage(QString::fromStdString(file.string()));
    };
    const QImage byDefault = draw({}, "default.png");
    const QImage pooled = draw({"--early-reflections", "pooled"}, "pooled.png");
    const QImage bounces = draw({"--early-reflections", "bounces"}, "bounces.png");
    ASSERT_EQ(byDefault.size(), QSize(800, 500));
    EXPECT_EQ(byDefault, pooled);
    EXPECT_NE(bounces, pooled);
    // Only the early reflections, the PIR and the ERDI move: the on-axis curve's black pixels stay.
    int movedBlack = 0;
    for (int x = 0; x < pooled.width(); ++x) {
        for (int y = 0; y < pooled.height(); ++y) {
            const bool a = pooled.pixel(x, y) == qRgb(0, 0, 0);
            const bool b = bounces.pixel(x, y) == qRgb(0, 0, 0);
            movedBlack += a != b ? 1 : 0;
        }
    }
    EXPECT_EQ(movedBlack, 0);
    const auto none = (folder.Path() / "none.png").string();
    EXPECT_EQ(RunPlot({"--polar", "high=" + (folder.Path() / "t").string(), "--early-reflections",
                       "bounces", "-o", none},
                      err),
              2);
    EXPECT_NE(err.find("--early-reflections"), std::string::npos) << err;
    EXPECT_NE(err.find("--spinorama"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(none));
}

} // namespace
} // namespace crossover::test_support
