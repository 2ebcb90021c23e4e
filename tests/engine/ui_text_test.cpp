#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/rich_text.h"
#include "engine/ui/text_generator.h"

namespace engine::ui {
namespace {

struct ScanCase {
    const char* name;
    const char* markup;
    const char* visible;
    // Left empty, the case checks the stripped text only. In size_nested the 14 at each end is the
    // size of a default CharStyle, and a closing tag goes back to the size open before it.
    std::vector<float> sizes;  // per visible character, when given
};

class RichTextScan : public testing::TestWithParam<ScanCase> {};

TEST_P(RichTextScan, TagsAreStrippedOrKeptAsText) {
    const ScanCase& c = GetParam();
    EXPECT_EQ(StripRichText(c.markup), c.visible);
    if (!c.sizes.empty()) {
        StyledText st = ScanRichText(c.markup, CharStyle{});
        ASSERT_EQ(st.styles.size(), c.sizes.size());
        for (std::size_t i = 0; i < c.sizes.size(); ++i) EXPECT_FLOAT_EQ(st.styles[i].size, c.sizes[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextScan,
    testing::Values(ScanCase{"plain", "abc", "abc", {}},
                    ScanCase{"bold_italic", "a<b>b<i>c</i></b>d", "abcd", {}},
                    ScanCase{"size_nested", "a<size=20>b<size=30>c</size>d</size>e", "abcde", {14, 20, 30, 20, 14}},
                    ScanCase{"case_blind", "<B>x</B><COLOR=red>y</color>", "xy", {}},
                    ScanCase{"unmatched_close_kept", "a</b>c", "a</b>c", {}},
                    ScanCase{"unknown_tag_kept", "<u>x</u>", "<u>x</u>", {}},
                    ScanCase{"bad_size_kept", "<size=abc>x", "<size=abc>x", {}},
                    ScanCase{"bad_colour_kept", "<color=#12345>x</color>", "<color=#12345>x</color>", {}},
                    ScanCase{"lone_bracket", "a < b > c", "a < b > c", {}},
                    ScanCase{"open_left_open", "<b>xy", "xy", {}},
                    ScanCase{"quad_dropped", "a<quad size=20 width=2>b", "ab", {}},
                    ScanCase{"utf8", "中<b>文</b>", "中文", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RichTextScan, ColoursAndQuads) {
    // Eight hex digits carry alpha in the last two, 80 being 128. Three digits are doubled, so 0F0
    // means 00FF00 with full alpha. The quad takes a place in chars, hence four entries and index
    // 3.
    StyledText st = ScanRichText("<color=#ff000080>a</color><color=#0F0>b</color>c<quad size=20 width=1.5 x=0.5>", {});
    ASSERT_EQ(st.chars.size(), 4u);
    EXPECT_EQ(st.styles[0].color, Rgba8(255, 0, 0, 128));
    EXPECT_EQ(st.styles[1].color, Rgba8(0, 255, 0, 255));
    EXPECT_FALSE(st.styles[2].hasColor);
    ASSERT_EQ(st.quads.size(), 1u);
    EXPECT_EQ(st.quads[0].charIndex, 3);
    EXPECT_FLOAT_EQ(st.quads[0].size, 20);
    EXPECT_FLOAT_EQ(st.quads[0].widthRatio, 1.5f);
    EXPECT_FLOAT_EQ(st.quads[0].uv.x, 0.5f);

    // The self-closing form carries the same attributes; a slash elsewhere is malformed.
    StyledText closed = ScanRichText("<quad material=1 size=0032 width=2.000 />", {});
    ASSERT_EQ(closed.quads.size(), 1u);
    EXPECT_FLOAT_EQ(closed.quads[0].size, 32);
    EXPECT_FLOAT_EQ(closed.quads[0].widthRatio, 2.0f);
    EXPECT_TRUE(ScanRichText("<quad / size=3>", {}).quads.empty());
}

// A zero width turns wrapping off, as no_width_no_wrap shows, so Box(0, 0) breaks lines at
// newlines only. From the upper-left corner x grows from 0 and y falls below 0.
TextSettings Box(float w, float h, Alignment a = Alignment::UpperLeft) {
    TextSettings s;
    s.fontSize = 10;
    s.extents = {w, h};
    s.pivot = {0, 1};  // the box's upper-left corner at the origin
    s.alignment = a;
    return s;
}

TEST(TextLayout, AdvancesAndVerticesOfVisibleCharacters) {
    TextLayout l = GenerateText("ab 中", Box(0, 0));
    // Narrow 5, space 5, wide 10; the space has no quad.
    ASSERT_EQ(l.vertices.size(), 12u);
    EXPECT_FLOAT_EQ(l.width, 25);
    EXPECT_FLOAT_EQ(l.height, 12.5f);
    EXPECT_FLOAT_EQ(l.chars[1].cursor.x, 5);
    EXPECT_FLOAT_EQ(l.chars[3].cursor.x, 15);
    // Baseline 2.5 above the line's bottom at -12.5: glyph from -12 to -2.
    EXPECT_EQ(l.vertices[0].position, Vector3(0, -12, 0));
    EXPECT_EQ(l.vertices[2].position, Vector3(5, -2, 0));
    // Vertices come four to a drawn glyph and the space has none, so the third glyph starts at
    // vertex 8 while its character index is 3.
    EXPECT_EQ(l.vertices[8].position, Vector3(15, -12, 0));
    EXPECT_EQ(l.vertices[10].position, Vector3(25, -2, 0));

    TextSettings bold = Box(0, 0);
    bold.bold = true;
    // Bold adds 1 to each advance at size 10: two characters of 6 instead of 5.
    EXPECT_FLOAT_EQ(GenerateText("ab", bold).width, 12);
    TextSettings italic = Box(0, 0);
    italic.italic = true;
    TextLayout li = GenerateText("a", italic);
    EXPECT_FLOAT_EQ(li.vertices[1].position.x, 2);  // the top leans by 0.2 x size
    EXPECT_FLOAT_EQ(li.vertices[0].position.x, 0);
}

struct WrapCase {
    const char* name;
    const char* text;
    float width;
    std::vector<int> lineStarts;
    std::vector<float> lineWidths;
};

class TextWrapping : public testing::TestWithParam<WrapCase> {};

TEST_P(TextWrapping, LinesBreakAtSpacesThenCharacters) {
    const WrapCase& c = GetParam();
    // In at_space, d would end at 25 and pass 20, so the line goes back to the space: the next one
    // starts at character 3, and the space is left out of the first width of 10. With no space to
    // go back to, abcdef breaks after four characters, 4 x 5 = 20.
    TextLayout l = GenerateText(c.text, Box(c.width, 100));
    ASSERT_EQ(l.lines.size(), c.lineStarts.size());
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        EXPECT_EQ(l.lines[i].startChar, c.lineStarts[i]) << i;
        EXPECT_FLOAT_EQ(l.lines[i].width, c.lineWidths[i]) << i;
        EXPECT_FLOAT_EQ(l.lines[i].top, -12.5f * i) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextWrapping,
    testing::Values(WrapCase{"fits", "ab cd", 30, {0}, {25}},
                    WrapCase{"at_space", "ab cd", 20, {0, 3}, {10, 10}},
                    WrapCase{"long_word", "abcdef", 20, {0, 4}, {20, 10}},
                    WrapCase{"newline", "ab\ncd", 100, {0, 3}, {10, 10}},
                    WrapCase{"wide_chars", "中文字", 25, {0, 2}, {20, 10}},
                    WrapCase{"no_width_no_wrap", "ab cd ef", 0, {0}, {40}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayout, AlignmentPlacesLinesInTheBox) {
    struct Case {
        Alignment a;
        float x, top;
    };
    // "ab" is 10 x 12.5 in a 100 x 50 box.
    const Case cases[] = {{Alignment::UpperLeft, 0, 0},           {Alignment::UpperRight, 90, 0},
                          {Alignment::MiddleCenter, 45, -18.75f}, {Alignment::LowerCenter, 45, -37.5f},
                          {Alignment::LowerRight, 90, -37.5f}};
    // The spare room is 90 wide and 37.5 high. Centring takes half of it, 45 and 18.75; right or
    // lower alignment takes all of it.
    for (const Case& c : cases) {
        TextLayout l = GenerateText("ab", Box(100, 50, c.a));
        EXPECT_FLOAT_EQ(l.chars[0].cursor.x, c.x) << static_cast<int>(c.a);
        EXPECT_FLOAT_EQ(l.lines[0].top, c.top) << static_cast<int>(c.a);
    }
}

TEST(TextLayout, RichTextSizesColoursAndQuadsLast) {
    TextLayout l = GenerateText("a<size=20>b</size><quad size=16 width=2><color=#00ff00>c</color>", Box(0, 0));
    // Three glyphs, then the quad's four vertices after them.
    ASSERT_EQ(l.vertices.size(), 16u);
    EXPECT_EQ(l.quadVertexStart, 12);
    EXPECT_FLOAT_EQ(l.chars[1].advance, 10);
    EXPECT_FLOAT_EQ(l.chars[2].advance, 32);
    EXPECT_FLOAT_EQ(l.chars[3].cursor.x, 5 + 10 + 32);
    EXPECT_FLOAT_EQ(l.lines[0].height, 25);  // the largest size on the line
    // Glyphs keep their text order, so c has vertices 8 to 11 although the quad stands before it
    // in the text.
    EXPECT_EQ(l.vertices[8].color, Rgba8(0, 255, 0, 255));
    EXPECT_FLOAT_EQ(l.vertices[12].position.x, 15);
    EXPECT_FLOAT_EQ(l.vertices[14].position.x, 47);
    EXPECT_FLOAT_EQ(l.vertices[14].position.y - l.vertices[12].position.y, 16);

    TextSettings plain = Box(0, 0);
    plain.richText = false;
    EXPECT_EQ(GenerateText("<b>x</b>", plain).vertices.size(), 8u * 4u);
}

TEST(TextLayout, BestFitAndVerticalClipping) {
    TextSettings s = Box(40, 30);
    s.bestFit = true;
    s.bestFitMin = 4;
    s.bestFitMax = 40;
    // Keeps the text on one line so that the width sets the limit; wrapped, it could fit at a
    // larger size.
    s.wrap = false;
    // Eight narrow characters fit 40 wide at size 10.
    EXPECT_FLOAT_EQ(GenerateText("abcdefgh", s).usedSize, 10);
    // At 12 the text needs 8 x 6 = 48, more than 40, and the minimum wins over the box.
    s.bestFitMin = 12;
    EXPECT_FLOAT_EQ(GenerateText("abcdefgh", s).usedSize, 12);  // nothing fits: the minimum

    TextSettings clip = Box(100, 30);
    clip.clipVertical = true;
    // Two lines take 25 of the 30 available and a third would need 37.5, so it is dropped whole.
    // Its character keeps an entry in chars, index 4 counting both newlines, with line -1 and no
    // vertices.
    TextLayout l = GenerateText("a\nb\nc", clip);
    EXPECT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.vertices.size(), 8u);
    EXPECT_EQ(l.chars[4].line, -1);
}

}  // namespace
}  // namespace engine::ui
