#include "plot/PlotFile.h"

#include "base/WholeFile.h"
#include "plot/PlotFont.h"
#include "plot/PlotPainter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace crossover::plot {
namespace {

using base::Checked;

std::string Side(const char* side, int pixels, int lowest, int highest) {
    return std::string(side) + ' ' + std::to_string(pixels) + " px is outside " +
           std::to_string(lowest) + ".." + std::to_string(highest);
}

Checked<QByteArray> RenderPng(const PlotData& data, PlotSize size) {
    QImage image(size.width * size.scale, size.height * size.scale, QImage::Format_RGB32);
    if (image.isNull()) { // the toolkit's answer when the pixels cannot be allocated
        return Checked<QByteArray>::Failure(
            "cannot draw a picture of " + std::to_string(size.width * size.scale) + " by " +
            std::to_string(size.height * size.scale) + " pixels: out of memory");
    }
    image.setDevicePixelRatio(size.scale);
    image.fill(Qt::white);
    std::vector<NamedPath> paths;
    {
        QPainter painter(&image);
        PaintPlot(painter, data, QSizeF(size.width, size.height), paths);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        return Checked<QByteArray>::Failure("cannot encode the picture as PNG: out of memory");
    }
    return bytes;
}

// QSvgGenerator writes each drawPath as one <path> element and nothing else as one, in drawing
// order, but gives them no names; the names of PaintPlot go onto them here, so that a reader
// can find each trace.
Checked<QByteArray> NamePaths(const QByteArray& svg, const std::vector<NamedPath>& paths) {
    static const QByteArray PathStart = QByteArrayLiteral("<path ");
    QByteArray named;
    named.reserve(svg.size() + 64 * static_cast<qsizetype>(paths.size()));
    qsizetype from = 0;
    for (const NamedPath& path : paths) {
        const qsizetype at = svg.indexOf(PathStart, from);
        if (at < 0) {
            break;
        }
        named += svg.mid(from, at - from);
        named +=
            PathStart + "id=\"" + path.id.toUtf8() + "\" class=\"" + path.cssClass.toUtf8() + "\" ";
        from = at + PathStart.size();
    }
    named += svg.mid(from);
    if (svg.count(PathStart) != static_cast<qsizetype>(paths.size())) {
        return Checked<QByteArray>::Failure(std::string("the SVG writer drew ") +
                                            std::to_string(svg.count(PathStart)) + " paths for " +
                                            std::to_string(paths.size()) + " traces");
    }
    return named;
}

Checked<QByteArray> RenderSvg(const PlotData& data, PlotSize size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(size.width, size.height));
    generator.setViewBox(QRect(0, 0, size.width, size.height));
    // A CSS pixel is 1/96 inch: at this resolution the picture opens at its size in pixels.
    generator.setResolution(96);
    // The generator writes the title into the document as it is: escaped here, so that a title
    // with "&" or "<" leaves the file well-formed.
    generator.setTitle(QString::fromStdString(data.title).toHtmlEscaped());
    generator.setDescription(QStringLiteral("Level and phase of a three-way crossover"));
    std::vector<NamedPath> paths;
    {
        QPainter painter(&generator);
        PaintPlot(painter, data, QSizeF(size.width, size.height), paths);
    }
    return NamePaths(bytes, paths);
}

// An axis needs a top above its bottom, both finite, or every value lands at infinity.
Checked<void> CheckRange(const char* axis, Range range) {
    if (std::isfinite(range.low) && std::isfinite(range.high) && range.low < range.high) {
        return {};
    }
    return Checked<void>::Failure(std::string(axis) + " axis from " +
                                  QString::number(range.low).toStdString() + " to " +
                                  QString::number(range.high).toStdString() + " is empty");
}

} // namespace

base::Checked<void> CheckSize(PlotSize size, ImageFormat format) {
    using base::Checked;
    if (format == ImageFormat::Svg && size.scale != 1) {
        return Checked<void>::Failure("scale " + std::to_string(size.scale) +
                                      " applies to PNG only");
    }
    if (size.scale < 1 || size.scale > MaximumScale) {
        return Checked<void>::Failure("scale " + std::to_string(size.scale) + " is outside 1.." +
                                      std::to_string(MaximumScale));
    }
    const int highest = MaximumSide / size.scale;
    if (size.width < MinimumWidth || size.width > highest) {
        return Checked<void>::Failure(Side("width", size.width, MinimumWidth, highest));
    }
    if (size.height < MinimumHeight || size.height > highest) {
        return Checked<void>::Failure(Side("height", size.height, MinimumHeight, highest));
    }
    return {};
}

base::Checked<ImageFormat> FormatOfFile(const std::string& path) {
    // The name's bytes as they are: no round trip through the toolkit's text, which would turn
    // a name that is not UTF-8 into another.
    std::string suffix = std::filesystem::path(path).extension().string();
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    if (suffix == ".svg") {
        return ImageFormat::Svg;
    }
    if (suffix == ".png") {
        return ImageFormat::Png;
    }
    return base::Checked<ImageFormat>::Failure("cannot tell the format of " + path +
                                               ": the file name must end in .svg or .png");
}

base::Checked<QByteArray> RenderPlot(const PlotData& data, PlotSize size, ImageFormat format) {
    using base::Checked;
    // In this order, each only when the one before passed: the font is loaded for a picture that
    // will be drawn.
    if (const Checked<void> fits = CheckSize(size, format); !fits) {
        return Checked<QByteArray>::Failure(fits.error());
    }
    if (const Checked<void> level = CheckRange("level", data.levelDb); !level) {
        return Checked<QByteArray>::Failure(level.error());
    }
    if (const Checked<void> phase =
            data.phaseDeg ? CheckRange("phase", *data.phaseDeg) : Checked<void>();
        !phase) {
        return Checked<QByteArray>::Failure(phase.error());
    }
    if (const Checked<void> font = LoadPlotFont(); !font) {
        return Checked<QByteArray>::Failure(font.error());
    }
    if (format == ImageFormat::Png) {
        return RenderPng(data, size);
    }
    return RenderSvg(data, size);
}

base::Checked<void> WritePlot(const std::string& path, const PlotData& data, PlotSize size) {
    using base::Checked;
    const Checked<ImageFormat> format = FormatOfFile(path);
    if (!format) {
        return Checked<void>::Failure(format.error());
    }
    // Drawn before the file is opened: a failure leaves nothing behind, not even a temporary.
    const Checked<QByteArray> bytes = RenderPlot(data, size, *format);
    if (!bytes) {
        return Checked<void>::Failure(bytes.error());
    }
    const QByteArray& content = *bytes;
    // The one writer of every command's files says its failure as the commands do.
    return base::WriteWholeFile(
        path, std::string_view(content.constData(), static_cast<std::size_t>(content.size())));
}

} // namespace crossover::plot
