// Writes each image of an icon file as a PNG named after its width, for the desktop's icon
// theme, which takes PNG but not ICO.

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_to_png <icon.ico> <output-folder>\n");
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    const QDir output(QString::fromLocal8Bit(argv[2]));
    int written = 0;
    for (int index = 0; index < reader.imageCount(); ++index) {
        if (!reader.jumpToImage(index)) {
            break;
        }
        const QImage image = reader.read();
        if (image.isNull()) {
            break;
        }
        const QString name = output.filePath(QStringLiteral("%1.png").arg(image.width()));
        if (!image.save(name, "PNG")) {
            std::fprintf(stderr, "icon_to_png: cannot write %s\n", qPrintable(name));
            return 1;
        }
        ++written;
    }
    if (written == 0) {
        std::fprintf(stderr, "icon_to_png: no image in %s: %s\n", argv[1],
                     qPrintable(reader.errorString()));
        return 1;
    }
    return 0;
}
