/*
 * Sets up images, builds their meshes and checks vertex counts, positions, UVs and colours against
 * values worked out by hand. Each test changes properties, then calls Built, which runs the
 * pending rebuilds and hands back the graphic's mesh. The tests finish reading one mesh before
 * they change the image and build the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_store.h"
#include "engine/assets/texture2d.h"
#include "engine/render/sprite.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/rebuild.h"

namespace engine::ui {
namespace {

RectTransform* Rt(SceneObject* go) { return static_cast<RectTransform*>(go->transform()); }

// A 100 x 100 image with its pivot at the lower-left, so local positions are (0..100, 0..100).
Image* MakeImage(Sprite* sprite = nullptr, Vector2 size = {100, 100}) {
    SceneObject* go = CreateElement("img");
    Rt(go)->set_pivot({0, 0});
    Rt(go)->set_sizeDelta(size);
    auto* img = go->AddComponent<Image>();
    img->set_sprite(sprite);
    return img;
}

// The texture is 64 pixels wide and high, so a pixel edge p maps to the UV p / 64. The border is
// given as left, bottom, right, top.
Sprite* MakeSprite(Rect rect, Vector4 border = {}, float ppu = 100) {
    auto* tex = AssetStore::Create<Texture2D>(64, 64);
    return Sprite::Create(tex, rect, {0.5f, 0.5f}, ppu, border);
}

// Property changes reach the mesh through the rebuild, so reading mesh() without running it first
// could show the state before the change.
const UiMesh& Built(Graphic* g) {
    Rebuilds::Run();
    return g->mesh();
}

struct FillCase {
    const char* name;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    int vertices;
};

class FillCounts : public testing::TestWithParam<FillCase> {};

// A quad has 4 vertices and 6 indices. Radial360 splits the image in four, so 0.3 covers one
// quarter and part of a second: 2 quads, 8 vertices. Radial180 splits it in two, so 0.25 stays
// within the first half and needs 4, while a full one needs 8.
TEST_P(FillCounts, EachCoveredQuarterIsOneQuad) {
    const FillCase& c = GetParam();
    Image* img = MakeImage();
    img->set_kind(Image::Kind::Filled);
    img->set_fillMethod(c.method);
    img->set_fillOrigin(c.origin);
    img->set_fillClockwise(c.clockwise);
    img->set_fillAmount(c.amount);
    const UiMesh& m = Built(img);
    EXPECT_EQ(static_cast<int>(m.vertices.size()), c.vertices);
    EXPECT_EQ(m.indices.size(), m.vertices.size() / 4 * 6);
    for (const Vertex& v : m.vertices) {
        EXPECT_GE(v.position.x, -1e-4f);
        EXPECT_LE(v.position.x, 100 + 1e-4f);
        EXPECT_GE(v.position.y, -1e-4f);
        EXPECT_LE(v.position.y, 100 + 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FillCounts,
    testing::Values(FillCase{"horizontal_none", Image::FillMethod::Horizontal, 0, true, 0, 0},
                    FillCase{"horizontal_half", Image::FillMethod::Horizontal, 0, true, 0.5f, 4},
                    FillCase{"radial90_half", Image::FillMethod::Radial90, 0, true, 0.5f, 4},
                    FillCase{"radial180_quarter", Image::FillMethod::Radial180, 0, true, 0.25f, 4},
                    FillCase{"radial180_full", Image::FillMethod::Radial180, 2, false, 1, 8},
                    FillCase{"radial360_tenth", Image::FillMethod::Radial360, 0, true, 0.1f, 4},
                    FillCase{"radial360_0_3", Image::FillMethod::Radial360, 1, false, 0.3f, 8},
                    FillCase{"radial360_full", Image::FillMethod::Radial360, 3, true, 1, 16}),
    [](const auto& info) { return std::string(info.param.name); });

// Returns a copy in mesh order, so it stays valid after the next build. The exact comparisons
// below rely on that order: lower-left, upper-left, upper-right, lower-right.
std::vector<Vector2> Positions(const UiMesh& m) {
    std::vector<Vector2> out;
    for (const Vertex& v : m.vertices) out.push_back({v.position.x, v.position.y});
    return out;
}

TEST(ImageFill, CutsLandWhereTheAmountSays) {
    Image* img = MakeImage();
    img->set_kind(Image::Kind::Filled);
    img->set_fillMethod(Image::FillMethod::Horizontal);
    img->set_fillOrigin(1);  // from the right
    // A quarter of 100 measured from the right leaves x 75 to 100.
    img->set_fillAmount(0.25f);
    auto p = Positions(Built(img));
    EXPECT_EQ(p, (std::vector<Vector2>{{75, 0}, {75, 100}, {100, 100}, {100, 0}}));

    img->set_fillMethod(Image::FillMethod::Vertical);
    img->set_fillOrigin(0);
    img->set_fillAmount(0.4f);
    p = Positions(Built(img));
    EXPECT_EQ(p, (std::vector<Vector2>{{0, 0}, {0, 40}, {100, 40}, {100, 0}}));
    // The UVs are cut with the positions.
    EXPECT_FLOAT_EQ(img->mesh().vertices[1].uv0.y, 0.4f);

    // Radial 90 from the lower-left, clockwise, half: the cut runs along the diagonal, so the
    // covered part is the triangle lower-left, upper-left, upper-right.
    img->set_fillMethod(Image::FillMethod::Radial90);
    // The origin is still 0 from the vertical case. The mesh keeps four vertices although the
    // covered part has three corners.
    img->set_fillAmount(0.5f);
    p = Positions(Built(img));
    ASSERT_EQ(p.size(), 4u);
    for (Vector2 corner : {Vector2{0, 0}, Vector2{0, 100}, Vector2{100, 100}})
        EXPECT_NE(std::find(p.begin(), p.end(), corner), p.end()) << corner.x << "," << corner.y;
    EXPECT_EQ(std::find(p.begin(), p.end(), Vector2{100, 0}), p.end());
}

TEST(ImageSliced, BordersKeepTheirSizeAndShrinkWhenTooBig) {
    // A 40 x 40 sprite with borders left 10, bottom 5, right 10, top 15 at 100 pixels per unit.
    Sprite* s = MakeSprite({0, 0, 40, 40}, {10, 5, 10, 15});
    Image* img = MakeImage(s, {200, 100});
    img->set_kind(Image::Kind::Sliced);
    // The borders cut the image at x 10 and 200 - 10 = 190, and at y 5 and 100 - 15 = 85. That
    // makes 9 patches of 4 vertices, 36 in all; without the centre patch 32 remain.
    const UiMesh& m = Built(img);
    ASSERT_EQ(m.vertices.size(), 36u);
    std::vector<float> xs, ys;
    for (const Vertex& v : m.vertices) {
        xs.push_back(v.position.x);
        ys.push_back(v.position.y);
    }
    for (float x : {0.0f, 10.0f, 190.0f, 200.0f}) EXPECT_NE(std::find(xs.begin(), xs.end(), x), xs.end()) << x;
    for (float y : {0.0f, 5.0f, 85.0f, 100.0f}) EXPECT_NE(std::find(ys.begin(), ys.end(), y), ys.end()) << y;
    // The inner UV edge of the left border: 10 of the sprite's 40 pixels on a 64-pixel texture.
    float innerU = 10.0f / 64.0f;
    bool found = false;
    for (const Vertex& v : m.vertices)
        if (v.position.x == 10 && std::abs(v.uv0.x - innerU) < 1e-6f) found = true;
    EXPECT_TRUE(found);

    img->set_fillCenter(false);
    EXPECT_EQ(Built(img).vertices.size(), 32u);

    // 10 units wide cannot hold 10 + 10: both borders become 5.
    Rt(img->sceneObject())->set_sizeDelta({10, 100});
    img->set_fillCenter(true);
    // Halving the side borders makes them meet at x 5, so two columns of three patches are left: 6
    // x 4 = 24 vertices.
    const UiMesh& small = Built(img);
    for (const Vertex& v : small.vertices) EXPECT_TRUE(v.position.x == 0 || v.position.x == 5 || v.position.x == 10);
    // The middle column has no width and is left out.
    EXPECT_EQ(small.vertices.size(), 24u);
}

TEST(ImageSizes, NativeSizePreserveAspectAndTiles) {
    Sprite* s = MakeSprite({0, 0, 64, 32}, {}, 50);  // 2 canvas pixels per sprite pixel
    Image* img = MakeImage(s, {10, 10});
    // 50 sprite pixels per unit against 100 gives 0.5, so the native size is 64 / 0.5 by 32 / 0.5,
    // or 128 x 64.
    EXPECT_FLOAT_EQ(img->pixelsPerUnit(), 0.5f);
    img->SetNativeSize();
    EXPECT_EQ(Rt(img->sceneObject())->rect().size(), Vector2(128, 64));

    Rt(img->sceneObject())->set_sizeDelta({100, 100});
    img->set_preserveAspect(true);
    auto p = Positions(Built(img));
    // 2:1 in a square, shrunk around the lower-left pivot.
    EXPECT_EQ(p, (std::vector<Vector2>{{0, 0}, {0, 50}, {100, 50}, {100, 0}}));

    img->set_preserveAspect(false);
    img->set_kind(Image::Kind::Tiled);
    Rt(img->sceneObject())->set_sizeDelta({300, 100});  // tiles 128 x 64: 3 across, 2 up
    // Three tiles would reach 384, so the last column is cut to 300 - 256 = 44 wide. Six quads
    // give the 24 vertices.
    const UiMesh& m = Built(img);
    EXPECT_EQ(m.vertices.size(), 24u);
    float maxX = 0;
    for (const Vertex& v : m.vertices) maxX = std::max(maxX, v.position.x);
    EXPECT_FLOAT_EQ(maxX, 300);
}

TEST(MeshEffects, ShadowAndOutlineCopyTheMeshUnderTheOriginal) {
    Image* img = MakeImage();
    img->set_color(Color(1, 1, 1, 0.5f));
    auto* shadow = img->sceneObject()->AddComponent<Shadow>();
    shadow->set_effectDistance({3, -4});
    // The shadow's copy comes first in the mesh so that the original draws over it; the original's
    // indices therefore start at vertex 4.
    const UiMesh& m = Built(img);
    ASSERT_EQ(m.vertices.size(), 8u);
    ASSERT_EQ(m.indices.size(), 12u);
    EXPECT_EQ(m.vertices[0].position, Vector3(3, -4, 0));
    EXPECT_EQ(m.vertices[4].position, Vector3(0, 0, 0));
    // Shadow colour (0, 0, 0, 0.5) times the vertex alpha 128 / 255.
    EXPECT_EQ(m.vertices[0].color, Rgba8(0, 0, 0, 64));
    EXPECT_EQ(m.indices[6], 4);

    shadow->set_enabled(false);
    // The outline adds four copies, one for each sign combination of the distance, before the
    // original: 5 x 4 = 20 vertices. The distance of 1000 is held to 600.
    img->sceneObject()->AddComponent<Outline>()->set_effectDistance({1000, 2});
    const UiMesh& o = Built(img);
    ASSERT_EQ(o.vertices.size(), 20u);
    EXPECT_EQ(o.vertices[0].position, Vector3(600, 2, 0));
    EXPECT_EQ(o.vertices[4].position, Vector3(600, -2, 0));
    EXPECT_EQ(o.vertices[8].position, Vector3(-600, 2, 0));
    EXPECT_EQ(o.vertices[12].position, Vector3(-600, -2, 0));
    EXPECT_EQ(o.vertices[16].position, Vector3(0, 0, 0));
}

}  // namespace
}  // namespace engine::ui
