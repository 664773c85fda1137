/*
 * Lays a text out on one line: a pen starts at column 0 and moves right glyph by glyph, and the
 * '#' cells become points relative to it. Blank cells add no points but still count towards the
 * width.
 */
#include "assets/draw/Font.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace crossover::assets {

std::vector<Point> Font::Ink(std::string_view text) const {
    std::vector<Point> ink;
    int pen = 0;
    for (char character : text) {
        const Glyph& glyph = GlyphFor(character);
        for (std::size_t row = 0; row < glyph.rows.size(); ++row) {
            for (std::size_t column = 0; column < glyph.rows[row].size(); ++column) {
                if (glyph.rows[row][column] == '#') {
                    ink.push_back({pen + static_cast<int>(column), static_cast<int>(row)});
                }
            }
        }
        pen += Advance(glyph);
    }
    return ink;
}

const Glyph& Font::GlyphFor(char character) const {
    const auto found = std::ranges::find(glyphs_, character, &Glyph::character);
    if (found == glyphs_.end()) {
        throw std::invalid_argument(std::string("the font has no glyph for '") + character + "'");
    }
    return *found;
}

int Font::Advance(const Glyph& glyph) const {
    // A fixed advance of 0 selects proportional spacing: a glyph 5 columns wide with a gap of 1
    // moves the pen by 6.
    return fixedAdvance_ != 0 ? fixedAdvance_ : glyph.Width() + letterGap_;
}

} // namespace crossover::assets
