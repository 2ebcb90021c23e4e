#pragma once
// The built-in font's pixels: a texture of 16 x 16 cells, one per code point modulo 256 (cell c
// at column c % 16, row c / 16 counted from the bottom). Cells are kCellWidth x kCellHeight texels, the shape of a narrow glyph's quad (half
// as wide as it is tall), so glyphs keep square texels on screen.
//
// Printable ASCII has simple 5 x 7 bitmaps of our own with their baseline where the generator
// puts it (a fifth of the cell up); g, p, q and y hang two texels lower. Cells 0x80..0xFF hold a
// hollow box; the rest are empty. Glyph texels are white with alpha 1, the rest white with
// alpha 0, sampled by point so that text stays crisp at any size.
//
// Code points past 255 have no cell of their own there. The full atlas (FullTexture), which the
// texts draw with, adds a second block of 16 x 16 cells above the first: fallback glyphs, each a hollow box with an
// inner pattern of its own, and CellOf gives every code point past 255 one of them, chosen from
// the code point, so a character the font lacks draws as a box that differs from every letter
// (and, for most pairs, from other missing characters) rather than as some Latin glyph.
// Main thread only.
#include "engine/assets/texture2d.h"
#include "engine/math/rect.h"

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

    // Cells of the full atlas: 0..255 as above, 256..511 the fallback glyphs.
    static constexpr int kFullCells = 512;
    // The full atlas's cell for a code point: the code point itself below 256, else a fallback.
    static int CellOf(char32_t codePoint);
    // Whether full-atlas cell `cell` covers texel (x, y); false outside 0..511.
    static bool CoversCell(int cell, int x, int y);
    // The full atlas: 16 cells across, 32 up (the first block at the bottom). Made on first use.
    static Texture2D* FullTexture();
    // Texture coordinates of a full-atlas cell in FullTexture.
    static Rect CellUv(int cell);
};

}  // namespace engine
