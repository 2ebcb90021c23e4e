/*
 * Feeds short markup strings to ScanRichText and checks what the sprite and link tags turn into.
 * With both extra flags on, a well-formed sprite tag becomes one placeholder character plus a
 * quad, and a link tag becomes a span over the characters it encloses. Malformed tags must survive
 * as literal text, and with the flags off both tags are text as well. The cases are tables of
 * parameters, so a new case is a new row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/rich_text.h"

namespace engine::ui {
namespace {

// The two trailing flags turn on the tags that a call with defaults leaves as text.
StyledText ScanWithSprites(const char* markup) { return ScanRichText(markup, CharStyle{}, true, true); }

struct SpriteCase {
    const char* name;
    const char* markup;
    // Filled from unquoted digits; a quoted number such as "7" counts as a name and leaves -1
    // here.
    int index;         // expected spriteIndex (-1: by name)
    const char* sprite;  // expected name when by name
};

class SpriteTags : public testing::TestWithParam<SpriteCase> {};

TEST_P(SpriteTags, TakeOnePlaceholderAndKeepTheirName) {
    const SpriteCase& c = GetParam();
    StyledText st = ScanWithSprites(c.markup);
    ASSERT_EQ(st.chars.size(), 3u) << "a, the sprite, b";
    // Asserted, because quads[0] is read next and an expectation would carry on into an empty
    // vector.
    ASSERT_EQ(st.quads.size(), 1u);
    const InlineQuad& q = st.quads[0];
    EXPECT_TRUE(q.sprite);
    // The index counts scanned characters: a is 0, so the sprite's placeholder is 1.
    EXPECT_EQ(q.charIndex, 1);
    EXPECT_EQ(st.chars[1], kQuadPlaceholder);
    EXPECT_EQ(q.spriteIndex, c.index);
    EXPECT_EQ(q.spriteName, c.sprite);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteTags,
    testing::Values(SpriteCase{"by_index", "a<sprite=3>b", 3, ""}, SpriteCase{"index_zero", "a<sprite=0>b", 0, ""},
                    SpriteCase{"quoted_name", "a<sprite=\"Coin\">b", -1, "Coin"},
                    SpriteCase{"single_quoted", "a<sprite='coin'>b", -1, "coin"},
                    SpriteCase{"bare_name", "a<sprite=gem_2>b", -1, "gem_2"},
                    SpriteCase{"name_attribute", "a<sprite name=\"Star\">b", -1, "Star"},
                    SpriteCase{"bare_name_attribute", "a<sprite name=star>b", -1, "star"},
                    SpriteCase{"tag_case_blind", "a<SPRITE=7>b", 7, ""},
                    SpriteCase{"quoted_digits_are_a_name", "a<sprite=\"7\">b", -1, "7"},
                    SpriteCase{"utf8_name", "a<sprite=\"金币\">b", -1, "金币"}),
    [](const auto& info) { return std::string(info.param.name); });

class MalformedSpriteTags : public testing::TestWithParam<const char*> {};

TEST_P(MalformedSpriteTags, AreKeptAsText) {
    StyledText st = ScanWithSprites(GetParam());
    EXPECT_TRUE(st.quads.empty());
    // Stripping removes recognised tags, so getting the input back unchanged shows that the tag
    // was not taken for one.
    EXPECT_EQ(StripRichText(GetParam()), GetParam());
}

// 99999999999 is beyond a 32-bit int and 12ab starts like an index, and neither falls back to
// being a bare name. The sprites row guards against matching the tag by its prefix.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedSpriteTags,
                         testing::Values("<sprite>", "<sprite=>", "<sprite=\"x>", "<sprite=\"\">", "<sprite=99999999999>",
                                         "<sprite=12ab>", "<sprite name=>", "<sprite size=3>", "<sprites=1>",
                                         "<sprite=\"a\" b>"));

// The parameterised cases register as Cases/SpriteTags, so this plain test can share the suite
// name.
TEST(SpriteTags, AreTextForTheToolkitText) {
    StyledText st = ScanRichText("a<sprite=1>b<link=x>c</link>", CharStyle{});
    EXPECT_TRUE(st.quads.empty());
    EXPECT_TRUE(st.links.empty());
    // The brackets count too: the whole markup comes back as 28 characters.
    EXPECT_EQ(st.chars.size(), std::string("a<sprite=1>b<link=x>c</link>").size());
}

// Positions are in scanned characters, not markup bytes. In the quoted case "go " takes 0 to 2, so
// "here" starts at 3 with length 4.
struct LinkSpan {
    std::string id;
    int first, length;
};

struct LinkCase {
    const char* name;
    const char* markup;
    std::size_t chars;
    std::vector<LinkSpan> links;
};

class LinkTags : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkTags, MarkTheirCharacters) {
    const LinkCase& c = GetParam();
    StyledText st = ScanWithSprites(c.markup);
    EXPECT_EQ(st.chars.size(), c.chars);
    // The loop indexes both lists by the same counter, so differing sizes must stop the test here.
    ASSERT_EQ(st.links.size(), c.links.size());
    for (std::size_t i = 0; i < c.links.size(); ++i) {
        EXPECT_EQ(st.links[i].id, c.links[i].id) << i;
        EXPECT_EQ(st.links[i].firstChar, c.links[i].first) << i;
        EXPECT_EQ(st.links[i].length, c.links[i].length) << i;
    }
}

// Links do not nest: in <link=a>x<link=b>y</link>z the second tag closes a after one character,
// the closing tag ends b, and z belongs to no link. A stray </link> adds its seven characters to
// the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkTags,
    testing::Values(LinkCase{"quoted", "go <link=\"Shop\">here</link>!", 8, {{"Shop", 3, 4}}},
                    LinkCase{"bare", "<link=id7>ab</link>c", 3, {{"id7", 0, 2}}},
                    LinkCase{"single_quoted", "<link='x y'>ab</link>", 2, {{"x y", 0, 2}}},
                    LinkCase{"left_open_runs_to_the_end", "a<link=\"k\">bcd", 4, {{"k", 1, 3}}},
                    LinkCase{"inner_link_ends_the_outer", "<link=a>x<link=b>y</link>z", 3, {{"a", 0, 1}, {"b", 1, 1}}},
                    LinkCase{"two_links", "<link=a>x</link> <link=b>yz</link>", 4, {{"a", 0, 1}, {"b", 2, 2}}},
                    LinkCase{"sprite_inside_counts", "<link=a>x<sprite=0>y</link>", 3, {{"a", 0, 3}}},
                    LinkCase{"styles_inside", "<link=a><b>x</b><color=red>y</color></link>", 2, {{"a", 0, 2}}},
                    LinkCase{"empty_link", "<link=a></link>b", 1, {{"a", 0, 0}}},
                    LinkCase{"close_without_open_is_text", "a</link>", 8, {}},
                    LinkCase{"link_without_value_is_text", "<link>a", 7, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinkTags, OtherTagsBehaveAsBefore) {
    // The same markup without sprites and links scans the same with or without the extra tags.
    for (const char* m : {"a<b>b<i>c</i></b>d", "<size=20>x</size><color=#0f0>y</color>", "a<quad size=20 width=2>b", "a < b"}) {
        StyledText plain = ScanRichText(m, CharStyle{}), extra = ScanRichText(m, CharStyle{}, true, true);
        EXPECT_EQ(plain.chars, extra.chars) << m;
        // Styles are compared pairwise below, so the counts have to agree first.
        ASSERT_EQ(plain.styles.size(), extra.styles.size()) << m;
        for (std::size_t i = 0; i < plain.styles.size(); ++i) EXPECT_FLOAT_EQ(plain.styles[i].size, extra.styles[i].size);
        EXPECT_EQ(plain.quads.size(), extra.quads.size()) << m;
    }
}

}  // namespace
}  // namespace engine::ui
