/*
 * Writes an image as SVG text, row by row from the top, with one rectangle per opaque pixel.
 * Colour indices are resolved through the palette here, so the output holds plain hex colours.
 */
#include "assets/draw/IconSvg.h"

#include "assets/draw/IconPalette.h"

#include <cstdio>

namespace crossover::assets {
namespace {

std::string HexColour(const Rgb& colour) {
    // Room for '#', six hex digits and the terminating null; {0x00, 0x80, 0x00} gives "#008000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

} // namespace

std::string EncodeSvg(const Canvas& image, const Palette& palette) {
    const std::string width = std::to_string(image.Width());
    const std::string height = std::to_string(image.Height());
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + ' ' + height +
                      "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const ColourIndex colour = image.At(x, y);
            // Must come before the palette lookup: the see-through index lies outside the 16
            // entries, and at() would throw for it.
            if (colour == icon_colour::Transparent) {
                continue;
            }
            svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                   "\" width=\"1\" height=\"1\" fill=\"" + HexColour(palette.at(colour)) + "\"/>\n";
        }
    }
    svg += "</svg>\n";
    return svg;
}

} // namespace crossover::assets
