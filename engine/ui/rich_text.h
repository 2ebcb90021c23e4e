#pragma once
// The rich-text tag scanner: markup text to styled characters.
//
// Tags: <b>..</b>, <i>..</i>, <size=N>..</size> (N a number in 1..1000), <color=V>..</color>
// (V "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name: black, white, red, green, blue, yellow,
// cyan, magenta, grey/gray, orange, purple, brown, clear), and the self-standing
// <quad size=N width=W x=X y=Y w=U h=V> (an inline picture N units high and W times as wide,
// showing the texture rectangle X, Y, U, V; every attribute optional).
//
// With `spritesAndLinks` (the distance-field text), also: <sprite=N> (the sprite at index N of
// the text's sprite asset), <sprite="x">, <sprite='x'>, <sprite=x> with x not a number, and
// <sprite name="x"> (the sprite named x), each an inline picture that takes one placeholder
// character like a quad; and <link="id">..</link> (also <link=id>, <link='id'>), which marks the
// characters between as link `id`. A sprite the text cannot find keeps its placeholder; the
// text decides what it shows. Links do not nest: a link opened inside another ends the outer one
// there; a link left open runs to the end. Sprite names and link ids keep their case.
//
// Tag names are matched without regard to case. A closing tag closes the innermost open tag of
// its kind; a closing tag with nothing to close, an unknown or malformed tag, and a '<' that
// starts no tag are kept as text. Tags left open apply to the end. Invalid UTF-8 bytes read as
// U+FFFD.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/utf8.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"

namespace engine::ui {

struct CharStyle {
    float size = 14;
    bool bold = false;
    bool italic = false;
    bool hasColor = false;
    Rgba8 color{255, 255, 255, 255};
};

struct InlineQuad {
    int charIndex = 0;  // its placeholder in `chars`
    float size = 14;
    float widthRatio = 1;
    Rect uv{0, 0, 1, 1};
    // A sprite tag rather than a quad: by index (spriteIndex >= 0) or by name.
    bool sprite = false;
    int spriteIndex = -1;
    std::string spriteName;
};

struct TextLink {
    std::string id;
    int firstChar = 0;  // index into `chars`
    int length = 0;
};

// A placeholder character that stands for an inline quad.
inline constexpr char32_t kQuadPlaceholder = 0xFFFC;

struct StyledText {
    std::vector<char32_t> chars;
    std::vector<CharStyle> styles;  // one per char
    std::vector<InlineQuad> quads;  // quads and sprites, in text order
    std::vector<TextLink> links;     // in the order they open
};

// Without `richText` every character is plain text in the base style.
StyledText ScanRichText(std::string_view text, const CharStyle& base, bool richText = true,
                        bool spritesAndLinks = false);
// The visible text without its tags (quads dropped), as UTF-8.
std::string StripRichText(std::string_view text);

// UTF-8 helpers (invalid sequences read as U+FFFD and advance one byte).
using engine::AppendUtf8;
using engine::DecodeUtf8;

}  // namespace engine::ui
