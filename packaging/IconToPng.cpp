// Writes the icon theme's images as PNG files named after their width, for the desktop's icon
// theme, which takes PNG but not ICO: each image of the icon file at its own size, and the
// larger theme sizes enlarged from one of them by a whole-number factor, every pixel becoming
// a square block, so that no size is blurred by resampling.

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <array>
#include <cstdio>
#include <map>

namespace {

// Each theme size and the icon image it is made from. 48 is no whole multiple of 32, so it
// comes from the 16 x 16 image, which is drawn for small sizes, three times over.
struct ThemeSize {
    int size;
    int sourceSize;
};
constexpr std::array<ThemeSize, 5> ThemeSizes{{
    {16, 16},
    {32, 32},
    {48, 16},
    {64, 32},
    {128, 32},
}};

constexpr bool WholeMultiples() {
    for (const ThemeSize& theme : ThemeSizes) {
        if (theme.size % theme.sourceSize != 0) {
            return false;
        }
    }
    return true;
}
static_assert(WholeMultiples(), "every theme size must be a whole multiple of its source image");

QImage Enlarged(const QImage& source, int factor) {
    const QImage pixels = source.convertToFormat(QImage::Format_ARGB32);
    QImage enlarged(pixels.width() * factor, pixels.height() * factor, QImage::Format_ARGB32);
    for (int y = 0; y < enlarged.height(); ++y) {
        for (int x = 0; x < enlarged.width(); ++x) {
            enlarged.setPixel(x, y, pixels.pixel(x / factor, y / factor));
        }
    }
    return enlarged;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_to_png <icon.ico> <output-folder>\n");
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    std::map<int, QImage> imagesBySize;
    for (int index = 0; index < reader.imageCount(); ++index) {
        if (!reader.jumpToImage(index)) {
            break;
        }
        const QImage image = reader.read();
        if (image.isNull()) {
            break;
        }
        imagesBySize.emplace(image.width(), image);
    }
    const QDir output(QString::fromLocal8Bit(argv[2]));
    for (const ThemeSize& theme : ThemeSizes) {
        const auto source = imagesBySize.find(theme.sourceSize);
        if (source == imagesBySize.end()) {
            std::fprintf(stderr, "icon_to_png: no %d x %d image in %s: %s\n", theme.sourceSize,
                         theme.sourceSize, argv[1], qPrintable(reader.errorString()));
            return 1;
        }
        const QImage image = Enlarged(source->second, theme.size / theme.sourceSize);
        const QString name = output.filePath(QStringLiteral("%1.png").arg(theme.size));
        if (!image.save(name, "PNG")) {
            std::fprintf(stderr, "icon_to_png: cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
