// The text mesh effects on hand-made meshes and on live texts, the underline, and degenerate
// meshes (empty, one vertex, NaN positions) that must never give a NaN out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/object/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/frame_driver.h"
#include "ui/text/text_mesh_effects.h"
#include "ui/text/under_line_text.h"

namespace {

using engine::Rgba8;
using engine::SceneObject;
using engine::ui::MeshBuilder;
using engine::ui::Vertex;

// `glyphs` unit quads side by side along x, starting at x0, in the quad form.
MeshBuilder Glyphs(int glyphs, float x0 = 0.0f, Rgba8 color = {255, 255, 255, 200}) {
    MeshBuilder mb;
    for (int g = 0; g < glyphs; ++g) {
        // Each quad is 8 wide and 10 high on a pitch of 10, so neighbours leave a gap of 2;
        // Glyphs(3, -15) has its left edges at -15, -5 and 5.
        const float x = x0 + static_cast<float>(g) * 10.0f;
        mb.AddQuad(engine::Rect{x, 0, 8, 10}, engine::Rect{0, 0, 1, 1}, color);
    }
    return mb;
}

// Every layer is a full copy of the glyph at six vertices, so the index tells the layer: 0 to 5
// are the shadow, 6 to 29 the four outlines, 30 to 35 the text. The text has to come last because
// later triangles are drawn over earlier ones.
TEST(TextMeshEffects, OutlineShadowStacksShadowFourOutlinesThenTheText) {
    SceneObject* go = engine::ui::CreateElement("t");
    auto* fx = go->AddComponent<vorne::OutlineShadow>();
    fx->set_shadowEffectColor({1, 0, 0, 1});
    fx->set_shadowEffectDistance({3, -3});
    fx->set_outlineEffectColor({0, 0, 1, 0.5f});
    fx->set_outlineEffectDistance({1, 2});
    MeshBuilder mb = Glyphs(1);
    const std::vector<Vertex> text = mb.ToTriangleList();
    fx->ModifyMesh(mb);
    ASSERT_EQ(mb.vertexCount(), 36);
    const auto& v = mb.mesh().vertices;
    EXPECT_EQ(v[0].position.x, text[0].position.x + 3);
    EXPECT_EQ(v[0].color, Rgba8(255, 0, 0, 200));  // graphic alpha applied: 255 * 200 / 255
    // The y sign flips on every pass and the x sign after two, giving (1, 2), (1, -2), (-1, 2) and
    // (-1, -2); the checks hold the effect to this order.
    const float dx[4] = {1, 1, -1, -1}, dy[4] = {2, -2, 2, -2};
    for (int pass = 0; pass < 4; ++pass) {
        const Vertex& o = v[static_cast<std::size_t>(6 + pass * 6)];
        EXPECT_EQ(o.position.x, text[0].position.x + dx[pass]) << pass;
        EXPECT_EQ(o.position.y, text[0].position.y + dy[pass]) << pass;
        // Half opacity becomes the byte 128, and the glyph's own alpha of 200 scales it to 100, so
        // a faded text has a faded outline.
        EXPECT_EQ(o.color, Rgba8(0, 0, 255, 128 * 200 / 255)) << pass;
    }
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v[static_cast<std::size_t>(30 + i)].position, text[static_cast<std::size_t>(i)].position);
}

// Each component is limited on its own to the range -600 to 600. NaN fails every ordered
// comparison, so a plain clamp can let it through; it has to become 0 instead.
TEST(TextMeshEffects, DistancesAreLimitedAndEqualValuesChangeNothing) {
    vorne_test::FrameDriver frames;
    SceneObject* go = engine::ui::CreateElement("t");
    auto* text = go->AddComponent<engine::ui::Text>();
    text->set_text("a");
    auto* fx = go->AddComponent<vorne::OutlineShadow>();
    fx->set_outlineEffectDistance({1000, -2});
    EXPECT_EQ(fx->outlineEffectDistance(), engine::Vector2(600, -2));
    // The frame rebuilds the text and clears its dirty flag. Without that start, the check after
    // the equal value could not tell an ignored set from one still waiting for a rebuild.
    frames.Step();
    ASSERT_FALSE(text->verticesDirty());
    fx->set_outlineEffectDistance({600, -2});
    EXPECT_FALSE(text->verticesDirty());
    fx->set_shadowEffectDistance({std::numeric_limits<float>::quiet_NaN(), -1e9f});
    EXPECT_EQ(fx->shadowEffectDistance(), engine::Vector2(0, -600));
    EXPECT_TRUE(text->verticesDirty());
}

// The angle picks an axis and an order, not a slanted blend: 0 runs along x from the start colour,
// 450 wraps to 90 and runs up y from the end colour, -30 runs up y from the start colour, and 200
// runs along x from the end colour.
TEST(TextMeshEffects, GradientChoosesItsDirectionByTheWrappedAngle) {
    SceneObject* go = engine::ui::CreateElement("t");
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    // The element has the size of the quad used below, so the corners lie at the two ends of the
    // gradient and red is exactly 200 or 0.
    rt->set_sizeDelta({100, 100});
    go->AddComponent<engine::ui::ColorRect>();
    auto* fx = go->AddComponent<vorne::Gradient>();
    fx->set_startColor({200, 0, 0, 255});
    fx->set_endColor({0, 0, 200, 255});
    struct Case {
        float angle;
        float stored;
        bool byX;
        bool endFirst;  // the low edge takes the end colour
    };
    for (const Case c : {Case{0, 0, true, false}, Case{450, 90, false, true}, Case{-30, -30, false, false},
                         Case{200, 200, true, true}}) {
        fx->set_angle(c.angle);
        MeshBuilder mb;
        mb.AddQuad(engine::Rect{-50, -50, 100, 100}, engine::Rect{0, 0, 1, 1}, {255, 255, 255, 255});
        fx->ModifyMesh(mb);
        EXPECT_FLOAT_EQ(fx->angle(), c.stored) << c.angle;
        // Triangle list vertex 0 is the lower-left corner, vertex 2 the upper-right.
        const Vertex& low = mb.mesh().vertices[0];
        const Vertex& high = mb.mesh().vertices[2];
        EXPECT_EQ(low.color.r, c.endFirst ? 0 : 200) << c.angle;
        EXPECT_EQ(high.color.r, c.endFirst ? 200 : 0) << c.angle;
        // The upper-left corner tells the axis: along x it is low, along y high.
        const Vertex& upperLeft = mb.mesh().vertices[1];
        EXPECT_EQ(upperLeft.color.r == low.color.r, c.byX) << c.angle;
    }
}

// With a spacing factor of 0 nothing spreads the glyphs any more: the centres at -11, -1 and 9 all
// move to x = 0, while each glyph keeps its height and stays upright.
TEST(TextMeshEffects, CircleWithoutSpacingBringsEveryGlyphToTheMiddle) {
    SceneObject* go = engine::ui::CreateElement("t");
    auto* fx = go->AddComponent<vorne::CircleText>();
    fx->spaceCoff = 0.0f;
    MeshBuilder mb = Glyphs(3, -15);
    const std::vector<Vertex> before = mb.mesh().vertices;
    fx->ModifyMesh(mb);
    for (int q = 0; q < 3; ++q) {
        const auto& v = mb.mesh().vertices;
        const float cx = (v[static_cast<std::size_t>(q * 4)].position.x + v[static_cast<std::size_t>(q * 4 + 2)].position.x) / 2;
        const float cy = (v[static_cast<std::size_t>(q * 4)].position.y + v[static_cast<std::size_t>(q * 4 + 2)].position.y) / 2;
        const float by = (before[static_cast<std::size_t>(q * 4)].position.y + before[static_cast<std::size_t>(q * 4 + 2)].position.y) / 2;
        EXPECT_NEAR(cx, 0.0f, 1e-4f) << q;
        EXPECT_NEAR(cy, by, 1e-4f) << q;
        EXPECT_NEAR(v[static_cast<std::size_t>(q * 4 + 2)].position.x - v[static_cast<std::size_t>(q * 4)].position.x, 8.0f, 1e-4f) << "not turned";
    }
}

TEST(TextMeshEffects, BoldStacksCopiesInTheTextColourAndKeepsAlphaInAByte) {
    SceneObject* go = engine::ui::CreateElement("t");
    auto* text = go->AddComponent<engine::ui::Text>();
    text->set_color({0, 1, 0, 1});
    auto* fx = go->AddComponent<vorne::TextBold>();
    fx->Alpha = 0.5f;
    fx->Strength = 0;
    MeshBuilder plain = Glyphs(1);
    const std::vector<Vertex> original = plain.ToTriangleList();
    fx->ModifyMesh(plain);
    EXPECT_EQ(plain.mesh().vertices.size(), 6u);

    // Strength counts the passes, and each one puts a faded copy of everything so far ahead of it
    // in the list: 6, 12, then 24 vertices. By blocks of six the alphas end as 50, 100, 100 and
    // 200, the untouched glyph last.
    fx->Strength = 2;
    MeshBuilder mb = Glyphs(1);
    fx->ModifyMesh(mb);
    ASSERT_EQ(mb.vertexCount(), 24);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(mb.mesh().vertices[static_cast<std::size_t>(i)].color.g, 255) << i;
    // Pass one gives its copies 0.5 x 200; pass two copies those again: 0.5 x 100.
    EXPECT_EQ(mb.mesh().vertices[0].color.a, 50);
    EXPECT_EQ(mb.mesh().vertices[6].color.a, 100);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(mb.mesh().vertices[static_cast<std::size_t>(18 + i)].color, original[static_cast<std::size_t>(i)].color);

    fx->Alpha = 2.0f;  // 2 x 200 does not wrap to 144
    fx->Strength = 1;
    MeshBuilder bright = Glyphs(1);
    fx->ModifyMesh(bright);
    EXPECT_EQ(bright.mesh().vertices[0].color.a, 255);

    fx->Strength = 1000;  // capped
    MeshBuilder capped = Glyphs(1);
    fx->ModifyMesh(capped);
    // The vertices double with each pass, so without the cap a Strength of 1000 would ask for more
    // memory than any machine has.
    EXPECT_EQ(capped.vertexCount(), 6 << vorne::TextBold::kMaxStrength);
}

// A glyph moves by its index times the spacing: the second goes from 10 to 15, the third from 20
// to 30. The first has index 0, so a lone glyph stays put.
TEST(TextMeshEffects, SpacingMovesEachLaterGlyphFurther) {
    SceneObject* go = engine::ui::CreateElement("t");
    auto* fx = go->AddComponent<vorne::TextSpacing>();
    fx->_textSpacing = 5.0f;
    MeshBuilder mb = Glyphs(3);
    fx->ModifyMesh(mb);
    EXPECT_FLOAT_EQ(mb.mesh().vertices[0].position.x, 0.0f);
    EXPECT_FLOAT_EQ(mb.mesh().vertices[4].position.x, 15.0f);
    EXPECT_FLOAT_EQ(mb.mesh().vertices[8].position.x, 30.0f);
    MeshBuilder one = Glyphs(1);
    fx->ModifyMesh(one);
    EXPECT_FLOAT_EQ(one.mesh().vertices[0].position.x, 0.0f);
}

TEST(TextMeshEffects, DegenerateMeshesNeverComeOutNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SceneObject* go = engine::ui::CreateElement("t");
    go->AddComponent<engine::ui::ColorRect>();
    std::vector<engine::ui::MeshEffect*> effects = {
        go->AddComponent<vorne::OutlineShadow>(), go->AddComponent<vorne::Gradient>(), go->AddComponent<vorne::CircleText>(),
        go->AddComponent<vorne::TextSpacing>()};
    auto* bold = go->AddComponent<vorne::TextBold>();
    bold->Strength = 2;
    // Alpha scales a byte, and converting NaN to an integer is undefined in C++, so the effect has
    // to deal with it before the conversion.
    bold->Alpha = nan;
    effects.push_back(bold);
    static_cast<engine::RectTransform*>(go->transform())->set_sizeDelta({0, 0});  // the gradient divides by it
    for (auto* fx : effects) {
        MeshBuilder empty;
        fx->ModifyMesh(empty);
        EXPECT_EQ(empty.vertexCount(), 0);
        MeshBuilder single;
        single.AddVertex({1, 2, 0}, {255, 255, 255, 255}, {0, 0});
        fx->ModifyMesh(single);
        // Vertex 5 is in the second glyph and vertex 9 in the third. A width or centre taken over
        // the whole line would carry these values into the first glyph too, so all the vertices
        // are checked.
        MeshBuilder bad = Glyphs(3);
        bad.vertices()[5].position.x = nan;
        bad.vertices()[9].position.y = std::numeric_limits<float>::infinity();
        fx->ModifyMesh(bad);
        for (const Vertex& v : bad.mesh().vertices)
            EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << typeid(*fx).name();
        for (const Vertex& v : single.mesh().vertices) EXPECT_TRUE(std::isfinite(v.position.x));
    }
}

TEST(UnderLine, FillsTheTextsWidthWithMarks) {
    vorne_test::FrameDriver frames;
    SceneObject* go = engine::ui::CreateElement("label");
    auto* text = go->AddComponent<engine::ui::Text>();
    text->set_text("____");
    auto* under = go->AddComponent<vorne::UnderLineText>();
    SceneObject* copy = under->CreateLink(text);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Underline");
    EXPECT_EQ(copy->transform()->parent(), go->transform());
    EXPECT_EQ(copy->GetComponent<engine::ui::Text>()->text(), "____");
    EXPECT_FALSE(copy->GetComponent<engine::ui::Text>()->raycastTarget());
    // The copy carries an UnderLineText of its own, and its automatic linking has to be off so
    // that it does not start another underline.
    EXPECT_FALSE(copy->GetComponent<vorne::UnderLineText>()->autoLink);
    auto* rt = static_cast<engine::RectTransform*>(copy->transform());
    EXPECT_EQ(rt->anchorMax(), engine::Vector2(1, 1));
    // With a sizeDelta of zero the rectangle is just the area between its anchors, so the copy
    // follows the label's size.
    EXPECT_EQ(rt->sizeDelta(), engine::Vector2(0, 0));
    EXPECT_EQ(under->CreateLink(nullptr), nullptr);
}

}  // namespace
