#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/asset_store.h"
#include "engine/assets/texture2d.h"
#include "engine/device/screen.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/frame_draw.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/frame_driver.h"

namespace engine {
namespace {

using ui::Canvas;
using ui::ColorRect;
using ui::Image;

// A 64 x 48 screen cleared to dark grey by a camera that sees nothing else. Overlay canvases have
// one unit per pixel, so an element placed at (x, y) with size (w, h) covers pixel columns
// x .. x + w - 1 and rows y .. y + h - 1.
constexpr int kW = 64, kH = 48;
constexpr Rgba8 kBack{43, 43, 43, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

class RenderCanvasTest : public testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(kW, kH);
        FrameDraw::Reset();
        SceneObject* go = SceneObject::Create("Camera");
        camera = go->AddComponent<Camera>();
        camera->set_background(static_cast<Color>(kBack));
    }
    void TearDown() override {
        frames.reset();
        Screen::Reset();
        FrameDraw::Reset();
        AssetStore::Clear();
    }

    static Canvas* OverlayCanvas(const char* name = "Canvas") {
        return ui::CreateElement(name)->AddComponent<Canvas>();
    }
    // An element under `parent` covering (x, y, w, h) of the parent's rectangle from its lower-left.
    static SceneObject* Element(const char* name, SceneObject* parent, float x, float y, float w, float h) {
        SceneObject* go = ui::CreateElement(name, parent->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot({0, 0});
        rt->set_anchoredPosition({x, y});
        rt->set_sizeDelta({w, h});
        return go;
    }
    static ColorRect* Box(SceneObject* parent, float x, float y, float w, float h, Rgba8 colour, const char* name = "Box") {
        auto* g = Element(name, parent, x, y, w, h)->AddComponent<ColorRect>();
        g->set_color(static_cast<Color>(colour));
        return g;
    }
    static SceneObject* Go(Canvas* c) { return c->sceneObject(); }

    // One frame (layout, meshes), then the screen as a capture would read it.
    void Draw() {
        frames->Step();
        FrameDraw::ReadScreen();
    }
    static Rgba8 At(int x, int y) { return FrameDraw::ScreenPixel(x, y); }
    static int Count(Rgba8 c) {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) n += At(x, y) == c;
        return n;
    }

    std::unique_ptr<vorne_test::FrameDriver> frames = std::make_unique<vorne_test::FrameDriver>();
    Camera* camera = nullptr;
};

struct Probe {
    int x, y;
    Rgba8 expected;
};

void ExpectPixels(const std::vector<Probe>& probes) {
    for (const Probe& p : probes)
        EXPECT_EQ(FrameDraw::ScreenPixel(p.x, p.y), p.expected) << "at (" << p.x << ", " << p.y << ")";
}

TEST_F(RenderCanvasTest, OverlayBoxCoversItsRectangleExactly) {
    Canvas* c = OverlayCanvas();
    Box(Go(c), 10, 8, 20, 12, kRed);
    Draw();
    ExpectPixels({{20, 14, kRed}, {10, 8, kRed}, {29, 19, kRed}, {9, 14, kBack}, {30, 14, kBack},
                  {20, 7, kBack}, {20, 20, kBack}, {60, 40, kBack}});
    EXPECT_EQ(Count(kRed), 20 * 12);
}

TEST_F(RenderCanvasTest, ImagesSampleTheirSpriteTextureThroughTheMeshUvs) {
    // Texel (x, y) from the bottom-left: red, green / blue, white on top.
    auto* tex = AssetStore::Create<Texture2D>(2, 2);
    tex->SetPixel(0, 0, Color::red());
    tex->SetPixel(1, 0, Color::green());
    tex->SetPixel(0, 1, Color::blue());
    tex->SetPixel(1, 1, Color::white());
    tex->Apply();
    tex->set_filter(SampleFilter::Point);
    Canvas* c = OverlayCanvas();
    auto* img = Element("Image", Go(c), 10, 10, 20, 20)->AddComponent<Image>();
    img->set_sprite(Sprite::Create(tex, Rect(0, 0, 2, 2)));
    Draw();
    ExpectPixels({{12, 12, kRed}, {27, 12, kGreen}, {12, 27, kBlue}, {27, 27, {255, 255, 255, 255}}, {5, 5, kBack}});

    // The image's colour multiplies the texels.
    img->set_color({0.5f, 0.5f, 0.5f, 1});
    Draw();
    ExpectPixels({{12, 12, {128, 0, 0, 255}}, {27, 27, {128, 128, 128, 255}}});
}

TEST_F(RenderCanvasTest, SlicedImageKeepsItsBorderTexels) {
    // 4 x 4 sprite with a one-texel green frame around a red middle, border 1 on every side.
    auto* tex = AssetStore::Create<Texture2D>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, (x % 3 == 0 || y % 3 == 0) ? Color::green() : Color::red());
    tex->Apply();
    tex->set_filter(SampleFilter::Point);
    Canvas* c = OverlayCanvas();
    auto* img = Element("Sliced", Go(c), 10, 10, 20, 16)->AddComponent<Image>();
    img->set_sprite(Sprite::Create(tex, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 100.0f, {1, 1, 1, 1}));
    img->set_kind(Image::Kind::Sliced);
    Draw();
    // One screen pixel of frame on each side, the rest stretched middle.
    ExpectPixels({{10, 18, kGreen}, {29, 18, kGreen}, {20, 10, kGreen}, {20, 25, kGreen}, {11, 11, kRed},
                  {28, 24, kRed}, {20, 18, kRed}});
    EXPECT_EQ(Count(kRed), 18 * 14);
}

struct SortCase {
    const char* name;
    int firstOrder;
    int secondOrder;
    Rgba8 expected;  // the first canvas is red, the second green
};

class CanvasSorting : public RenderCanvasTest, public testing::WithParamInterface<SortCase> {};

TEST_P(CanvasSorting, HigherOrderDrawsOnTop) {
    const SortCase& k = GetParam();
    Canvas* first = OverlayCanvas("First");
    first->set_sortingOrder(k.firstOrder);
    Box(Go(first), 10, 10, 20, 20, kRed);
    Canvas* second = OverlayCanvas("Second");
    second->set_sortingOrder(k.secondOrder);
    Box(Go(second), 20, 20, 20, 20, kGreen);
    Draw();
    ExpectPixels({{25, 25, k.expected}, {12, 12, kRed}, {35, 35, kGreen}});
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasSorting,
                         testing::Values(SortCase{"second_higher", 0, 1, kGreen}, SortCase{"first_higher", 3, -2, kRed},
                                         SortCase{"tie_keeps_creation_order", 0, 0, kGreen}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderCanvasTest, NestedCanvasWithOwnSortingLeavesHierarchyOrder) {
    Canvas* root = OverlayCanvas();
    SceneObject* holder = Element("Holder", Go(root), 0, 0, kW, kH);
    auto* nested = holder->AddComponent<Canvas>();
    Box(holder, 10, 10, 20, 20, kRed);
    Box(Go(root), 10, 10, 20, 20, kGreen, "Later");  // after the nested canvas in the hierarchy
    Draw();
    EXPECT_EQ(At(20, 20), kGreen);
    nested->set_overrideSorting(true);
    nested->set_sortingOrder(1);
    Draw();
    EXPECT_EQ(At(20, 20), kRed);
}

struct AlphaCase {
    const char* name;
    float outer;
    float inner;
    bool innerIgnoresParents;
    float colourAlpha;
    std::uint8_t red;  // red over the grey background at that alpha, rounded half to even
};

class CanvasGroupAlpha : public RenderCanvasTest, public testing::WithParamInterface<AlphaCase> {};

TEST_P(CanvasGroupAlpha, BlendsWithTheProductOfGroupAlphas) {
    const AlphaCase& k = GetParam();
    Canvas* c = OverlayCanvas();
    SceneObject* outer = Element("Outer", Go(c), 0, 0, kW, kH);
    outer->AddComponent<ui::CanvasGroup>()->set_alpha(k.outer);
    SceneObject* inner = Element("Inner", outer, 0, 0, kW, kH);
    auto* group = inner->AddComponent<ui::CanvasGroup>();
    group->set_alpha(k.inner);
    group->set_ignoreParentGroups(k.innerIgnoresParents);
    ColorRect* box = Box(inner, 10, 10, 20, 20, kRed);
    box->set_color({1, 0, 0, k.colourAlpha});
    Draw();
    Rgba8 p = At(20, 20);
    EXPECT_EQ(p.r, k.red);
    float visible = (k.innerIgnoresParents ? 1.0f : k.outer) * k.inner * k.colourAlpha;
    EXPECT_NEAR(p.g, kBack.g * (1 - visible), 0.51);
    EXPECT_EQ(p.a, 255);
    EXPECT_EQ(At(5, 5), kBack);
}

// red = 255 x alpha + 43 x (1 - alpha).
INSTANTIATE_TEST_SUITE_P(Cases, CanvasGroupAlpha,
                         testing::Values(AlphaCase{"opaque", 1, 1, false, 1, 255},
                                         AlphaCase{"half", 0.5f, 1, false, 1, 149},
                                         AlphaCase{"quarter_nested", 0.5f, 0.5f, false, 1, 96},
                                         AlphaCase{"inner_ignores_outer", 0.1f, 0.5f, true, 1, 149},
                                         AlphaCase{"with_colour_alpha", 0.5f, 1, false, 0.5f, 96},
                                         AlphaCase{"invisible", 0, 1, false, 1, 43}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderCanvasTest, StencilMaskClipsItsSubtreeAtTheMaskEdge) {
    const Rgba8 yellow{255, 255, 0, 255};
    Canvas* c = OverlayCanvas();
    // The mask covers pixels (20..39, 10..29); its child (30..69, 5..34) pokes out right, above
    // and below; a second, hidden mask (35..54, 25..44) holds a grandchild (30..59, 20..49).
    ColorRect* maskGraphic = Box(Go(c), 20, 10, 20, 20, kBlue, "Mask");
    auto* mask = maskGraphic->sceneObject()->AddComponent<ui::Mask>();
    Box(maskGraphic->sceneObject(), 10, -5, 40, 30, kRed, "Child");
    ColorRect* inner = Box(maskGraphic->sceneObject(), 15, 15, 20, 20, kGreen, "InnerMask");
    inner->sceneObject()->AddComponent<ui::Mask>()->set_showMaskGraphic(false);
    Box(inner->sceneObject(), -5, -5, 30, 30, yellow, "Grandchild");
    // After the masked subtree the stencil is back as it was: this one (15..24, 5..44) is drawn
    // whole, over the mask too.
    Box(Go(c), 15, 5, 10, 40, kGreen, "After");
    Draw();
    ExpectPixels({{25, 20, kBlue}, {29, 10, kBlue}, {30, 10, kRed}, {39, 24, kRed}, {40, 20, kBack},
                  {35, 9, kBack},  {35, 30, kBack},  {10, 20, kBack}, {35, 25, yellow}, {39, 29, yellow},
                  {34, 29, kRed},  {15, 44, kGreen}, {24, 5, kGreen}, {22, 20, kGreen}});
    // Inside both masks only: the inner one cut by the outer one.
    EXPECT_EQ(Count(yellow), 5 * 5);
    EXPECT_EQ(Count(kGreen), 10 * 40);

    // Hiding the mask graphic keeps the clipping and drops its own pixels.
    mask->set_showMaskGraphic(false);
    Draw();
    EXPECT_EQ(Count(kBlue), 0);
    ExpectPixels({{25, 20, kBack}, {30, 10, kRed}, {40, 20, kBack}, {35, 25, yellow}});
}

TEST_F(RenderCanvasTest, MaskWithTransparentTexelsStampsOnlyItsOpaqueShape) {
    // Left column of the mask's picture opaque, right column transparent.
    auto* tex = AssetStore::Create<Texture2D>(2, 1);
    tex->SetPixel(0, 0, Color::white());
    tex->SetPixel(1, 0, {1, 1, 1, 0});
    tex->Apply();
    tex->set_filter(SampleFilter::Point);
    Canvas* c = OverlayCanvas();
    auto* img = Element("Mask", Go(c), 10, 10, 20, 20)->AddComponent<Image>();
    img->set_sprite(Sprite::Create(tex, Rect(0, 0, 2, 1)));
    img->sceneObject()->AddComponent<ui::Mask>()->set_showMaskGraphic(false);
    Box(img->sceneObject(), 0, 0, 20, 20, kRed, "Child");
    Draw();
    EXPECT_EQ(At(15, 20), kRed);
    EXPECT_EQ(At(25, 20), kBack);
    EXPECT_EQ(Count(kRed), 10 * 20);
}

struct ClipCase {
    const char* name;
    Vector2 softness;
    int x, y;
    std::uint8_t red;  // red channel at that pixel
};

class RectMaskClip : public RenderCanvasTest, public testing::WithParamInterface<ClipCase> {};

TEST_P(RectMaskClip, ClipsToTheRectangleWithALinearSoftEdge) {
    const ClipCase& k = GetParam();
    Canvas* c = OverlayCanvas();
    // Black behind, so the ramp reads as the red channel alone.
    Box(Go(c), 0, 0, kW, kH, {0, 0, 0, 255}, "Back");
    SceneObject* clip = Element("Clip", Go(c), 10, 10, 40, 20);
    clip->AddComponent<ui::RectMask>()->set_softness(k.softness);
    Box(clip, -10, -10, 60, 40, kRed, "Child");
    Draw();
    EXPECT_EQ(At(k.x, k.y).r, k.red);
}

// Pixel centres sit half a pixel inside: with softness s along x, column 10 + i reads
// (i + 0.5) / s of the red.
INSTANTIATE_TEST_SUITE_P(Cases, RectMaskClip,
                         testing::Values(ClipCase{"inside", {0, 0}, 30, 20, 255}, ClipCase{"left_edge", {0, 0}, 10, 20, 255},
                                         ClipCase{"left_outside", {0, 0}, 9, 20, 0},
                                         ClipCase{"right_outside", {0, 0}, 50, 20, 0},
                                         ClipCase{"right_edge", {0, 0}, 49, 20, 255},
                                         ClipCase{"above", {0, 0}, 30, 30, 0},
                                         ClipCase{"soft_first_column", {10, 0}, 10, 20, 13},
                                         ClipCase{"soft_fifth_column", {10, 0}, 14, 20, 115},
                                         ClipCase{"soft_past_ramp", {10, 0}, 20, 20, 255},
                                         ClipCase{"soft_right_side", {10, 0}, 49, 20, 13},
                                         ClipCase{"soft_both_axes", {10, 4}, 12, 11, 24}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FillCase {
    const char* name;
    Image::FillMethod method;
    int origin;
    int filledX, filledY;  // a pixel inside the drawn half
    int emptyX, emptyY;    // a pixel inside the left-out half
};

class FilledImage : public RenderCanvasTest, public testing::WithParamInterface<FillCase> {};

TEST_P(FilledImage, HalfFilledCoversHalfTheRectangle) {
    const FillCase& k = GetParam();
    Canvas* c = OverlayCanvas();
    auto* img = Element("Filled", Go(c), 10, 10, 20, 20)->AddComponent<Image>();
    img->set_color(static_cast<Color>(kRed));
    img->set_kind(Image::Kind::Filled);
    img->set_fillMethod(k.method);
    img->set_fillOrigin(k.origin);
    img->set_fillAmount(0.5f);
    Draw();
    EXPECT_EQ(Count(kRed), 20 * 20 / 2);
    EXPECT_EQ(At(k.filledX, k.filledY), kRed);
    EXPECT_EQ(At(k.emptyX, k.emptyY), kBack);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilledImage,
    testing::Values(FillCase{"horizontal_from_left", Image::FillMethod::Horizontal, 0, 19, 20, 20, 20},
                    FillCase{"horizontal_from_right", Image::FillMethod::Horizontal, 1, 20, 20, 19, 20},
                    FillCase{"vertical_from_bottom", Image::FillMethod::Vertical, 0, 20, 19, 20, 20},
                    FillCase{"vertical_from_top", Image::FillMethod::Vertical, 1, 20, 20, 20, 19},
                    FillCase{"radial_half_around_centre", Image::FillMethod::Radial360, 0, 12, 20, 27, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderCanvasTest, TextShowsTheBuiltInGlyphsInsideItsRectangle) {
    Canvas* c = OverlayCanvas();
    auto* text = Element("Text", Go(c), 4, 6, 56, 36)->AddComponent<ui::Text>();
    text->set_text("Ag!");
    text->set_fontSize(24);  // a glyph cell of 6 x 12 texels is 12 x 24 pixels: 2 x 2 pixels a texel
    text->set_color(static_cast<Color>(kGreen));
    Draw();
    const ui::TextLayout& layout = text->layout();
    ASSERT_EQ(layout.vertices.size(), 12u);
    Matrix4x4 toWorld = text->transform()->localToWorld();
    const char glyphs[] = {'A', 'g', '!'};
    int expectedLit = 0;
    for (int q = 0; q < 3; ++q) {
        Vector3 lo = toWorld.MapPoint(layout.vertices[4 * q].position);
        Vector3 hi = toWorld.MapPoint(layout.vertices[4 * q + 2].position);
        ASSERT_FLOAT_EQ(hi.x - lo.x, 12);
        ASSERT_FLOAT_EQ(hi.y - lo.y, 24);
        int lit = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                if (px < lo.x || px >= hi.x || py < lo.y || py >= hi.y) continue;
                int tx = static_cast<int>(std::floor((px - lo.x) / 2)), ty = static_cast<int>(std::floor((py - lo.y) / 2));
                bool on = GlyphAtlas::Covers(glyphs[q], tx, ty);
                EXPECT_EQ(At(x, y), on ? kGreen : kBack) << glyphs[q] << " texel (" << tx << ", " << ty << ")";
                lit += on;
            }
        EXPECT_GT(lit, 20) << glyphs[q];
        expectedLit += lit;
    }
    // Nothing green outside the glyphs.
    EXPECT_EQ(Count(kGreen), expectedLit);
}

TEST(GlyphAtlas, PrintableAsciiHasShapesAndTheRestIsBlankOrBoxed) {
    auto litTexels = [](int cell) {
        int n = 0;
        for (int y = 0; y < GlyphAtlas::kCellHeight; ++y)
            for (int x = 0; x < GlyphAtlas::kCellWidth; ++x) n += GlyphAtlas::Covers(cell, x, y);
        return n;
    };
    for (int c = 0x21; c <= 0x7E; ++c) EXPECT_GT(litTexels(c), 0) << static_cast<char>(c);
    EXPECT_EQ(litTexels(' '), 0);
    EXPECT_EQ(litTexels(0x0A), 0);
    EXPECT_EQ(litTexels(0x7F), 0);
    EXPECT_EQ(litTexels(0xC8), 20);  // a hollow 5 x 7 box
    // Different letters look different.
    for (int a = 'A'; a <= 'Z'; ++a)
        for (int b = a + 1; b <= 'Z'; ++b) {
            bool same = true;
            for (int y = 0; y < GlyphAtlas::kCellHeight && same; ++y)
                for (int x = 0; x < GlyphAtlas::kCellWidth && same; ++x)
                    same = GlyphAtlas::Covers(a, x, y) == GlyphAtlas::Covers(b, x, y);
            EXPECT_FALSE(same) << static_cast<char>(a) << static_cast<char>(b);
        }
    // The atlas texture holds the same cells where the text generator's UVs point: cell c at
    // column c % 16, row c / 16 from the bottom.
    Texture2D* t = GlyphAtlas::Texture();
    ASSERT_EQ(t->width(), 16 * GlyphAtlas::kCellWidth);
    ASSERT_EQ(t->height(), 16 * GlyphAtlas::kCellHeight);
    for (int cell : {int{'A'}, int{'g'}, int{'~'}, 0xC8})
        for (int y = 0; y < GlyphAtlas::kCellHeight; ++y)
            for (int x = 0; x < GlyphAtlas::kCellWidth; ++x) {
                Color texel = t->GetPixel((cell % 16) * GlyphAtlas::kCellWidth + x, (cell / 16) * GlyphAtlas::kCellHeight + y);
                EXPECT_EQ(texel.a > 0.5f, GlyphAtlas::Covers(cell, x, y)) << cell << " (" << x << ", " << y << ")";
            }
}

class CameraCanvasTest : public RenderCanvasTest {
protected:
    static MeshRenderer* Quad(Vector3 centre, float w, float h, Color colour) {
        SceneObject* go = SceneObject::Create("Quad");
        go->transform()->set_position(centre);
        go->AddComponent<MeshFilter>()->set_mesh(Mesh::CreateQuad(w, h));
        auto* r = go->AddComponent<MeshRenderer>();
        Material* m = Material::Create(Shader::Find("Vorne/Unlit"));
        m->set_color(colour);
        r->set_sharedMaterial(m);
        return r;
    }
    // A camera canvas 10 units in front of the camera; its child covers the middle half of the
    // view, screen pixels (16..47, 12..35).
    Canvas* CameraCanvas(Camera* cam) {
        Canvas* c = OverlayCanvas("CameraCanvas");
        c->set_renderMode(ui::CanvasMode::ScreenCamera);
        c->set_worldCamera(cam);
        c->set_planeDistance(10);
        Box(Go(c), kW / 4.0f, kH / 4.0f, kW / 2.0f, kH / 2.0f, kRed, "Middle");
        return c;
    }
};

TEST_F(CameraCanvasTest, DrawsThroughItsCameraWithTheSceneDepth) {
    CameraCanvas(camera);
    Quad({0, 0, 20}, 100, 100, Color::green());  // behind the canvas
    Quad({-2, 0, 5}, 4, 6, Color::blue());       // in front of it, over the left half of the view
    Draw();
    ExpectPixels({{40, 24, kRed}, {47, 35, kRed}, {16 + 16, 12, kRed}, {48, 24, kGreen}, {40, 36, kGreen},
                  {60, 5, kGreen}, {20, 24, kBlue}, {5, 40, kBlue}});
}

TEST_F(CameraCanvasTest, DrawsOnlyInItsCamerasTarget) {
    auto* rt = AssetStore::Create<RenderTexture>(kW, kH, 16);
    SceneObject* go = SceneObject::Create("Offscreen");
    go->transform()->set_position({100, 0, 0});
    auto* offscreen = go->AddComponent<Camera>();
    offscreen->set_target(rt);
    offscreen->set_background(Color::blue());
    CameraCanvas(offscreen);
    Draw();
    // Not on the screen (its camera draws elsewhere), and not as an overlay.
    EXPECT_EQ(Count(kRed), 0);
    auto texel = [&](int x, int y) {
        const std::uint8_t* p = rt->pixels().data() + (static_cast<std::size_t>(kH - 1 - y) * kW + x) * 4;
        return Rgba8{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(texel(32, 24), kRed);
    EXPECT_EQ(texel(5, 5), kBlue);
    EXPECT_EQ(texel(48, 24), kBlue);
}

TEST_F(CameraCanvasTest, WorldCanvasDrawsForCamerasThatSeeItsLayer) {
    Canvas* c = OverlayCanvas("World");
    c->set_renderMode(ui::CanvasMode::World);
    auto* rt = static_cast<RectTransform*>(Go(c)->transform());
    rt->set_sizeDelta({100, 100});
    rt->set_position({0, 0, 10});
    rt->set_localScale({0.01f, 0.01f, 0.01f});  // a 1 x 1 world square ahead of the camera
    Box(Go(c), 0, 0, 100, 100, kRed);
    Go(c)->set_layer(5);
    Draw();
    EXPECT_EQ(At(kW / 2, kH / 2), kRed);
    EXPECT_EQ(At(2, 2), kBack);
    camera->set_visibleLayers(~(1 << 5));
    Draw();
    EXPECT_EQ(Count(kRed), 0);
}

}  // namespace
}  // namespace engine
