#pragma once
// The text generator with the toolkit's built-in font, which is deterministic by design:
//
//   advance   0.5 x size for narrow characters, 1.0 x size for wide ones (CJK, Hangul, kana,
//             full-width forms), plus 0.1 x size when bold; a tab advances 2 x size
//   line      1.25 x (largest size on the line) x lineSpacing; the baseline sits
//             0.25 x (largest size) above the line's bottom
//   glyph     its advance wide, from 0.2 x size below the baseline to 0.8 x size above it;
//             italic leans the top edge right by 0.2 x size
//
// Output vertices: four per visible character (not spaces, tabs or line breaks), in text
// order, as quads (lower-left, upper-left, upper-right, lower-right); then four per inline
// quad, in text order, after all characters. Positions are in the element's local space: the
// extents rectangle has its pivot at the origin.
//
// Lines break at '\n'; with wrapping, a line that would overflow the width breaks after its
// last space (or before a wide character), else before the character that overflows (a line
// always keeps at least one character). Spaces at a break are not counted in the line's width.
// With vertical clipping, lines that do not fit the height entirely are left out. Best fit
// tries whole sizes from max down to min and takes the first at which the text fits.
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rich_text.h"

namespace engine::ui {

struct TextSettings {
    float fontSize = 14;
    float lineSpacing = 1;
    bool bold = false;
    bool italic = false;
    Alignment alignment = Alignment::UpperLeft;
    bool wrap = true;
    bool clipVertical = false;
    bool richText = true;
    bool bestFit = false;
    int bestFitMin = 10;
    int bestFitMax = 40;
    Color color{1, 1, 1, 1};
    Vector2 extents{0, 0};  // the rectangle's size; 0 width: no wrapping
    Vector2 pivot{0.5f, 0.5f};
};

struct TextLine {
    int startChar = 0;  // index into TextLayout::chars
    int charCount = 0;
    float width = 0;
    float height = 0;
    float top = 0;  // y of the line's top edge
};

struct TextChar {
    char32_t codePoint = 0;
    Vector2 cursor;  // left end of the character on its baseline
    float advance = 0;
    bool visible = false;
    int line = -1;  // -1 when clipped away
};

struct TextLayout {
    std::vector<Vertex> vertices;
    std::vector<TextLine> lines;
    std::vector<TextChar> chars;
    int quadVertexStart = 0;  // first vertex of the inline quads
    float width = 0;          // widest line
    float height = 0;         // all lines
    float usedSize = 0;       // the base size (best fit's choice)
};

// Advance of one character at a size (not bold).
float GlyphAdvance(char32_t cp, float size);
bool IsWideChar(char32_t cp);

TextLayout GenerateText(std::string_view text, const TextSettings& settings);
// The same for text already scanned (styles sized for settings.fontSize; no best fit), for text
// kinds that size their inline quads themselves.
TextLayout GenerateStyledText(const StyledText& text, const TextSettings& settings);
// Width of the text without wrapping, and height with the settings' wrapping width.
float PreferredTextWidth(std::string_view text, const TextSettings& settings);
float PreferredTextHeight(std::string_view text, const TextSettings& settings);

}  // namespace engine::ui
