#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/assets/asset_store.h"
#include "engine/assets/texture2d.h"
#include "engine/device/screen.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/frame_draw.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/property_ids.h"
#include "engine/render/rasteriser.h"
#include "engine/render/render_texture.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/sprite.h"
#include "engine/runtime/player.h"
#include "engine/runtime/time.h"

namespace engine {
namespace {

// A 40 x 30 screen under an orthographic camera at z = -10 with half height 15: one world unit is
// one pixel, world (0, 0) is the screen point (20, 15), pixel (c, r) has its centre at world
// (c + 0.5 - 20, r + 0.5 - 15).
constexpr int kW = 40, kH = 30;

class RenderRasterTest : public testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(kW, kH);
        FrameDraw::Reset();
        SceneObject* go = SceneObject::Create("Camera");
        go->transform()->set_position({0, 0, -10});
        camera = go->AddComponent<Camera>();
        camera->set_orthographic(true);
        camera->set_orthographicSize(15.0f);
        camera->set_background({0, 0, 0, 1});
    }
    void TearDown() override {
        Screen::Reset();
        FrameDraw::Reset();
        SortingLayers::Reset();
        AssetStore::Clear();
    }

    static Material* Mat(Color c, int queue = -1) {
        Material* m = Material::Create(Shader::Find(queue >= 2500 ? "Vorne/Unlit Transparent" : "Vorne/Unlit"));
        m->set_color(c);
        if (queue >= 0) m->set_queue(queue);
        return m;
    }
    // A w x h quad centred at (x, y, z), facing the camera.
    static MeshRenderer* Quad(float x, float y, float z, float w, float h, Material* m, const char* name = "Quad") {
        SceneObject* go = SceneObject::Create(name);
        go->transform()->set_position({x, y, z});
        go->AddComponent<MeshFilter>()->set_mesh(Mesh::CreateQuad(w, h));
        auto* r = go->AddComponent<MeshRenderer>();
        r->set_sharedMaterial(m);
        return r;
    }
    static Rgba8 At(int x, int y) { return FrameDraw::ScreenPixel(x, y); }
    // Pixels of the screen with this colour.
    static int Count(Rgba8 c) {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) n += At(x, y) == c;
        return n;
    }

    static constexpr Rgba8 kBlack{0, 0, 0, 255};
    static constexpr Rgba8 kRed{255, 0, 0, 255};
    static constexpr Rgba8 kGreen{0, 255, 0, 255};
    static constexpr Rgba8 kBlue{0, 0, 255, 255};

    Player player;
    Camera* camera = nullptr;
};

TEST_F(RenderRasterTest, ARedQuadCoversExactlyThePixelsWhoseCentresItContains) {
    Quad(0, 0, 0, 10, 10, Mat(Color::red()));
    FrameDraw::ReadScreen();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            bool inside = x >= 15 && x <= 24 && y >= 10 && y <= 19;
            ASSERT_EQ(At(x, y), inside ? kRed : kBlack) << x << "," << y;
        }
    // The camera's projection agrees with the pixels.
    Vector3 s = camera->WorldToScreen({-5, -5, 0});
    EXPECT_FLOAT_EQ(s.x, 15.0f);
    EXPECT_FLOAT_EQ(s.y, 10.0f);
}

TEST_F(RenderRasterTest, SharedEdgesAndEdgesThroughPixelCentresAreFilledOnce) {
    // Half-transparent: a pixel covered twice would come out brighter than the others.
    Material* m = Mat({1, 1, 1, 0.5f}, 3000);
    Quad(0, 0, 0, 9, 9, m);  // edges at x, y = +-4.5: through pixel centres
    FrameDraw::ReadScreen();
    std::map<std::uint32_t, int> seen;
    int covered = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Rgba8 c = At(x, y);
            if (c == kBlack) continue;
            ++covered;
            ++seen[c.r | c.g << 8 | c.b << 16];
            // Top-left rule: the left and top edges own their pixels, the right and bottom ones do not.
            EXPECT_TRUE(x >= 15 && x <= 23 && y >= 11 && y <= 19) << x << "," << y;
        }
    EXPECT_EQ(covered, 81);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.begin()->first, 128u | 128u << 8 | 128u << 16);  // 0.5 of white over black, half to even
}

TEST_F(RenderRasterTest, NearerSurfacesHideFartherOnesWhateverTheDrawingOrder) {
    Material* red = Mat(Color::red());
    Material* green = Mat(Color::green());
    Quad(-3, 0, 0, 10, 10, red, "Near");
    Quad(3, 0, 5, 10, 10, green, "Far");
    FrameDraw::ReadScreen();
    EXPECT_EQ(At(20, 15), kRed);    // overlap: the near one
    EXPECT_EQ(At(25, 15), kGreen);  // only the far one
    EXPECT_EQ(At(13, 15), kRed);

    // Drawn directly, far after near and near after far: the same picture.
    for (bool nearFirst : {true, false}) {
        std::vector<std::uint8_t> px(kW * kH * 4), keep;
        std::vector<float> depth(kW * kH);
        Rasteriser r({kW, kH, px.data(), depth.data()});
        r.Clear(true, Color::black(), true);
        r.SetWorldToClip(camera->worldToClip());
        DrawGeometry nearG, farG;
        auto quad = [](DrawGeometry& g, float z, Color c) {
            g.AddQuad({{-2, -2, z}, c, {}}, {{-2, 2, z}, c, {}}, {{2, 2, z}, c, {}}, {{2, -2, z}, c, {}});
        };
        quad(nearG, 1, Color::red());
        quad(farG, 2, Color::green());
        RasterState s;
        r.Draw(nearFirst ? nearG : farG, s);
        r.Draw(nearFirst ? farG : nearG, s);
        std::size_t centre = (static_cast<std::size_t>(kH - 1 - 15) * kW + 20) * 4;
        EXPECT_EQ(px[centre], 255) << nearFirst;
        EXPECT_EQ(px[centre + 1], 0) << nearFirst;
    }
}

TEST_F(RenderRasterTest, IntersectingSurfacesSplitWhereTheyCross) {
    // A quad tilted through the plane z = 0 of an upright one: each shows where it is nearer.
    Quad(0, 0, 0, 20, 10, Mat(Color::red()));
    MeshRenderer* tilted = Quad(0, 0, 0, 20, 10, Mat(Color::green()));
    tilted->transform()->set_euler({0, 30, 0});  // its right half turns towards the camera
    FrameDraw::ReadScreen();
    EXPECT_EQ(At(12, 15), kRed);
    EXPECT_EQ(At(28, 15), kGreen);
}

TEST_F(RenderRasterTest, TransparentSurfacesBlendBackToFrontOverOpaqueOnes) {
    Quad(0, 0, 5, 30, 20, Mat(Color::red()), "Opaque");
    Quad(0, 0, 0, 6, 6, Mat({0, 0, 1, 0.5f}, 3000), "Blue glass");
    FrameDraw::ReadScreen();
    EXPECT_EQ(At(20, 15), (Rgba8{128, 0, 128, 255}));  // 0.5 x blue + 0.5 x red; alpha 0.5 + 1 x 0.5
    EXPECT_EQ(At(5, 15), kRed);

    // Two panes made near-first: the far one must still be drawn first.
    Object::DestroyNow(SceneObject::Find("Opaque"));
    Object::DestroyNow(SceneObject::Find("Blue glass"));
    Quad(0, 0, 1, 6, 6, Mat({0, 1, 0, 0.5f}, 3000), "Near green");
    Quad(0, 0, 3, 6, 6, Mat({0, 0, 1, 0.5f}, 3000), "Far blue");
    FrameDraw::ReadScreen();
    EXPECT_EQ(At(20, 15), (Rgba8{0, 128, 64, 255}));  // green over (blue over black)
}

TEST_F(RenderRasterTest, QueuesAndSortingLayersDecideTheOrder) {
    // Coplanar opaque quads: the one drawn later wins ("less or equal"); a higher queue draws later.
    Material* late = Mat(Color::green(), 2001);
    Quad(0, 0, 0, 10, 10, late, "Later queue, made first");
    Quad(0, 0, 0, 10, 10, Mat(Color::red()), "Geometry queue");
    FrameDraw::ReadScreen();
    EXPECT_EQ(At(20, 15), kGreen);
    late->set_queue(-1);  // back to the shader's 2000: creation order decides
    FrameDraw::ReadScreen();
    EXPECT_EQ(At(20, 15), kRed);

    // Transparent: the sorting layer beats distance, then the order in the layer.
    Object::DestroyNow(SceneObject::Find("Later queue, made first"));
    Object::DestroyNow(SceneObject::Find("Geometry queue"));
    int front = SortingLayers::Add("Front");
    MeshRenderer* nearOne = Quad(0, 0, 0, 6, 6, Mat({1, 0, 0, 1}, 3000), "Near, default layer");
    MeshRenderer* farOne = Quad(0, 0, 4, 6, 6, Mat({0, 0, 1, 1}, 3000), "Far, front layer");
    farOne->set_sortingLayerId(front);
    FrameDraw::ReadScreen();
    EXPECT_EQ(At(20, 15), kBlue);  // transparent surfaces do not write depth: the later one covers
    farOne->set_sortingLayerId(0);
    FrameDraw::ReadScreen();
    EXPECT_EQ(At(20, 15), kRed);   // same layer: back to front
    farOne->set_sortingOrder(1);
    FrameDraw::ReadScreen();
    EXPECT_EQ(At(20, 15), kBlue);
    (void)nearOne;
}

TEST_F(RenderRasterTest, CamerasSeeOnlyTheLayersInTheirMaskAndRenderersThatAreShown) {
    MeshRenderer* r = Quad(0, 0, 0, 10, 10, Mat(Color::red()));
    r->sceneObject()->set_layer(8);
    camera->set_visibleLayers(~(1 << 8));
    FrameDraw::ReadScreen();
    EXPECT_EQ(Count(kRed), 0);
    camera->set_visibleLayers(1 << 8);
    FrameDraw::ReadScreen();
    EXPECT_EQ(Count(kRed), 100);

    r->set_enabled(false);
    FrameDraw::ReadScreen();
    EXPECT_EQ(Count(kRed), 0);
    r->set_enabled(true);
    r->set_shadowCasting(ShadowCasting::ShadowsOnly);
    FrameDraw::ReadScreen();
    EXPECT_EQ(Count(kRed), 0);
    r->set_shadowCasting(ShadowCasting::Off);
    r->sceneObject()->SetActive(false);
    FrameDraw::ReadScreen();
    EXPECT_EQ(Count(kRed), 0);
}

TEST_F(RenderRasterTest, TexturesArePointOrBilinearSampled) {
    // 2 x 2 texels: red, green along the bottom row; blue, white along the top.
    auto* tex = AssetStore::Create<Texture2D>(2, 2);
    tex->SetPixel(0, 0, Color::red());
    tex->SetPixel(1, 0, Color::green());
    tex->SetPixel(0, 1, Color::blue());
    tex->SetPixel(1, 1, Color::white());
    tex->Apply();
    Material* m = Mat(Color::white());
    m->set_baseTexture(tex);
    m->set_sampling(TextureSampling::Point);
    Quad(0.5f, 0.5f, 0, 7, 7, m);  // columns 17..23, rows 12..18; pixel (20, 15) samples (0.5, 0.5)
    FrameDraw::ReadScreen();
    EXPECT_EQ(At(17, 12), kRed);
    EXPECT_EQ(At(23, 12), kGreen);
    EXPECT_EQ(At(17, 18), kBlue);
    EXPECT_EQ(At(23, 18), (Rgba8{255, 255, 255, 255}));

    m->set_sampling(TextureSampling::Bilinear);
    FrameDraw::ReadScreen();
    Rgba8 mid = At(20, 15);  // the four texels equally
    EXPECT_NEAR(mid.r, 128, 1);
    EXPECT_NEAR(mid.g, 128, 1);
    EXPECT_NEAR(mid.b, 128, 1);

    m->set_sampling(TextureSampling::ByTexture);
    tex->set_filter(SampleFilter::Point);
    FrameDraw::ReadScreen();
    EXPECT_EQ(At(20, 15), (Rgba8{255, 255, 255, 255}));  // (0.5, 0.5) lies in the top-right texel

    // Scale and offset: the right half of the texture across the quad.
    m->set_sampling(TextureSampling::Point);
    m->SetTextureScale(PropertyIds::Of(kMainTextureProperty), {0.5f, 1});
    m->SetTextureOffset(PropertyIds::Of(kMainTextureProperty), {0.5f, 0});
    FrameDraw::ReadScreen();
    EXPECT_EQ(At(17, 12), kGreen);

    // Vertex colour x material colour x texel.
    m->set_color({0.5f, 1, 1, 1});
    FrameDraw::ReadScreen();
    EXPECT_EQ(At(17, 18), (Rgba8{128, 255, 255, 255}));
}

TEST_F(RenderRasterTest, AViewportRectIsClearedAndDrawnAlone) {
    camera->set_viewport({0.5f, 0, 0.5f, 1});
    camera->set_background({0, 0, 1, 1});
    Quad(0, 0, 0, 100, 100, Mat(Color::red()));
    // A second camera behind it clears the whole screen green.
    SceneObject* go = SceneObject::Create("Back");
    auto* back = go->AddComponent<Camera>();
    back->set_drawOrder(-1);
    back->set_visibleLayers(0);
    back->set_background(Color::green());
    FrameDraw::ReadScreen();
    EXPECT_EQ(Count(kGreen), kW * kH / 2);
    EXPECT_EQ(Count(kRed), kW * kH / 2);
    EXPECT_EQ(At(19, 0), kGreen);
    EXPECT_EQ(At(20, 0), kRed);

    camera->set_clearMode(ClearMode::Nothing);
    Object::DestroyNow(SceneObject::Find("Quad"));
    FrameDraw::ReadScreen();
    EXPECT_EQ(Count(kGreen), kW * kH);
}

TEST_F(RenderRasterTest, ACameraWithARenderTextureDrawsThereAndNotOnTheScreen) {
    auto* rt = AssetStore::Create<RenderTexture>(20, 10, 24);
    camera->set_target(rt);
    camera->set_orthographicSize(5.0f);  // 10 high into 10 rows: still one unit a pixel
    Quad(0, 0, 0, 4, 4, Mat(Color::red()));
    FrameDraw::ReadScreen();
    EXPECT_EQ(Count(kRed), 0);
    int red = 0;
    for (int row = 0; row < 10; ++row)
        for (int x = 0; x < 20; ++x) red += rt->PixelAt(x, row) == kRed;
    EXPECT_EQ(red, 16);
    EXPECT_EQ(rt->PixelAt(10, 4), kRed);  // rows top first: row 4 is the one above the middle
    EXPECT_EQ(rt->PixelAt(10, 0), kBlack);

    // Another material can show the texture.
    camera->set_target(nullptr);
    camera->set_orthographicSize(15.0f);
    Object::DestroyNow(SceneObject::Find("Quad"));
    Material* shows = Mat(Color::white());
    shows->set_baseTexture(rt);
    shows->set_sampling(TextureSampling::Point);
    Quad(0, 0, 0, 20, 10, shows);
    FrameDraw::ReadScreen();
    EXPECT_EQ(Count(kRed), 16);
}

TEST_F(RenderRasterTest, PerspectiveCamerasClipWhatCrossesTheNearPlane) {
    camera->set_orthographic(false);
    camera->set_fieldOfView(90.0f);
    camera->transform()->set_position({0, 1, 0});
    // A floor reaching from behind the camera far ahead: only the lower half of the view shows it.
    MeshRenderer* floor = Quad(0, 0, 0, 200, 200, Mat(Color::green()));
    floor->transform()->set_euler({90, 0, 0});
    FrameDraw::ReadScreen();
    for (int x = 0; x < kW; ++x) {
        EXPECT_EQ(At(x, 0), kGreen) << x;
        EXPECT_EQ(At(x, kH - 1), kBlack) << x;
    }
    // Entirely behind the camera: nothing.
    floor->transform()->set_position({0, 0, -150});
    FrameDraw::ReadScreen();
    EXPECT_EQ(Count(kGreen), 0);
}

TEST_F(RenderRasterTest, FaceCullingByMaterial) {
    Material* m = Mat(Color::red());
    MeshRenderer* r = Quad(0, 0, 0, 10, 10, m);
    m->set_faceCull(FaceCull::Back);
    FrameDraw::ReadScreen();
    EXPECT_EQ(Count(kRed), 100);  // the quad's front faces the camera
    m->set_faceCull(FaceCull::Front);
    FrameDraw::ReadScreen();
    EXPECT_EQ(Count(kRed), 0);
    r->transform()->set_euler({0, 180, 0});  // turned round: its back faces the camera
    FrameDraw::ReadScreen();
    EXPECT_EQ(Count(kRed), 100);
}

TEST_F(RenderRasterTest, DrawingHappensOnlyWhenPixelsAreRead) {
    Quad(0, 0, 0, 10, 10, Mat(Color::red()));
    for (int i = 0; i < 3; ++i) player.Step(0.02f);
    EXPECT_EQ(FrameDraw::passCount(), 0u);

    // Asked outside a frame: the next frame's render phase draws, once.
    FrameDraw::Request();
    EXPECT_TRUE(FrameDraw::requested());
    player.Step(0.02f);
    EXPECT_EQ(FrameDraw::passCount(), 1u);
    EXPECT_EQ(FrameDraw::lastPhaseFrame(), Time::frameNumber());
    EXPECT_EQ(Count(kRed), 100);
    FrameDraw::ReadScreen();  // the frame's picture: no second pass
    EXPECT_EQ(FrameDraw::passCount(), 1u);
    player.Step(0.02f);
    EXPECT_EQ(FrameDraw::passCount(), 1u);

    // Read with no request for this frame: drawn on the spot.
    FrameDraw::ReadScreen();
    EXPECT_EQ(FrameDraw::passCount(), 2u);

    // Asked from inside the frame before the render phase: that frame draws.
    struct Asker : LiveComponent {
        void Update() override { FrameDraw::Request(); }
    };
    auto* asker = SceneObject::Create("Asker")->AddComponent<Asker>();
    player.Step(0.02f);
    EXPECT_EQ(FrameDraw::passCount(), 3u);
    Object::DestroyNow(asker->sceneObject());
    player.Step(0.02f);
    EXPECT_EQ(FrameDraw::passCount(), 3u);
}

TEST_F(RenderRasterTest, ScreenLayersDrawOverTheCameras) {
    int token = FrameDraw::AddScreenLayer([](Rasteriser& r) {
        r.SetViewport({0, 0, 1, 1});
        r.Clear(true, Color::blue(), false);
    });
    FrameDraw::ReadScreen();
    EXPECT_EQ(At(0, 0), kBlue);
    EXPECT_EQ(At(1, 0), kBlack);
    FrameDraw::RemoveScreenLayer(token);
    FrameDraw::ReadScreen();
    EXPECT_EQ(At(0, 0), kBlack);
}

TEST_F(RenderRasterTest, LinesParticlesAndSpritesDrawWhereTheyAre) {
    auto* line = SceneObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPoints({{-10, 10, 0}, {10, 10, 0}});
    line->set_startWidth(2.0f);
    line->set_endWidth(2.0f);
    line->set_sharedMaterial(Mat(Color::green()));
    FrameDraw::ReadScreen();
    EXPECT_EQ(Count(kGreen), 20 * 2);
    EXPECT_EQ(At(20, 25), kGreen);

    SceneObject* fx = SceneObject::Create("Fx");
    fx->transform()->set_position({-10, -10, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->set_autoPlay(false);
    ps->set_startSize(4.0f);
    ps->Emit(1);
    fx->AddComponent<ParticleRenderer>()->set_sharedMaterial(Mat(Color::blue()));
    FrameDraw::ReadScreen();
    EXPECT_EQ(Count(kBlue), 16);
    EXPECT_EQ(At(10, 5), kBlue);

    auto* tex = AssetStore::Create<Texture2D>(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, Color::red());
    tex->Apply();
    SceneObject* sgo = SceneObject::Create("Sprite");
    sgo->transform()->set_position({10, -10, 0});
    auto* sr = sgo->AddComponent<SpriteRenderer>();
    sr->set_sprite(Sprite::Create(tex, {0, 0, 4, 2}, {0.5f, 0.5f}, 0.5f));  // 8 x 4 units
    sr->set_sharedMaterial(Mat(Color::white(), 3000));
    FrameDraw::ReadScreen();
    EXPECT_EQ(Count(kRed), 32);
    EXPECT_EQ(At(30, 5), kRed);
}

TEST_F(RenderRasterTest, TrailsRecordTheirPathEachFrameAndForgetOldPoints) {
    SceneObject* go = SceneObject::Create("Runner");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->set_time(0.25f);
    trail->set_minVertexDistance(0.5f);
    trail->set_startWidth(2.0f);
    trail->set_endWidth(2.0f);
    trail->set_sharedMaterial(Mat(Color::green()));
    for (int i = 0; i < 5; ++i) {
        go->transform()->set_position({static_cast<float>(i) * 2.0f - 10.0f, 0, 0});
        player.Step(0.1f);
    }
    // Recorded at t = 0.1 .. 0.5; at 0.5 the ones older than 0.25 s are gone.
    ASSERT_EQ(trail->pointCount(), 3);
    EXPECT_EQ(trail->recorded()[0].position, Vector3(-6, 0, 0));
    EXPECT_EQ(trail->recorded()[2].position, Vector3(-2, 0, 0));
    go->transform()->set_position({-1.8f, 0, 0});  // closer than the minimum distance
    player.Step(0.1f);
    ASSERT_EQ(trail->pointCount(), 2);  // -6 expired, nothing new
    EXPECT_EQ(trail->recorded()[0].position, Vector3(-4, 0, 0));
    EXPECT_EQ(trail->recorded()[1].position, Vector3(-2, 0, 0));
    FrameDraw::ReadScreen();
    // The strip runs from -4 through -2 to the head at -1.8 (pixel centres -4.5 .. -1.5).
    EXPECT_EQ(At(15, 15), kBlack);
    EXPECT_EQ(At(16, 15), kGreen);
    EXPECT_EQ(At(17, 14), kGreen);
    EXPECT_EQ(At(18, 15), kBlack);
    trail->Clear();
    EXPECT_EQ(trail->pointCount(), 0);
}

TEST_F(RenderRasterTest, SlicedSpritesKeepTheirBorders) {
    // 4 x 4 texels: a red ring one texel wide round a green middle.
    auto* tex = AssetStore::Create<Texture2D>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, (x == 0 || y == 0 || x == 3 || y == 3) ? Color::red() : Color::green());
    tex->Apply();
    auto* sr = SceneObject::Create("Panel")->AddComponent<SpriteRenderer>();
    sr->set_sprite(Sprite::Create(tex, {0, 0, 4, 4}, {0.5f, 0.5f}, 1.0f, {1, 1, 1, 1}));
    Material* m = Mat(Color::white());
    m->set_sampling(TextureSampling::Point);
    sr->set_sharedMaterial(m);
    sr->set_drawMode(SpriteDrawMode::Sliced);
    sr->set_size({10, 6});
    FrameDraw::ReadScreen();
    EXPECT_EQ(Count(kRed) + Count(kGreen), 60);
    EXPECT_EQ(Count(kGreen), 8 * 4);  // the borders stay one unit wide
    EXPECT_EQ(At(15, 12), kRed);
    EXPECT_EQ(At(16, 13), kGreen);
    sr->set_flipX(true);
    FrameDraw::ReadScreen();
    EXPECT_EQ(Count(kGreen), 32);
}

}  // namespace
}  // namespace engine
