#pragma once
// The built-in font's pixels: a texture of 16 x 16 cells, one per code point modulo 256, in the
// layout the text generator's UVs expect (cell c at column c % 16, row c / 16 counted from the
// bottom). Cells are kCellWidth x kCellHeight texels, the shape of a narrow glyph's quad (half
// as wide as it is tall), so glyphs keep square texels on screen.
//
// Printable ASCII has simple 5 x 7 bitmaps of our own with their baseline where the generator
// puts it (a fifth of the cell up); g, p, q and y hang two texels lower. Cells 0x80..0xFF hold a
// hollow box; the rest are empty. Glyph texels are white with alpha 1, the rest white with
// alpha 0, sampled by point so that text stays crisp at any size. Main thread only.
#include "engine/assets/texture2d.h"

namespace engine {

class GlyphAtlas {
public:
    static constexpr int kCellWidth = 6;
    static constexpr int kCellHeight = 12;
    static constexpr int kCells = 16;  // per row and per column

    // Made on first use; lives as long as the process.
    static Texture2D* Texture();
    // Whether cell `cell` (taken modulo 256) covers texel (x, y) of the cell, (0, 0) bottom left.
    static bool Covers(int cell, int x, int y);
};

}  // namespace engine
