// Draws the window's circuit diagram and icon from their tables and writes them as the files
// that the program embeds: draw_assets <out-dir> writes diagram.bmp and icon.ico there.
// draw_assets --icon-svg <file> writes the icon's largest image as the desktop theme's
// scalable icon.

#include "assets/draw/BmpFile.h"
#include "assets/draw/Diagram.h"
#include "assets/draw/DiagramPalette.h"
#include "assets/draw/IcoFile.h"
#include "assets/draw/Icon.h"
#include "assets/draw/IconLayout.h"
#include "assets/draw/IconPalette.h"
#include "assets/draw/IconSvg.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace crossover::assets;

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The scalable icon follows the most detailed image; the small one is drawn for its own size.
const IconLayout& LargestIconLayout() {
    const IconLayout* largest = &IconLayouts().front();
    for (const IconLayout& layout : IconLayouts()) {
        if (layout.size > largest->size) {
            largest = &layout;
        }
    }
    return *largest;
}

void WriteEmbeddedAssets(const std::filesystem::path& outDir) {
    std::filesystem::create_directories(outDir);
    WriteFile(outDir / "diagram.bmp", EncodeBmp(DrawDiagram(), DiagramPalette));
    std::vector<Canvas> iconImages;
    for (const IconLayout& layout : IconLayouts()) {
        iconImages.push_back(DrawIcon(layout));
    }
    WriteFile(outDir / "icon.ico", EncodeIco(iconImages, IconPalette));
}

} // namespace

int main(int argc, char** argv) {
    const bool svgIcon = argc == 3 && std::string_view(argv[1]) == "--icon-svg";
    if (argc != 2 && !svgIcon) {
        std::cerr << "usage: draw_assets <out-dir>\n"
                     "       draw_assets --icon-svg <file.svg>\n";
        return 2;
    }
    try {
        if (svgIcon) {
            WriteFile(argv[2], EncodeSvg(DrawIcon(LargestIconLayout()), IconPalette));
        } else {
            WriteEmbeddedAssets(argv[1]);
        }
    } catch (const std::exception& error) {
        std::cerr << "draw_assets: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
