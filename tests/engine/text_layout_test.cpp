/*
 * Checks rich text layout from markup down to pixels: characters, inline sprites, links, bounds,
 * meshes and copies. The fixture sets a small screen, an overlay canvas and a frame driver. Tests
 * make a text, read its layout directly, and step a frame where they need the mesh; pixels need a
 * frame and then a read of the screen. Round numbers at font size 20 (10 per narrow glyph, 25 per
 * line, 20 per sprite height) let the expected positions be worked out by hand. The last tests
 * feed broken markup and odd sprite sizes and require finite results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/asset_store.h"
#include "engine/assets/texture2d.h"
#include "engine/device/screen.h"
#include "engine/math/quaternion.h"
#include "engine/object/scene.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/frame_draw.h"
#include "engine/render/glyph_atlas.h"
#include "engine/text/qtx_sprite_asset.h"
#include "engine/text/qtx_ui_text.h"
#include "engine/text/qtx_world_text.h"
#include "engine/tween/glyph_animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rebuild.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/frame_driver.h"

namespace engine::text {
namespace {

// Screen size in pixels; the pixel loops below run over exactly this area.
constexpr int kW = 96, kH = 64;

// An overlay canvas (one unit a pixel) with a text element whose rectangle starts at (x, y) and
// whose pivot is its lower-left corner; fontSize 20: narrow glyphs 10 wide, lines 25 high.
class QtxTextTest : public testing::Test {
protected:
    void SetUp() override {
        // The size is set before the canvas exists, so the canvas never sees another one.
        Screen::SetSize(kW, kH);
        FrameDraw::Reset();
        canvas = ui::CreateElement("Canvas")->AddComponent<ui::Canvas>();
    }
    void TearDown() override {
        // The driver goes first, while the screen and drawing state it works with are still as the
        // test left them.
        frames.reset();
        Screen::Reset();
        FrameDraw::Reset();
    }

    QtxUIText* MakeText(const std::string& s, float x = 0, float y = 0, float w = 200, float h = 50) {
        SceneObject* go = ui::CreateElement("Text", canvas->transform());
        // The cast is unchecked: it relies on CreateElement giving the object a RectTransform.
        auto* rt = static_cast<RectTransform*>(go->transform());
        // Both anchors sit on the parent's lower-left corner, so the size delta below is the full
        // size and the position counts from that corner.
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot({0, 0});
        rt->set_anchoredPosition({x, y});
        rt->set_sizeDelta({w, h});
        auto* t = go->AddComponent<QtxUIText>();
        t->set_fontSize(20);
        t->set_text(s);
        return t;
    }
    // Sprite sheet: "coin" 16 x 16 at (0, 0) and "bar" 32 x 16 at (16, 0) of a 48 x 16 texture.
    QtxSpriteAsset* Sheet() {
        auto* tex = new Texture2D(48, 16);
        // The fixture keeps a single texture: a second call in the same test would free the one
        // that the first sheet still points to.
        owned.reset(tex);
        // The left third is red and the rest blue, matching the two sprite rectangles, so a pixel
        // on screen tells which sprite was drawn.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 48; ++x) tex->SetPixel(x, y, x < 16 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1});
        tex->Apply();
        QtxSpriteAsset* a = QtxSpriteAsset::Create("sheet", tex);
        a->AddSprite("coin", {0, 0, 16, 16});
        a->AddSprite("bar", {16, 0, 32, 16});
        return a;
    }
    // Corner 0 is the lower left, 1 the upper left and 2 the upper right, so this holds for the
    // unrotated boxes of the layout.
    static float Width(const QtxCharInfo& c) { return c.corners[2].x - c.corners[0].x; }
    static Vector3 Centre(const QtxCharInfo& c) {
        return (c.corners[0] + c.corners[1] + c.corners[2] + c.corners[3]) * 0.25f;
    }

    std::unique_ptr<vorne_test::FrameDriver> frames = std::make_unique<vorne_test::FrameDriver>();
    std::unique_ptr<Texture2D> owned;
    ui::Canvas* canvas = nullptr;
};

// Layout data can be read straight after set_text, while the mesh is read only after a frame.
TEST_F(QtxTextTest, PlainTextHasOneEntryPerCharacter) {
    QtxUIText* t = MakeText("ab c");
    const auto& info = t->textInfo();
    // The space counts as a character and takes its 10 units, although it has no quad.
    ASSERT_EQ(t->characterCount(), 4);
    EXPECT_TRUE(info[0].visible);
    EXPECT_FALSE(info[2].visible);  // the space
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(info[static_cast<std::size_t>(i)].index, i);
        EXPECT_FLOAT_EQ(info[static_cast<std::size_t>(i)].corners[0].x, 10.0f * i);
        EXPECT_FLOAT_EQ(Width(info[static_cast<std::size_t>(i)]), 10);
        EXPECT_EQ(info[static_cast<std::size_t>(i)].lineNumber, 0);
    }
    frames->Step();
    EXPECT_EQ(t->mesh().vertices.size(), 12u);  // three glyphs, the space draws nothing

    // Without rich text the tags are characters.
    t->set_text("<sprite=0><link=a>b</link>");
    EXPECT_EQ(t->characterCount(), 2);  // the sprite and b
    EXPECT_EQ(t->linkCount(), 1);
    t->set_richText(false);
    // 10 for the sprite tag, 8 for the opening link, 1 for b and 7 for the closing link.
    EXPECT_EQ(t->characterCount(), 26);
    EXPECT_EQ(t->linkCount(), 0);
}

// Sprites can be picked by index or by name. Each tag takes one slot: a, bar, b, coin, c, the
// missing one and d make seven.
TEST_F(QtxTextTest, InlineSpritesTakeOneCharacterAndTheirOwnWidth) {
    QtxUIText* t = MakeText("a<sprite=1>b<sprite name=\"coin\">c<sprite=9>d");
    t->set_spriteAsset(Sheet());
    const auto& info = t->textInfo();
    ASSERT_EQ(t->characterCount(), 7);
    EXPECT_TRUE(info[1].isSprite);
    EXPECT_TRUE(info[1].visible);
    EXPECT_EQ(info[1].spriteIndex, 1);
    EXPECT_FLOAT_EQ(Width(info[1]), 40);  // "bar" is twice as wide as high: 2 x 20
    EXPECT_FLOAT_EQ(info[2].corners[0].x, 10 + 40);
    EXPECT_EQ(info[3].spriteIndex, 0);
    // A sprite is as high as the font size and keeps its proportions: 16 x 16 becomes 20 x 20.
    EXPECT_FLOAT_EQ(Width(info[3]), 20);
    // An index the asset does not have keeps its slot but takes no room and draws nothing.
    EXPECT_TRUE(info[5].isSprite);
    EXPECT_FALSE(info[5].visible);
    EXPECT_FLOAT_EQ(info[6].corners[0].x, info[4].corners[2].x);
    frames->Step();
    EXPECT_EQ(t->mesh().vertices.size(), 6u * 4u);  // a b c d and two sprites
}

TEST_F(QtxTextTest, SpritesComeFromTheDefaultWhenTheTextHasNoAsset) {
    QtxSpriteAsset* d = QtxSpriteAsset::GlobalDefault();
    // The sprite is found by name through the default's fallback list. The default is only
    // consulted, not assigned, so the text's own asset stays null.
    d->fallbacks().push_back(Sheet());
    QtxUIText* t = MakeText("<sprite=\"bar\">");
    EXPECT_EQ(t->spriteAsset(), nullptr);
    EXPECT_TRUE(t->textInfo()[0].visible);
    EXPECT_FLOAT_EQ(Width(t->textInfo()[0]), 40);
}

TEST_F(QtxTextTest, SpritesDrawTheirPixelsBesideTheGlyphs) {
    QtxUIText* t = MakeText("<sprite=0>A<sprite=1>", 0, 0, 96, 40);
    t->set_spriteAsset(Sheet());
    t->set_color({0, 1, 0, 1});
    frames->Step();
    FrameDraw::ReadScreen();
    // Baseline at 0.25 x 20 = 5 above the bottom of the 25-high line at the top of the rectangle;
    // sprites stand from 4 below it to 16 above it.
    int line = 40 - 25 + 5;
    // Pure red under a green text colour also shows that the sprite is not tinted: multiplied by
    // green it would be black.
    EXPECT_EQ(FrameDraw::ScreenPixel(10, line + 4), (Rgba8{255, 0, 0, 255}));   // the coin
    EXPECT_EQ(FrameDraw::ScreenPixel(50, line + 4), (Rgba8{0, 0, 255, 255}));   // the bar
    int green = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 20; x < 30; ++x) green += FrameDraw::ScreenPixel(x, y) == Rgba8{0, 255, 0, 255};
    EXPECT_GT(green, 10);  // the A between them, in the text colour
}

TEST_F(QtxTextTest, CjkCharactersDrawAFallbackGlyphAndNeverALetter) {
    const char32_t han = U'中';  // 0x4E2D: modulo 256 it would be '-'
    int cell = GlyphAtlas::CellOf(han);
    // Cells below 256 belong to the character codes themselves, as 'A' shows; fallback cells start
    // after them.
    EXPECT_GE(cell, 256);
    EXPECT_EQ(GlyphAtlas::CellOf(U'A'), 'A');
    // Compares the drawn shapes of two cells, point by point, since different cell numbers could
    // still look alike.
    auto same = [](int a, int b) {
        for (int y = 0; y < GlyphAtlas::kCellHeight; ++y)
            for (int x = 0; x < GlyphAtlas::kCellWidth; ++x)
                if (GlyphAtlas::CoversCell(a, x, y) != GlyphAtlas::CoversCell(b, x, y)) return false;
        return true;
    };
    for (int c = 0; c < 256; ++c) EXPECT_FALSE(same(cell, c)) << c;
    // Each pair of fallback cells is compared once, so no two of them may share a shape.
    for (int f = 256; f < GlyphAtlas::kFullCells; ++f)
        for (int g = f + 1; g < GlyphAtlas::kFullCells; ++g) ASSERT_FALSE(same(f, g)) << f << " " << g;
    EXPECT_EQ(GlyphAtlas::CellOf(han), cell);  // deterministic

    // Drawn: 20 x 20 pixels for a 6 x 12 cell... a wide glyph spans its advance (20) and the cell
    // height (20): the lit pixels follow the fallback cell, not the '-' cell.
    QtxUIText* t = MakeText("中", 0, 0, 40, 25);
    frames->Step();
    FrameDraw::ReadScreen();
    const QtxCharInfo& ci = t->textInfo()[0];
    // The character's box as the layout gives it; the pixels are measured against it.
    float x0 = ci.corners[0].x, y0 = ci.corners[0].y, w = Width(ci), h = ci.corners[1].y - ci.corners[0].y;
    int agree = 0, total = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Pixels are sampled at their centres, which decides cleanly on which side of the box
            // edge each one falls.
            float px = x + 0.5f, py = y + 0.5f;
            if (px < x0 || px >= x0 + w || py < y0 || py >= y0 + h) continue;
            // Scales the place inside the box to a cell column: with a width of 20 and 6 columns,
            // a centre at 10.5 gives 3.15, so column 3. Rows work the same way, counted up from
            // the bottom.
            int tx = static_cast<int>((px - x0) / w * GlyphAtlas::kCellWidth);
            int ty = static_cast<int>((py - y0) / h * GlyphAtlas::kCellHeight);
            bool lit = FrameDraw::ScreenPixel(x, y).a > 0 && FrameDraw::ScreenPixel(x, y).r > 128;
            // Counts agreement both ways, lit where the cell is covered and dark where it is not,
            // so a solid block would fail.
            agree += lit == GlyphAtlas::CoversCell(cell, tx, ty);
            ++total;
        }
    // Without this, a box lying off the screen would compare 0 with 0 and pass.
    ASSERT_GT(total, 0);
    EXPECT_EQ(agree, total);

    // The toolkit's text points at the same fallback cell of the same atlas.
    auto* plain = ui::CreateElement("Plain", canvas->transform())->AddComponent<ui::Text>();
    plain->set_text("中A");
    frames->Step();
    ASSERT_EQ(plain->mesh().vertices.size(), 8u);
    Rect uv = GlyphAtlas::CellUv(cell), a = GlyphAtlas::CellUv('A');
    // Four vertices per glyph in the order of the corners: vertex 0 is the lower left of the first
    // glyph, 2 its upper right, and 4 starts the A.
    EXPECT_EQ(plain->mesh().vertices[0].uv0, (Vector2{uv.x, uv.y}));
    EXPECT_EQ(plain->mesh().vertices[2].uv0, (Vector2{uv.x + uv.width, uv.y + uv.height}));
    EXPECT_EQ(plain->mesh().vertices[4].uv0, (Vector2{a.x, a.y}));
}

// Tags take no character slots: "see " fills 0 to 3, "shop" 4 to 7, " or " 8 to 11 and "bag" 12 to
// 14. Ids work with and without quotes.
TEST_F(QtxTextTest, LinksAreFoundUnderTheirCharacters) {
    QtxUIText* t = MakeText("see <link=\"shop\">shop</link> or <link=bag>bag</link>", 4, 6, 300, 40);
    ASSERT_EQ(t->linkCount(), 2);
    const QtxLinkInfo* shop = t->LinkAt(0);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->id, "shop");
    EXPECT_EQ(shop->firstCharacterIndex, 4);
    EXPECT_EQ(shop->length, 4);
    EXPECT_EQ(shop->text, "shop");
    EXPECT_EQ(t->LinkAt(1)->firstCharacterIndex, 12);
    EXPECT_EQ(t->LinkAt(2), nullptr);
    EXPECT_EQ(t->textInfo()[5].linkIndex, 0);
    EXPECT_EQ(t->textInfo()[9].linkIndex, -1);

    // On an overlay canvas one unit is one pixel, so the world position of a character's middle is
    // already its screen position, and no camera is passed.
    auto screenOf = [&](int ch) {
        Vector3 c = t->transform()->PointToWorld(Centre(t->textInfo()[static_cast<std::size_t>(ch)]));
        return Vector2{c.x, c.y};
    };
    EXPECT_EQ(t->FindLinkAt(screenOf(4), nullptr), 0);
    EXPECT_EQ(t->FindLinkAt(screenOf(7), nullptr), 0);
    EXPECT_EQ(t->FindLinkAt(screenOf(13), nullptr), 1);
    EXPECT_EQ(t->FindLinkAt(screenOf(1), nullptr), -1);   // "see"
    EXPECT_EQ(t->FindLinkAt(screenOf(9), nullptr), -1);   // "or"
    EXPECT_EQ(t->FindLinkAt({1000, 1000}, nullptr), -1);
    // A position that is not a number must count as a miss.
    EXPECT_EQ(t->FindLinkAt({NAN, 3}, nullptr), -1);
}

TEST_F(QtxTextTest, WorldTextLinksAreHitThroughACamera) {
    SceneObject* cam = SceneObject::Create("Cam");
    cam->transform()->set_position({0, 0, -10});
    auto* camera = cam->AddComponent<Camera>();
    SceneObject* go = SceneObject::Create("Label");
    go->transform()->set_position({1, 0.5f, 2});
    go->transform()->set_euler({0, 20, 0});
    auto* t = go->AddComponent<QtxWorldText>();
    t->set_fontSize(1);
    t->set_text("<link=a>ab</link> cd");
    // Index 1 is b, inside the link, and index 3 is c, after it. Their middles are projected to
    // the screen, and FindLinkAt has to get back to the same character on a label that is turned
    // and moved.
    Vector3 a = camera->WorldToScreen(go->transform()->PointToWorld(Centre(t->textInfo()[1])));
    Vector3 c = camera->WorldToScreen(go->transform()->PointToWorld(Centre(t->textInfo()[3])));
    EXPECT_EQ(t->FindLinkAt({a.x, a.y}, camera), 0);
    EXPECT_EQ(t->FindLinkAt({c.x, c.y}, camera), -1);
}

TEST_F(QtxTextTest, WorldBoundsFollowARotatedAndScaledParent) {
    SceneObject* parent = SceneObject::Create("Parent");
    parent->transform()->set_position({10, 0, 5});
    parent->transform()->set_euler({0, 0, 90});
    parent->transform()->set_localScale({2, 2, 2});
    SceneObject* go = SceneObject::Create("Label");
    go->transform()->SetParent(parent->transform(), false);
    auto* t = go->AddComponent<QtxWorldText>();
    t->set_fontSize(1);
    t->set_text("ab");  // unwrapped around the origin: x -0.5 .. 0.5, y from -0.2 .. 0.8 about the baseline
    Bounds local = t->LocalBounds();
    EXPECT_FLOAT_EQ(local.size().x, 1.0f);
    EXPECT_FLOAT_EQ(local.size().y, 1.0f);
    Bounds world = t->WorldBounds();
    // Turned a quarter about Z and doubled: local x runs along world y, local y along world -x.
    EXPECT_NEAR(world.size().x, 2 * local.size().y, 1e-4);
    EXPECT_NEAR(world.size().y, 2 * local.size().x, 1e-4);
    // The local centre is about (0, 0.3), so the turn and the doubling move it 0.6 towards -x, to
    // about 9.4, while y stays at 0.
    EXPECT_NEAR(world.center.x, 10 - 2 * local.center.y, 1e-4);
    EXPECT_NEAR(world.center.y, 2 * local.center.x, 1e-4);
    EXPECT_NEAR(world.center.z, 5, 1e-4);
    // An empty text has no size, at the object's origin.
    t->set_text("");
    EXPECT_NEAR(t->WorldBounds().size().x, 0, 1e-6);
    EXPECT_NEAR(t->WorldBounds().center.x, 10, 1e-4);
}

TEST_F(QtxTextTest, GlyphScaleChangesOnlyThatCharactersVertices) {
    QtxUIText* t = MakeText("abc");
    frames->Step();
    // A copy, not a reference, so the old positions survive the rebuild of the mesh.
    std::vector<ui::Vertex> before = t->mesh().vertices;
    ASSERT_EQ(before.size(), 12u);
    tween::GlyphAnimator anim(t, t);
    ASSERT_TRUE(anim.ScaleGlyph(1, 0.5f, 0.1f).alive());
    // Enough frames for the 0.1 s tween to finish, so the final scale can be compared exactly.
    frames->Steps(10);
    EXPECT_FLOAT_EQ(t->glyphScale(1), 0.5f);
    const auto& after = t->mesh().vertices;
    ASSERT_EQ(after.size(), 12u);
    for (std::size_t v = 0; v < 12; ++v) {
        // Vertices 4 to 7 belong to character 1; the quads on both sides must not move at all.
        if (v / 4 == 1) continue;
        EXPECT_EQ(after[v].position, before[v].position) << v;
    }
    // The middle of two opposite corners. Scaling works about this point, so each corner ends half
    // as far from it as before.
    Vector3 centre = (before[4].position + before[6].position) * 0.5f;
    for (std::size_t v = 4; v < 8; ++v) {
        Vector3 expected = centre + (before[v].position - centre) * 0.5f;
        EXPECT_NEAR(after[v].position.x, expected.x, 1e-4) << v;
        EXPECT_NEAR(after[v].position.y, expected.y, 1e-4) << v;
        EXPECT_EQ(after[v].uv0, before[v].uv0);
    }
    // The character's own box in the layout is unchanged; a new text starts at scale 1 again.
    t->set_text("abd");
    EXPECT_FLOAT_EQ(t->glyphScale(1), 1.0f);
    // "abd" has the indices 0 to 2, so index 3 yields a tween that never lives.
    EXPECT_EQ(anim.ScaleGlyph(3, 2, 0.1f).alive(), false);  // out of range
}

TEST_F(QtxTextTest, PreferredSizeFeedsTheLayout) {
    QtxUIText* t = MakeText("abcd<sprite=\"coin\">", 0, 0, 30, 10);
    t->set_spriteAsset(Sheet());
    // The width is gathered before the height, as the number of lines depends on the width.
    t->GatherHorizontal();
    // The preferred width is that of one unbroken line, 60, even though the rectangle is only 30
    // wide.
    EXPECT_FLOAT_EQ(t->preferredWidth(), 4 * 10 + 20);
    t->GatherVertical();
    EXPECT_FLOAT_EQ(t->preferredHeight(), 2 * 25);  // wrapped at 30: "abc" and "d" with the coin
    auto* rt = static_cast<RectTransform*>(t->transform());
    EXPECT_FLOAT_EQ(ui::LayoutSize(rt, Axis::Horizontal, ui::Measure::Preferred), 60);
}

// Text, settings and the sprite asset come along with a copy. The asset is shared by pointer, not
// duplicated, and the links and sprites are laid out afresh from the copied text.
TEST_F(QtxTextTest, CopyingASubtreeKeepsTextAndAsset) {
    QtxSpriteAsset* sheet = Sheet();
    QtxUIText* t = MakeText("x<sprite=0><link=k>y</link>");
    t->set_spriteAsset(sheet);
    t->set_alignment(ui::Alignment::MiddleCenter);
    t->set_color({0.5f, 0.25f, 1, 1});
    SceneObject* copy = Instantiate(canvas->sceneObject());
    auto* c = copy->FindInSubtree<QtxUIText>();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c, t);
    EXPECT_EQ(c->text(), t->text());
    EXPECT_EQ(c->spriteAsset(), sheet);
    EXPECT_EQ(c->alignment(), ui::Alignment::MiddleCenter);
    EXPECT_FLOAT_EQ(c->fontSize(), 20);
    EXPECT_EQ(c->color(), t->color());
    EXPECT_EQ(c->linkCount(), 1);
    // Shows that the copy can resolve its sprite, not just store the pointer.
    EXPECT_TRUE(c->textInfo()[1].visible);

    SceneObject* w = SceneObject::Create("World");
    auto* wt = w->AddComponent<QtxWorldText>();
    wt->set_text("hi");
    wt->set_size({3, 1});
    auto* wc = Instantiate(w)->GetComponent<QtxWorldText>();
    ASSERT_NE(wc, nullptr);
    EXPECT_EQ(wc->text(), "hi");
    EXPECT_EQ(wc->size(), (Vector2{3, 1}));
}

TEST_F(QtxTextTest, WorldTextDrawsThroughTheCamerasThatSeeIt) {
    SceneObject* cam = SceneObject::Create("Cam");
    cam->transform()->set_position({0, 0, -10});
    auto* camera = cam->AddComponent<Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(kH / 2.0f);  // one world unit a pixel
    camera->set_background({0, 0, 0, 1});
    SceneObject* go = SceneObject::Create("Label");
    auto* t = go->AddComponent<QtxWorldText>();
    // Adding the text also brings a renderer, which the test did not add itself.
    ASSERT_EQ(go->GetComponents<QtxWorldTextRenderer>().size(), 1u);
    t->set_fontSize(24);
    t->set_color({1, 1, 0, 1});
    t->set_text("H");
    frames->Step();
    FrameDraw::ReadScreen();
    int yellow = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) yellow += FrameDraw::ScreenPixel(x, y) == Rgba8{255, 255, 0, 255};
    EXPECT_GT(yellow, 20);
    Bounds b = go->GetComponent<QtxWorldTextRenderer>()->worldBounds();
    EXPECT_EQ(b.center, t->WorldBounds().center);
    // A copy keeps one renderer.
    SceneObject* copy = Instantiate(go);
    // The renderer is copied with the object, so the copied text has to use that one and not add a
    // second.
    EXPECT_EQ(copy->GetComponents<QtxWorldTextRenderer>().size(), 1u);
}

// Joins the text fixture with a string parameter, so each broken markup below runs as a test with
// a fresh canvas.
class BadMarkup : public QtxTextTest, public testing::WithParamInterface<const char*> {};

TEST_P(BadMarkup, NeverBreaksTheLayoutOrTheMesh) {
    QtxUIText* t = MakeText(GetParam(), 0, 0, 60, 20);
    t->set_spriteAsset(Sheet());
    frames->Step();
    EXPECT_GE(t->characterCount(), 0);
    for (const auto& c : t->textInfo())
        for (const Vector3& p : c.corners) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    for (const auto& v : t->mesh().vertices) ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
    // Also holds for links that are never closed or lie inside one another: none may reach past
    // the last character.
    for (const auto& l : t->links()) EXPECT_LE(l.firstCharacterIndex + l.length, t->characterCount());
    // From here on the bounds need only be finite, and the hit test and the texture lookup need
    // only return.
    Bounds b = t->WorldBounds();
    EXPECT_TRUE(std::isfinite(b.size().x));
    (void)t->FindLinkAt({5, 5}, nullptr);
    (void)t->mainTexture();
}

// The cases cover links without a partner, very large and nested sizes, unknown sprite names and
// indices, one index just past the largest 32-bit int, stray brackets, and two bytes that are not
// valid UTF-8.
INSTANTIATE_TEST_SUITE_P(Cases, BadMarkup,
                         testing::Values("<link=\"a\">unclosed", "<link=a><link=b><link=c>", "</link></link>",
                                         "<size=100000>huge</size>", "<size=1000><size=1000>x", "<sprite=999>",
                                         "<sprite=-1>", "<sprite=2147483648>", "<sprite name=\"nope\">", "<<<<>>>>",
                                         "<sprite=0><sprite=0><sprite=0><sprite=0><sprite=0><sprite=0>",
                                         "<link=<sprite=0>>x", "<b><i><color=#zzz>\xff\xfe</b>", "\n\n\n<sprite=1>\n"));

TEST_F(QtxTextTest, HugeOrBrokenSpritesStayFinite) {
    QtxSpriteAsset* a = QtxSpriteAsset::Create("odd");
    // The ratio of width to height is 1e60, too large for a float. The sprite is still kept, but
    // its width is bounded: at most 100 times the 20 of its height, with 1 to spare for rounding.
    a->AddSprite("flat", {0, 0, 1e30f, 1e-30f});
    a->AddSprite("none", {0, 0, 0, 0});
    a->AddSprite("nan", {0, 0, NAN, 4});
    QtxUIText* t = MakeText("<sprite=0><sprite=1><sprite=2>x");
    t->set_spriteAsset(a);
    frames->Step();
    for (const auto& v : t->mesh().vertices) ASSERT_TRUE(std::isfinite(v.position.x));
    // A sprite with zero size, or with a width that is not a number, has no usable proportions, so
    // it is not drawn.
    EXPECT_FALSE(t->textInfo()[1].visible);
    EXPECT_FALSE(t->textInfo()[2].visible);
    EXPECT_LE(Width(t->textInfo()[0]), 100 * 20 + 1);
}

}  // namespace
}  // namespace engine::text
