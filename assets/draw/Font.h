#pragma once

#include "assets/draw/Geometry.h"

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace crossover::assets {

inline constexpr std::size_t MaxGlyphRows = 10;

// A character drawn as rows of '#' (ink) and '.' (blank), top row first. Rows left out at the
// bottom are blank.
struct Glyph {
    char character;
    std::array<std::string_view, MaxGlyphRows> rows;

    constexpr int Width() const { return static_cast<int>(rows[0].size()); }
};

// Every row of every glyph has its glyph's width and holds only '#' and '.'.
constexpr bool WellFormed(std::span<const Glyph> glyphs) {
    for (const Glyph& glyph : glyphs) {
        // By reference: GCC 12 refuses to copy the rows left out of a glyph in a constant array.
        for (const std::string_view& row : glyph.rows) {
            if (!row.empty() && static_cast<int>(row.size()) != glyph.Width()) {
                return false;
            }
            if (row.find_first_not_of("#.") != std::string_view::npos) {
                return false;
            }
        }
    }
    return true;
}

// A set of glyphs with its spacing: either a fixed advance from one character to the next, or a
// gap of blank columns after each glyph's own width.
class Font {
public:
    static constexpr Font FixedPitch(std::span<const Glyph> glyphs, int advance) {
        return Font(glyphs, advance, 0);
    }
    static constexpr Font Proportional(std::span<const Glyph> glyphs, int letterGap) {
        return Font(glyphs, 0, letterGap);
    }

    // The inked pixels of a text whose first character starts at (0, 0). Throws for a character
    // that the font lacks.
    std::vector<Point> Ink(std::string_view text) const;

private:
    constexpr Font(std::span<const Glyph> glyphs, int fixedAdvance, int letterGap)
        : glyphs_(glyphs)
        , fixedAdvance_(fixedAdvance)
        , letterGap_(letterGap) {}

    const Glyph& GlyphFor(char character) const;
    int Advance(const Glyph& glyph) const;

    std::span<const Glyph> glyphs_;
    int fixedAdvance_;
    int letterGap_;
};

} // namespace crossover::assets
