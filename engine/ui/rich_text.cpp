/*
 * Scans markup once, left to right, into parallel arrays of characters and styles, plus lists of
 * inline quads and links that refer to characters by index. At each '<' the scanner looks for the
 * closing '>' and tries the text between as a tag: sprite and link forms first, as written, then
 * the others from a lowercased copy. A recognised tag changes the current style, opens or ends a
 * link, or adds a placeholder character. The helpers report a malformed value by false or an empty
 * optional; then just the '<' is emitted as text and scanning goes on with the character after it.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace engine::ui {

namespace {

enum class TagKind { Bold, Italic, Size, Color };

// Tags are ASCII; anything else in a tag makes it text.
std::string Lower(const std::vector<char32_t>& cs, std::size_t from, std::size_t to) {
    std::string s;
    for (std::size_t i = from; i < to; ++i) {
        char32_t c = cs[i];
        // The empty result matches no tag name, so the caller keeps the tag as text.
        if (c >= 0x80) return {};
        char ch = static_cast<char>(c);
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        s += ch;
    }
    return s;
}

// Takes one pair of matching quotes off, then accepts the whole text or nothing: 12px fails
// because from_chars stops before the end. from_chars also reads words such as inf and nan, which
// the finite check turns away. Ranges are left to the callers.
std::optional<float> Number(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    if (v.empty() || v.size() > 32) return std::nullopt;
    float f = 0;
    auto r = std::from_chars(v.data(), v.data() + v.size(), f);
    if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !std::isfinite(f)) return std::nullopt;
    return f;
}

// Lowercase digits are enough, because ParseColor is given text from the lowercased tag.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<Rgba8> ParseColor(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        // The digits are checked before the length, so the -1 from Hex never reaches the
        // arithmetic below.
        std::string_view h = v.substr(1);
        for (char c : h)
            if (Hex(c) < 0) return std::nullopt;
        // Neither lambda checks its index; each is called only once the length is known to cover
        // it.
        auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(Hex(h[i]) * 16 + Hex(h[i + 1])); };
        // Multiplying by 17 repeats the digit: f gives 15 * 17 = 255, and 8 gives 136, the same as
        // 88 in the long form.
        auto nib = [&](std::size_t i) { return static_cast<std::uint8_t>(Hex(h[i]) * 17); };
        if (h.size() == 3) return Rgba8(nib(0), nib(1), nib(2), 255);
        if (h.size() == 6) return Rgba8(byte(0), byte(2), byte(4), 255);
        if (h.size() == 8) return Rgba8(byte(0), byte(2), byte(4), byte(6));
        return std::nullopt;
    }
    struct Named {
        std::string_view name;
        Rgba8 c;
    };
    static const Named names[] = {
        {"black", {0, 0, 0, 255}},     {"white", {255, 255, 255, 255}}, {"red", {255, 0, 0, 255}},
        {"green", {0, 128, 0, 255}},   {"blue", {0, 0, 255, 255}},      {"yellow", {255, 255, 0, 255}},
        {"cyan", {0, 255, 255, 255}},  {"magenta", {255, 0, 255, 255}}, {"grey", {128, 128, 128, 255}},
        {"gray", {128, 128, 128, 255}}, {"orange", {255, 165, 0, 255}}, {"purple", {128, 0, 128, 255}},
        {"brown", {165, 42, 42, 255}}, {"clear", {0, 0, 0, 0}},
    };
    // The comparison is exact; upper case in the markup works because the tag was lowercased
    // before.
    for (const auto& n : names)
        if (n.name == v) return n.c;
    return std::nullopt;
}

// The tag's text as written (case kept), as UTF-8.
std::string Raw(const std::vector<char32_t>& cs, std::size_t from, std::size_t to) {
    std::string s;
    for (std::size_t i = from; i < to; ++i) AppendUtf8(s, cs[i]);
    return s;
}

// True when the tag starts with `word` (ASCII, any case) followed by '=', ' ' or its end; `rest`
// is what follows the word.
bool Starts(std::string_view tag, std::string_view word, std::string_view& rest) {
    if (tag.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = tag[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    rest = tag.substr(word.size());
    // The word has to end here, so a tag that begins with "sprites" is not a sprite tag. By now
    // `rest` is set even when the result is false, so callers read it only after true.
    return rest.empty() || rest.front() == '=' || rest.front() == ' ';
}

// A quoted ("x" or 'x') or bare value; false when a quote is not closed or something follows it.
bool Value(std::string_view v, std::string& out, bool& quoted) {
    quoted = false;
    if (!v.empty() && (v.front() == '"' || v.front() == '\'')) {
        if (v.size() < 2 || v.back() != v.front()) return false;
        std::string_view inner = v.substr(1, v.size() - 2);
        // The same quote character inside would mean that the value had closed earlier, with
        // something after it. The other kind of quote is allowed inside.
        if (inner.find(v.front()) != std::string_view::npos) return false;
        out = std::string(inner);
        quoted = true;
        return true;
    }
    // An empty bare value passes with an empty result; SpriteTag tests for that itself.
    if (v.find_first_of(" \"'") != std::string_view::npos) return false;
    out = std::string(v);
    return true;
}

// Nine digits at most, so the largest value is 999999999, which fits a 32-bit int. A minus sign
// parses, but the negative result is refused.
std::optional<int> Index(std::string_view v) {
    if (v.empty() || v.size() > 9) return std::nullopt;
    int n = 0;
    auto r = std::from_chars(v.data(), v.data() + v.size(), n);
    if (r.ec != std::errc() || r.ptr != v.data() + v.size() || n < 0) return std::nullopt;
    return n;
}

// <sprite=N>, <sprite="x">, <sprite=x>, <sprite name="x">; false when malformed.
bool SpriteTag(std::string_view rest, InlineQuad& q) {
    std::string value;
    bool quoted = false;
    if (!rest.empty() && rest.front() == '=') {
        if (!Value(rest.substr(1), value, quoted) || value.empty()) return false;
        // Quotes decide the meaning: a bare 5 is an index, while a quoted 5 is the name of a
        // sprite.
        if (!quoted) {
            if (auto n = Index(value)) {
                q.spriteIndex = *n;
                return true;
            }
            // This also refuses a bare name such as 3x, which has to be quoted.
            if (value.front() >= '0' && value.front() <= '9') return false;  // a number out of range
        }
        q.spriteName = std::move(value);
        return true;
    }
    // Starts has made sure that `rest` is empty or begins with a blank here, so a tag with no
    // attribute at all fails on the next line.
    std::size_t i = rest.find_first_not_of(' ');
    if (i == std::string_view::npos) return false;
    std::string_view attr = rest.substr(i);
    std::string_view after;
    if (!Starts(attr, "name", after) || after.empty() || after.front() != '=') return false;
    if (!Value(after.substr(1), value, quoted) || value.empty()) return false;
    q.spriteName = std::move(value);
    return true;
}

// An open tag with the whole style in force before it. Closing the tag takes back only the fields
// that belong to its kind.
struct Open {
    TagKind kind;
    CharStyle before;
};

// Reads "name=value name=value" of a quad tag; false when malformed.
bool QuadAttributes(std::string_view body, InlineQuad& q) {
    std::size_t i = 0;
    while (i < body.size()) {
        while (i < body.size() && body[i] == ' ') ++i;
        if (i >= body.size()) break;
        // The slash has to stand alone after a blank. In "size=20/" it belongs to the value,
        // Number refuses it, and the tag stays text.
        if (i + 1 == body.size() && body[i] == '/') break;  // written self-closing: <quad ... />
        std::size_t eq = body.find('=', i);
        if (eq == std::string_view::npos) return false;
        // A blank before the '=' becomes part of the key, which then matches none of the names
        // below.
        std::string_view key = body.substr(i, eq - i);
        // A value runs to the next blank, whether or not it is quoted.
        std::size_t end = body.find(' ', eq + 1);
        if (end == std::string_view::npos) end = body.size();
        // Accepted but skipped, with the value unread, so the tag still counts as well formed.
        if (key == "name" || key == "material") {
            i = end;
            continue;
        }
        auto value = Number(body.substr(eq + 1, end - eq - 1));
        if (!value) return false;
        float f = *value;
        if (key == "size") {
            // Zero is allowed here, unlike in a size tag, which needs at least 1. When an
            // attribute is repeated, the last one wins.
            if (f < 0 || f > 1000) return false;
            q.size = f;
        } else if (key == "width") {
            if (f < 0 || f > 100) return false;
            q.widthRatio = f;
        } else if (key == "x") {
            q.uv.x = f;
        } else if (key == "y") {
            q.uv.y = f;
        } else if (key == "w") {
            q.uv.width = f;
        } else if (key == "h") {
            q.uv.height = f;
        } else {
            return false;
        }
        i = end;
    }
    return true;
}

}  // namespace

StyledText ScanRichText(std::string_view text, const CharStyle& base, bool richText, bool spritesAndLinks) {
    StyledText out;
    std::vector<char32_t> cs = DecodeUtf8(text);
    // One decoded character yields at most one output character, so these reservations are enough
    // for the whole scan.
    out.chars.reserve(cs.size());
    out.styles.reserve(cs.size());
    CharStyle style = base;
    std::vector<Open> open;
    int openLink = -1;  // index into out.links
    auto endLink = [&] {
        if (openLink < 0) return;
        TextLink& l = out.links[static_cast<std::size_t>(openLink)];
        l.length = static_cast<int>(out.chars.size()) - l.firstChar;
        openLink = -1;
    };
    // Appends to both arrays at once, which keeps one style per character. The style is captured
    // by reference, so each call stores the one in force at that moment.
    auto push = [&](char32_t c) {
        out.chars.push_back(c);
        out.styles.push_back(style);
    };
    for (std::size_t i = 0; i < cs.size(); ++i) {
        if (!richText || cs[i] != U'<') {
            push(cs[i]);
            continue;
        }
        std::size_t close = i + 1;
        while (close < cs.size() && cs[close] != U'>' && cs[close] != U'<') ++close;
        // Stopping at a second '<' keeps a lone one from swallowing a real tag: in "a < b <i>" the
        // first is text and the second opens italics.
        if (close >= cs.size() || cs[close] != U'>') {
            push(cs[i]);
            continue;
        }
        // Sprite and link tags carry names and ids as written, so they are read before the rest.
        if (spritesAndLinks) {
            std::string raw = Raw(cs, i + 1, close);
            std::string_view rest;
            if (Starts(raw, "sprite", rest)) {
                InlineQuad q;
                q.size = style.size;
                q.sprite = true;
                // A malformed sprite tag falls through to the tests below, which know no such
                // name, so it ends as text.
                if (SpriteTag(rest, q)) {
                    // Taken before the push, so that it is the index of the placeholder itself.
                    q.charIndex = static_cast<int>(out.chars.size());
                    out.quads.push_back(std::move(q));
                    push(kQuadPlaceholder);
                    i = close;
                    continue;
                }
            } else if (Starts(raw, "link", rest) && !rest.empty() && rest.front() == '=') {
                std::string id;
                bool quoted = false;
                if (Value(rest.substr(1), id, quoted)) {
                    // The earlier link gets its length from the characters so far; this has to
                    // happen before openLink is overwritten.
                    endLink();
                    openLink = static_cast<int>(out.links.size());
                    out.links.push_back({std::move(id), static_cast<int>(out.chars.size()), 0});
                    i = close;
                    continue;
                }
            } else if (Starts(raw, "/link", rest) && rest.empty() && openLink >= 0) {
                endLink();
                i = close;
                continue;
            }
        }
        std::string tag = Lower(cs, i + 1, close);
        bool handled = false;
        if (!tag.empty() && tag[0] == '/') {
            std::string_view name = std::string_view(tag).substr(1);
            std::optional<TagKind> kind;
            if (name == "b") kind = TagKind::Bold;
            else if (name == "i") kind = TagKind::Italic;
            else if (name == "size") kind = TagKind::Size;
            else if (name == "color") kind = TagKind::Color;
            if (kind) {
                // The walk goes from the innermost tag outwards; the k-- > 0 form also copes with
                // an empty stack, as k is unsigned.
                for (std::size_t k = open.size(); k-- > 0;) {
                    if (open[k].kind != *kind) continue;
                    // Restores what this tag changed; tags opened inside it keep their own effect
                    // only on the fields they changed.
                    CharStyle restored = style;
                    switch (*kind) {
                        case TagKind::Bold: restored.bold = open[k].before.bold; break;
                        case TagKind::Italic: restored.italic = open[k].before.italic; break;
                        case TagKind::Size: restored.size = open[k].before.size; break;
                        case TagKind::Color:
                            restored.hasColor = open[k].before.hasColor;
                            restored.color = open[k].before.color;
                            break;
                    }
                    style = restored;
                    // Crossed tags can erase from the middle. In "<b><i>x</b>y</i>" the </b> turns
                    // bold off and leaves italic on, so y is italic only. The saved style of the i
                    // entry still says bold, but closing it reads only the italic field.
                    open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
                    handled = true;
                    break;
                }
            }
        } else if (tag == "b") {
            open.push_back({TagKind::Bold, style});
            style.bold = true;
            handled = true;
        } else if (tag == "i") {
            open.push_back({TagKind::Italic, style});
            style.italic = true;
            handled = true;
        } else if (tag.rfind("size=", 0) == 0) {
            // A size out of range opens nothing, so a later </size> closes an outer size tag if
            // there is one and is otherwise text.
            if (auto n = Number(std::string_view(tag).substr(5)); n && *n >= 1 && *n <= 1000) {
                open.push_back({TagKind::Size, style});
                style.size = *n;
                handled = true;
            }
        } else if (tag.rfind("color=", 0) == 0) {
            if (auto c = ParseColor(std::string_view(tag).substr(6))) {
                open.push_back({TagKind::Color, style});
                style.hasColor = true;
                style.color = *c;
                handled = true;
            }
        } else if (tag == "quad" || tag.rfind("quad ", 0) == 0) {
            InlineQuad q;
            q.size = style.size;
            // What follows the word is empty or starts with a blank; a quad without attributes is
            // valid and takes the current text size.
            if (QuadAttributes(std::string_view(tag).substr(4), q)) {
                q.charIndex = static_cast<int>(out.chars.size());
                out.quads.push_back(q);
                // The placeholder carries the quad's own size, while the text after it goes on in
                // the unchanged style.
                CharStyle qs = style;
                qs.size = q.size;
                out.chars.push_back(kQuadPlaceholder);
                out.styles.push_back(qs);
                handled = true;
            }
        }
        if (!handled) {
            push(cs[i]);
            continue;
        }
        // The loop's own increment then steps past the '>'.
        i = close;
    }
    // Without this call a link left open would keep the length 0 it was created with.
    endLink();
    return out;
}

// Sprite and link tags are not enabled for this scan, so they remain in the result as text. A
// U+FFFC in the input itself is dropped too, since it looks the same as a placeholder.
std::string StripRichText(std::string_view text) {
    StyledText st = ScanRichText(text, CharStyle{}, true);
    std::string out;
    for (char32_t c : st.chars)
        if (c != kQuadPlaceholder) AppendUtf8(out, c);
    return out;
}

}  // namespace engine::ui
