#pragma once
// The rich-text tag scanner: markup text to styled characters.
//
// Tags: <b>..</b>, <i>..</i>, <size=N>..</size> (N a number in 1..1000), <color=V>..</color>
// (V "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name: black, white, red, green, blue, yellow,
// cyan, magenta, grey/gray, orange, purple, brown, clear), and the self-standing
// <quad size=N width=W x=X y=Y w=U h=V> (an inline picture N units high and W times as wide,
// showing the texture rectangle X, Y, U, V; every attribute optional). Tag names are matched
// without regard to case. A closing tag closes the innermost open tag of its kind; a closing tag
// with nothing to close, an unknown or malformed tag, and a '<' that starts no tag are kept as
// text. Tags left open apply to the end. Invalid UTF-8 bytes read as U+FFFD.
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
};

// A placeholder character that stands for an inline quad.
inline constexpr char32_t kQuadPlaceholder = 0xFFFC;

struct StyledText {
    std::vector<char32_t> chars;
    std::vector<CharStyle> styles;  // one per char
    std::vector<InlineQuad> quads;
};

// Without `richText` every character is plain text in the base style.
StyledText ScanRichText(std::string_view text, const CharStyle& base, bool richText = true);
// The visible text without its tags (quads dropped), as UTF-8.
std::string StripRichText(std::string_view text);

// UTF-8 helpers (invalid sequences read as U+FFFD and advance one byte).
using engine::AppendUtf8;
using engine::DecodeUtf8;

}  // namespace engine::ui
