/*
 * Turns a string and its settings into lines, per-character data and textured quads. Sanitised
 * cleans the settings, Scan splits the string into styled characters, and LayoutAt computes
 * advances, then line ranges, then line sizes, then vertices. Best fit repeats scan and layout for
 * each size it tries, and once more at the chosen size. The preferred-size functions run the same
 * path with some settings switched off, so measuring follows the same advance and break rules as
 * drawing.
 */
#include "engine/ui/text_generator.h"

#include <algorithm>
#include <cmath>

#include "engine/render/glyph_atlas.h"

namespace engine::ui {

bool IsWideChar(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

float GlyphAdvance(char32_t cp, float size) {
    if (cp == U'\n' || (cp < 0x20 && cp != U'\t')) return 0;
    if (cp == U'\t') return 2 * size;
    return IsWideChar(cp) ? size : 0.5f * size;
}

namespace {

// U+3000 is also wide by IsWideChar, so it advances a full size while drawing nothing. A line
// break is not a space here and is tested separately where lines are trimmed.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// A placeholder tied to an inline quad takes the quad's width; one without a quad is measured like
// an ordinary character. At size 20 a narrow bold character advances 10 + 2 = 12. Spaces and
// zero-advance control characters get no bold extra.
float Advance(const StyledText& st, std::size_t i, const std::vector<int>& quadOf) {
    char32_t c = st.chars[i];
    const CharStyle& s = st.styles[i];
    if (c == kQuadPlaceholder && quadOf[i] >= 0) {
        const InlineQuad& q = st.quads[static_cast<std::size_t>(quadOf[i])];
        return q.size * q.widthRatio;
    }
    float a = GlyphAdvance(c, s.size);
    if (a > 0 && s.bold && !IsSpace(c)) a += 0.1f * s.size;
    return a;
}

bool Visible(char32_t c) { return c >= 0x20 && !IsSpace(c) && c != kQuadPlaceholder && c != 0x7F; }

// Corners run lower-left, upper-left, upper-right, lower-right, the order in which LayoutAt pushes
// a glyph's vertices; changing one without the other twists the image.
Vector2 CellUv(char32_t c, int corner) {
    // The built-in font's full atlas: characters it lacks get a fallback cell, never a letter.
    Rect r = GlyphAtlas::CellUv(GlyphAtlas::CellOf(c));
    switch (corner) {
        case 0: return {r.x, r.y};
        case 1: return {r.x, r.y + r.height};
        case 2: return {r.x + r.width, r.y + r.height};
        default: return {r.x + r.width, r.y};
    }
}

TextLayout LayoutAt(const StyledText& st, const TextSettings& set) {
    TextLayout out;
    std::size_t n = st.chars.size();
    // Maps each character to its inline quad, -1 for none, so Advance needs no search through the
    // quads.
    std::vector<int> quadOf(n, -1);
    for (std::size_t q = 0; q < st.quads.size(); ++q) {
        auto ci = static_cast<std::size_t>(st.quads[q].charIndex);
        if (ci < n) quadOf[ci] = static_cast<int>(q);
    }
    std::vector<float> adv(n);
    for (std::size_t i = 0; i < n; ++i) adv[i] = Advance(st, i, quadOf);

    float W = set.extents.x, H = set.extents.y;
    bool wrap = set.wrap && W > 0;
    // Lines as [start, end) ranges of characters.
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::size_t ls = 0;
    float x = 0;
    std::size_t lastBreak = 0;  // where a new line may start; 0 means none on this line
    // With narrow characters at size 10 (advance 5) and width 20, "ab cde" reaches exactly 20
    // after "c". The "d" would make 25, so the line ends at the break after the space, giving [0,
    // 3) and [3, 6), and "c" is carried over with x = 5.
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = st.chars[i];
        if (c == U'\n') {
            ranges.push_back({ls, i + 1});
            ls = i + 1;
            x = 0;
            lastBreak = 0;
            continue;
        }
        bool wide = IsWideChar(c);
        if (wide && i > ls) lastBreak = i;
        // Spaces never trigger a wrap; they run past the edge and are trimmed from the width
        // later. Requiring i > ls keeps at least one character per line, even when that character
        // alone is too wide. The small tolerance stops rounding from breaking a line that fits
        // exactly.
        if (wrap && !IsSpace(c) && i > ls && x + adv[i] > W + 1e-4f) {
            std::size_t b = (lastBreak > ls && lastBreak <= i) ? lastBreak : i;
            ranges.push_back({ls, b});
            ls = b;
            x = 0;
            for (std::size_t k = b; k < i; ++k) x += adv[k];
            lastBreak = 0;
            for (std::size_t k = b; k < i; ++k) {
                if (IsWideChar(st.chars[k]) && k > ls) lastBreak = k;
                if (IsSpace(st.chars[k]) || IsWideChar(st.chars[k])) lastBreak = k + 1;
            }
        }
        x += adv[i];
        if (IsSpace(c) || wide) lastBreak = i + 1;
    }
    // The last range is added even when it is empty, so empty text has one line and text ending in
    // a line break has an extra blank one.
    ranges.push_back({ls, n});

    out.chars.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        out.chars[i].codePoint = st.chars[i];
        out.chars[i].advance = adv[i];
    }
    float baseSize = set.fontSize;
    float total = 0;
    for (auto [a, b] : ranges) {
        float maxSize = 0;
        bool any = false;
        for (std::size_t i = a; i < b; ++i)
            if (st.chars[i] != U'\n') {
                maxSize = std::max(maxSize, st.styles[i].size);
                any = true;
            }
        // A line with no characters but its break takes the base size, so a blank line at size 14
        // and spacing 1 is still 17.5 high.
        if (!any) maxSize = baseSize;
        float width = 0;
        std::size_t end = b;
        while (end > a && (IsSpace(st.chars[end - 1]) || st.chars[end - 1] == U'\n')) --end;
        for (std::size_t i = a; i < end; ++i) width += adv[i];
        float h = 1.25f * maxSize * set.lineSpacing;
        // Stops at the first line that does not fit. Characters from there on keep line = -1 and
        // get no vertices, and the total counts only the lines kept.
        if (set.clipVertical && H > 0 && total + h > H + 1e-4f) break;
        TextLine line;
        line.startChar = static_cast<int>(a);
        line.charCount = static_cast<int>(b - a);
        line.width = width;
        line.height = h;
        out.lines.push_back(line);
        total += h;
        out.width = std::max(out.width, width);
    }
    out.height = total;

    float fx = AlignmentFractionX(set.alignment), fy = AlignmentFractionY(set.alignment);
    // The pivot is the origin: a 100 x 50 rectangle with pivot (0.5, 0.5) has left = -50 and top =
    // 25, with y growing upwards.
    float left = -set.pivot.x * W, top = (1 - set.pivot.y) * H;
    float y = top - (H - total) * fy;
    Rgba8 base(set.color);
    for (std::size_t li = 0; li < out.lines.size(); ++li) {
        TextLine& line = out.lines[li];
        line.top = y;
        auto a = static_cast<std::size_t>(line.startChar), b = a + static_cast<std::size_t>(line.charCount);
        // Recovers the line's largest size from its height. A line spacing of 0 gives 0 / 0, which
        // the check below turns into 0 so that no NaN reaches the positions.
        float maxSize = line.height / (1.25f * set.lineSpacing);
        if (!std::isfinite(maxSize)) maxSize = 0;
        float baseline = y - line.height + 0.25f * maxSize;
        float pen = left + (W - line.width) * fx;
        // Trailing spaces and the line break also get a cursor and a line index, though the line's
        // width leaves them out.
        for (std::size_t i = a; i < b; ++i) {
            TextChar& tc = out.chars[i];
            tc.cursor = {pen, baseline};
            tc.line = static_cast<int>(li);
            char32_t c = st.chars[i];
            const CharStyle& s = st.styles[i];
            if (Visible(c)) {
                tc.visible = true;
                Rgba8 col = s.hasColor ? s.color : base;
                float x0 = pen, x1 = pen + adv[i], y0 = baseline - 0.2f * s.size, y1 = baseline + 0.8f * s.size;
                float lean = s.italic ? 0.2f * s.size : 0.0f;
                out.vertices.push_back({{x0, y0, 0}, col, CellUv(c, 0), {}});
                out.vertices.push_back({{x0 + lean, y1, 0}, col, CellUv(c, 1), {}});
                out.vertices.push_back({{x1 + lean, y1, 0}, col, CellUv(c, 2), {}});
                out.vertices.push_back({{x1, y0, 0}, col, CellUv(c, 3), {}});
            }
            pen += adv[i];
        }
        y -= line.height;
    }
    out.quadVertexStart = static_cast<int>(out.vertices.size());
    for (const InlineQuad& q : st.quads) {
        auto ci = static_cast<std::size_t>(q.charIndex);
        // Skips quads whose character lies outside the text or was clipped away. The rest stand on
        // the baseline, without the 0.2 x size drop that glyphs have.
        if (ci >= n || out.chars[ci].line < 0) continue;
        Vector2 p = out.chars[ci].cursor;
        float x0 = p.x, x1 = p.x + q.size * q.widthRatio, y0 = p.y, y1 = p.y + q.size;
        Rgba8 white{255, 255, 255, 255};
        Rect uv = q.uv;
        out.vertices.push_back({{x0, y0, 0}, white, {uv.x, uv.y}, {}});
        out.vertices.push_back({{x0, y1, 0}, white, {uv.x, uv.y + uv.height}, {}});
        out.vertices.push_back({{x1, y1, 0}, white, {uv.x + uv.width, uv.y + uv.height}, {}});
        out.vertices.push_back({{x1, y0, 0}, white, {uv.x + uv.width, uv.y}, {}});
    }
    out.usedSize = baseSize;
    return out;
}

float SafeSize(float s) { return std::isfinite(s) ? std::clamp(s, 0.0f, 1000.0f) : 0.0f; }

StyledText Scan(std::string_view text, const TextSettings& set, float size) {
    CharStyle base;
    base.size = size;
    base.bold = set.bold;
    base.italic = set.italic;
    // Characters without a colour of their own then take the settings' colour in LayoutAt.
    base.hasColor = false;
    return ScanRichText(text, base, set.richText);
}

// Bad extents become 0, which LayoutAt reads as no wrapping for the width and no clipping for the
// height.
TextSettings Sanitised(const TextSettings& settings) {
    TextSettings set = settings;
    set.fontSize = SafeSize(set.fontSize);
    if (!std::isfinite(set.lineSpacing)) set.lineSpacing = 1;
    if (!std::isfinite(set.extents.x) || set.extents.x < 0) set.extents.x = 0;
    if (!std::isfinite(set.extents.y) || set.extents.y < 0) set.extents.y = 0;
    return set;
}

}  // namespace

TextLayout GenerateText(std::string_view text, const TextSettings& settings) {
    TextSettings set = Sanitised(settings);
    if (set.bestFit && set.extents.x > 0 && set.extents.y > 0) {
        int hi = std::clamp(set.bestFitMax, 1, 1000), lo = std::clamp(set.bestFitMin, 1, hi);
        TextSettings probe = set;
        // With clipping on, the height would count only the lines that fit, and every size would
        // seem to fit.
        probe.clipVertical = false;
        for (int s = hi; s >= lo; --s) {
            probe.fontSize = static_cast<float>(s);
            TextLayout l = LayoutAt(Scan(text, probe, probe.fontSize), probe);
            // A wrapped layout is judged by height alone. Unwrapped plain "abcd" in 50 x 20 at
            // spacing 1 is 2 x s wide and 1.25 x s high, so 16 is the first size that fits. The
            // smallest size is taken even when it does not fit.
            bool fits = l.height <= set.extents.y + 1e-4f && (set.wrap || l.width <= set.extents.x + 1e-4f);
            if (fits || s == lo) {
                set.fontSize = static_cast<float>(s);
                break;
            }
        }
    }
    return LayoutAt(Scan(text, set, set.fontSize), set);
}

// Character sizes come from the styles as given; settings.fontSize only sets the height of blank
// lines and the reported usedSize.
TextLayout GenerateStyledText(const StyledText& text, const TextSettings& settings) {
    TextSettings set = Sanitised(settings);
    set.bestFit = false;
    return LayoutAt(text, set);
}

// Explicit line breaks still apply, so this is the width of the widest line, measured at fontSize
// rather than at a best-fit size.
float PreferredTextWidth(std::string_view text, const TextSettings& settings) {
    TextSettings s = settings;
    s.wrap = false;
    s.bestFit = false;
    s.clipVertical = false;
    return GenerateText(text, s).width;
}

float PreferredTextHeight(std::string_view text, const TextSettings& settings) {
    TextSettings s = settings;
    s.bestFit = false;
    s.clipVertical = false;
    return GenerateText(text, s).height;
}

}  // namespace engine::ui
