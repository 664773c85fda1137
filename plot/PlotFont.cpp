#include "plot/PlotFont.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>
#include <string>

namespace crossover::plot {
namespace {

QString& LoadedFamily() {
    static QString family;
    return family;
}

} // namespace

base::Checked<void> LoadPlotFont(const QString& file) {
    // Loading a file again would register a second copy of the same face.
    static QHash<QString, QString> familyOfFile;
    if (const auto known = familyOfFile.constFind(file); known != familyOfFile.cend()) {
        LoadedFamily() = *known;
        return {};
    }
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families =
        id < 0 ? QStringList{} : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        return base::Checked<void>::Failure("cannot load the plot font " + file.toStdString() +
                                            " (Debian package fonts-dejavu-core)");
    }
    familyOfFile.insert(file, families.front());
    LoadedFamily() = families.front();
    return {};
}

QFont PlotFont(int pixelSize) {
    QFont font(LoadedFamily());
    font.setPixelSize(pixelSize);
    // Same glyph shapes in every output: no hinting to a device's pixel grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

} // namespace crossover::plot
