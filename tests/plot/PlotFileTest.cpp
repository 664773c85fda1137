// Writing a picture to a file: the extension picks the format, sizes outside the limits are
// refused, and a file is written whole or not at all, with a one-line message on failure.

#include "plot/PlotFile.h"

#include "plot/PlotFont.h"
#include "tests/plot/IdealCrossover.h"
#include "tests/support/CaseName.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace crossover::test_support {
namespace {

using test_support::PrintTo;

// The tests call plot::WritePlot directly on one shared picture, mostly in a temporary folder of
// their own, and then examine its result, its error text and what the folder holds. The picture is
// built on first use and handed out as const; a test that needs other axes changes a copy. Success
// and failure come back in one value, so each test settles which it is before it reads the error.
// The last two tests turn to the font: it is loaded first, and then the face that was really
// chosen is examined.
const plot::PlotData& Picture() {
    static const plot::PlotData picture = IdealCrossover({300, 300, 3000, 3000}).Picture();
    return picture;
}

// Every entry of the folder, hidden ones included, so that a left-over temporary shows.
QStringList Entries(const QDir& folder) {
    return folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

struct RefusedCase {
    std::string_view name;
    // A trailing slash makes the test create a folder of that name first, so that the picture's
    // path is already taken.
    std::string_view file; // inside an empty folder
    plot::PlotSize size;
    std::string_view message; // a part of the message
};

// Sizes just outside the limits, such as 639 and 8001, fix where they lie. The scale divides the
// largest width: 8000 / 3 is 2666 in whole pixels, so 3000 is too wide at scale 3 although it is
// allowed at scale 1. Only the last extension counts, as "plot.svg.txt" shows.
const RefusedCase RefusedCases[] = {
    {"jpeg_extension", "plot.jpg", {}, "must end in .svg or .png"},
    {"no_extension", "plot", {}, "must end in .svg or .png"},
    {"svg_then_other_extension", "plot.svg.txt", {}, "must end in .svg or .png"},
    {"missing_folder", "missing/plot.png", {}, "cannot write"},
    {"folder_in_the_way", "taken.png/", {}, "cannot write"},
    {"zero_width", "plot.png", {0, 800, 1}, "width 0 px is outside 640..8000"},
    {"narrow", "plot.svg", {639, 800, 1}, "width 639 px is outside 640..8000"},
    {"huge_width", "plot.png", {8001, 800, 1}, "width 8001 px is outside 640..8000"},
    {"zero_height", "plot.svg", {1200, 0, 1}, "height 0 px is outside 400..8000"},
    {"huge_height", "plot.png", {1200, 100000, 1}, "height 100000 px is outside 400..8000"},
    {"negative_width", "plot.png", {-1200, 800, 1}, "width -1200 px"},
    {"scale_zero", "plot.png", {1200, 800, 0}, "scale 0 is outside 1..4"},
    {"scale_five", "plot.png", {1200, 800, 5}, "scale 5 is outside 1..4"},
    {"scaled_beyond_the_largest", "plot.png", {3000, 800, 3}, "width 3000 px is outside 640..2666"},
    {"scaled_svg", "plot.svg", {1200, 800, 2}, "scale 2 applies to PNG only"},
};

class RefusedPlot : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedPlot, GivesOneLineAndLeavesNoFile) {
    const RefusedCase& c = GetParam();
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = QString::fromUtf8(c.file.data(), std::ssize(c.file));
    // Stays empty unless a folder is put in the way, so the comparison at the end then demands an
    // empty folder.
    QStringList before;
    if (file.endsWith(u'/')) { // a folder where the file should go
        ASSERT_TRUE(QDir(folder.path()).mkdir(file.chopped(1)));
        before = Entries(QDir(folder.path()));
    }
    // The slash is dropped again, so "taken.png/" is written to as "taken.png": its extension is
    // accepted and the failure comes from the folder itself.
    const QString path = QDir(folder.path()).filePath(file.endsWith(u'/') ? file.chopped(1) : file);
    const auto written = plot::WritePlot(path.toStdString(), Picture(), c.size);
    // Must stop the test, since there is no error to read after a success.
    ASSERT_FALSE(written) << "written";
    const std::string& error = written.error();
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(Entries(QDir(folder.path())), before);
}

INSTANTIATE_TEST_SUITE_P(PlotFile, RefusedPlot, testing::ValuesIn(RefusedCases),
                         CaseName<RefusedCase>);

struct WrittenCase {
    std::string_view name;
    std::string_view file;
    plot::PlotSize size;
    const char* signature; // how the file's bytes begin
};

const WrittenCase WrittenCases[] = {
    {"png", "plot.png", {}, "\x89PNG\r\n\x1a\n"},
    {"png_in_capitals", "PLOT.PNG", {}, "\x89PNG\r\n\x1a\n"},
    {"png_twice_as_dense", "plot.png", {1200, 800, 2}, "\x89PNG\r\n\x1a\n"},
    {"smallest_png", "plot.png", {640, 400, 1}, "\x89PNG\r\n\x1a\n"},
    {"svg", "plot.svg", {}, "<?xml"},
};

class WrittenPlot : public testing::TestWithParam<WrittenCase> {};

TEST_P(WrittenPlot, ReplacesTheFileWholeAndLeavesNothingElse) {
    const WrittenCase& c = GetParam();
    const QTemporaryDir folder;
    const QString file = QString::fromUtf8(c.file.data(), std::ssize(c.file));
    const QString path = QDir(folder.path()).filePath(file);
    {
        // The inner block closes the file before the picture is written, so the older content is
        // on disk by then and the file is no longer open.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older picture");
    }
    const auto drawn = plot::WritePlot(path.toStdString(), Picture(), c.size);
    ASSERT_TRUE(drawn) << drawn.error();
    // Exactly one entry under the given name: no temporary file remains, and the case of
    // "PLOT.PNG" is kept.
    EXPECT_EQ(Entries(QDir(folder.path())), QStringList{file});
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith(c.signature));
    if (file.endsWith(u".png", Qt::CaseInsensitive)) {
        const QImage image(path, "PNG");
        // The scale multiplies both sides: 1200 by 800 at scale 2 gives an image of 2400 by 1600
        // pixels.
        EXPECT_EQ(image.size(), QSize(c.size.width, c.size.height) * c.size.scale);
    }
}

INSTANTIATE_TEST_SUITE_P(PlotFile, WrittenPlot, testing::ValuesIn(WrittenCases),
                         CaseName<WrittenCase>);

TEST(PlotFile, KeepsTheOlderFileWhenRefused) {
    const QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("plot.png"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older picture");
    }
    // The path is a good one and only the width of 0 is at fault, so the refusal must come before
    // the older file is touched.
    ASSERT_FALSE(plot::WritePlot(path.toStdString(), Picture(), {0, 800, 1}));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("an older picture"));
}

// The name's bytes as given, not as the toolkit's text would turn them: a name that is not UTF-8
// is written as it is.
TEST(PlotFile, WritesANameThatIsNotUtf8AsGiven) {
    const QTemporaryDir folder;
    // The bytes FF and FE occur nowhere in valid UTF-8. The second escape ends at the dot, which
    // is no hexadecimal digit.
    const std::string name = "\xff\xfe.svg";
    const std::string path = folder.path().toStdString() + '/' + name;
    const auto written = plot::WritePlot(path, Picture(), {});
    ASSERT_TRUE(written) << written.error();
    std::vector<std::string> names;
    // Listed with std::filesystem and not with Entries, because a QString could not hold these
    // bytes unchanged.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path().toStdString())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{name});
}

// A full disk, as the kernel's full device gives it (made in the scratch folder, with a
// picture's name): the message says what failed.
TEST(PlotFile, SaysWhenTheDiskIsFull) {
    const QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/full.png";
    // Writing to this device fails with ENOSPC, whose system text is looked for below. Creating a
    // device node takes privileges that an ordinary user lacks, so the test is then skipped and
    // not failed.
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        GTEST_SKIP() << "mknod needs root";
    }
    const auto written = plot::WritePlot(path, Picture(), {});
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find("No space left on device"), std::string::npos)
        << written.error();
    EXPECT_NE(written.error().find(path), std::string::npos) << written.error();
}

struct AxisCase {
    std::string_view name;
    plot::Range level;
    std::optional<plot::Range> phase;
    std::string_view message;
};

// Infinity lies above -60 and NaN compares false with everything, so a plain check that the upper
// end is not below the lower one would let both through. These cases demand that the ends be
// finite as well.
const AxisCase AxisCases[] = {
    {"level_upside_down", {6, -60}, plot::Range{-180, 180}, "level axis from 6 to -60 is empty"},
    {"level_of_no_height", {0, 0}, plot::Range{-180, 180}, "level axis"},
    {"level_unbounded", {-60, std::numeric_limits<double>::infinity()}, std::nullopt, "level axis"},
    {"phase_of_no_height", {-60, 6}, plot::Range{90, 90}, "phase axis from 90 to 90 is empty"},
    {"phase_not_a_number", {-60, 6}, plot::Range{std::nan(""), 180}, "phase axis"},
};

class EmptyAxis : public testing::TestWithParam<AxisCase> {};

TEST_P(EmptyAxis, IsRefusedWithoutAFile) {
    const AxisCase& c = GetParam();
    // A copy, because the other tests share the original.
    plot::PlotData data = Picture();
    data.levelDb = c.level;
    data.phaseDeg = c.phase;
    const QTemporaryDir folder;
    const auto written = plot::WritePlot(
        QDir(folder.path()).filePath(QStringLiteral("plot.svg")).toStdString(), data, {});
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find(c.message), std::string::npos) << written.error();
    EXPECT_TRUE(Entries(QDir(folder.path())).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(PlotFile, EmptyAxis, testing::ValuesIn(AxisCases), CaseName<AxisCase>);

TEST(PlotFont, IsTheInstalledDejaVuSans) {
    const auto loaded = plot::LoadPlotFont();
    ASSERT_TRUE(loaded) << loaded.error();
    // QFontInfo describes the font actually matched, not the one asked for, so a silent fallback
    // to another face would show here.
    const QFontInfo info(plot::PlotFont(13));
    EXPECT_EQ(info.family(), u"DejaVu Sans");
    EXPECT_EQ(info.pixelSize(), 13);
}

// The attempt uses a path that does not exist, and the message must repeat it in full.
TEST(PlotFont, MissingFileIsNamedInTheMessage) {
    const auto missing = plot::LoadPlotFont(QStringLiteral("/nonexistent/NoSuchFont.ttf"));
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("/nonexistent/NoSuchFont.ttf"), std::string::npos)
        << missing.error();
    // The installed face stays loaded for the pictures after a failed attempt.
    const auto installed = plot::LoadPlotFont();
    ASSERT_TRUE(installed) << installed.error();
    EXPECT_EQ(QFontInfo(plot::PlotFont(13)).family(), u"DejaVu Sans");
}

} // namespace
} // namespace crossover::test_support
