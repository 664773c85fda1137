// Draws the window's circuit diagram and icon from their tables and writes them as the files
// that the program embeds: draw_assets <out-dir> writes diagram.bmp and icon.ico there.

#include "assets/draw/BmpFile.h"
#include "assets/draw/Diagram.h"
#include "assets/draw/DiagramPalette.h"
#include "assets/draw/IcoFile.h"
#include "assets/draw/Icon.h"
#include "assets/draw/IconLayout.h"
#include "assets/draw/IconPalette.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace {

using namespace crossover::assets;

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: draw_assets <out-dir>\n";
        return 2;
    }
    try {
        const std::filesystem::path outDir = argv[1];
        std::filesystem::create_directories(outDir);

        WriteFile(outDir / "diagram.bmp", EncodeBmp(DrawDiagram(), DiagramPalette));

        std::vector<Canvas> iconImages;
        for (const IconLayout& layout : IconLayouts()) {
            iconImages.push_back(DrawIcon(layout));
        }
        WriteFile(outDir / "icon.ico", EncodeIco(iconImages, IconPalette));
    } catch (const std::exception& error) {
        std::cerr << "draw_assets: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
