// The icon theme's images as the build makes them, against the committed icon file decoded
// byte by byte: each PNG is one of the icon's images enlarged by a whole-number factor, and the
// scalable icon holds one 1 x 1 square per opaque pixel of the 32 x 32 image and renders, at
// four times that size, as the same blocks.

#include "tests/assets/IconImage.h"
#include "tests/support/CaseName.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>

namespace crossover::asset_tests {
namespace {

using test_support::CaseName;
using test_support::PrintTo;

const QString ThemeIcons = QStringLiteral(VIRIR_THEME_ICONS_DIR);

// The colour the icon file gives a pixel: see-through where its mask bit is set, else the
// palette entry that the image stores, read as blue, green, red.
QColor FileColour(const IconImage& image, int x, int y) {
    if (image.Mask(x, y) == 1) {
        return QColor(0, 0, 0, 0);
    }
    const std::size_t entry =
        image.Offset() + 40 + 4 * static_cast<std::size_t>(image.Colour(x, y));
    const AssetBytes& file = image.File();
    return QColor(file.Byte(entry + 2), file.Byte(entry + 1), file.Byte(entry));
}

// Every pixel of `picture` against the pixel of `image` it stands for, `factor` times larger;
// see-through pixels compare by their alpha only. Returns the first difference, or "".
std::string FirstDifference(const QImage& picture, const IconImage& image, int factor) {
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor expected = FileColour(image, x / factor, y / factor);
            const QColor actual = picture.pixelColor(x, y);
            const bool same = expected.alpha() == 0
                                  ? actual.alpha() == 0
                                  : actual.alpha() == 255 && actual.rgb() == expected.rgb();
            if (!same) {
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                       actual.name(QColor::HexArgb).toStdString() + ", the icon's pixel (" +
                       std::to_string(x / factor) + ", " + std::to_string(y / factor) + ") is " +
                       expected.name(QColor::HexArgb).toStdString();
            }
        }
    }
    return "";
}

struct ThemePng {
    const char* name;
    int size;
    const IconImage& (*source)();
};

class ThemePngTest : public testing::TestWithParam<ThemePng> {};

TEST_P(ThemePngTest, IsItsIconImageEnlargedPixelForPixel) {
    const ThemePng& png = GetParam();
    const QImage picture(ThemeIcons + QStringLiteral("/%1.png").arg(png.size));
    ASSERT_FALSE(picture.isNull()) << "cannot read the " << png.size << " pixel image";
    ASSERT_EQ(picture.width(), png.size);
    ASSERT_EQ(picture.height(), png.size);
    const IconImage& source = png.source();
    ASSERT_EQ(png.size % source.Size(), 0);
    EXPECT_EQ(FirstDifference(picture, source, png.size / source.Size()), "");
}

// 48 is no whole multiple of 32, so it is the 16 x 16 image three times over.
const ThemePng ThemePngs[] = {
    {"Size16IsTheSmallImage", 16, &IconImage::Small},
    {"Size32IsTheLargeImage", 32, &IconImage::Large},
    {"Size48IsTheSmallImageTimesThree", 48, &IconImage::Small},
    {"Size64IsTheLargeImageTimesTwo", 64, &IconImage::Large},
    {"Size128IsTheLargeImageTimesFour", 128, &IconImage::Large},
};
INSTANTIATE_TEST_SUITE_P(Sizes, ThemePngTest, testing::ValuesIn(ThemePngs), CaseName<ThemePng>);

QByteArray ScalableIcon() {
    QFile file(ThemeIcons + QStringLiteral("/scalable.svg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ScalableIconTest, HoldsOneUnitSquarePerOpaquePixelInItsColour) {
    const IconImage& image = IconImage::Large();
    QXmlStreamReader svg(ScalableIcon());
    std::map<std::pair<int, int>, QColor> squares;
    bool rootSeen = false;
    while (svg.readNextStartElement()) {
        if (!rootSeen) {
            rootSeen = true;
            ASSERT_EQ(svg.name(), QStringLiteral("svg"));
            EXPECT_EQ(svg.attributes().value("viewBox"), QStringLiteral("0 0 32 32"));
            continue;
        }
        ASSERT_EQ(svg.name(), QStringLiteral("rect")) << "only squares may draw the icon";
        const QXmlStreamAttributes square = svg.attributes();
        EXPECT_EQ(square.value("width"), QStringLiteral("1"));
        EXPECT_EQ(square.value("height"), QStringLiteral("1"));
        bool wholeX = false;
        bool wholeY = false;
        const int x = square.value("x").toInt(&wholeX);
        const int y = square.value("y").toInt(&wholeY);
        ASSERT_TRUE(wholeX && wholeY) << "a square off the pixel grid";
        EXPECT_TRUE(squares.emplace(std::pair{x, y}, QColor(square.value("fill"))).second)
            << "two squares on pixel (" << x << ", " << y << ")";
        svg.skipCurrentElement();
    }
    ASSERT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    ASSERT_TRUE(rootSeen) << "no scalable icon in " << ThemeIcons.toStdString();

    int opaque = 0;
    for (int y = 0; y < image.Size(); ++y) {
        for (int x = 0; x < image.Size(); ++x) {
            const QColor expected = FileColour(image, x, y);
            const auto square = squares.find({x, y});
            if (expected.alpha() == 0) {
                EXPECT_EQ(square, squares.end())
                    << "a square on see-through (" << x << ", " << y << ")";
                continue;
            }
            ++opaque;
            ASSERT_NE(square, squares.end()) << "no square on (" << x << ", " << y << ")";
            EXPECT_EQ(square->second.rgb(), expected.rgb()) << "at (" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(squares.size(), static_cast<std::size_t>(opaque)) << "squares outside the image";
}

TEST(ScalableIconTest, RendersAtFourTimesItsSizeAsCrispBlocks) {
    QSvgRenderer renderer(ScalableIcon());
    ASSERT_TRUE(renderer.isValid());
    QImage picture(128, 128, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    painter.end();
    EXPECT_EQ(FirstDifference(picture, IconImage::Large(), 4), "");
}

} // namespace
} // namespace crossover::asset_tests
