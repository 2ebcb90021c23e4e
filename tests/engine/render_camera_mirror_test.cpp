// What a reflection camera needs of a camera: view and projection overrides, the oblique near
// plane, swapped culling, a depth picture, the sky box record, and screen-space reflection sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/assets/asset_store.h"
#include "engine/assets/texture2d.h"
#include "engine/device/screen.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/frame_draw.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/property_ids.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "engine/render/skybox.h"
#include "engine/runtime/player.h"

namespace engine {
namespace {

// A square view: its aspect is 1, and its middle falls between columns 15 and 16, which the pixel
// positions in the tests below rely on.
constexpr int kW = 32, kH = 32;

// Drives one camera that stands at z = -10, clears to opaque black and looks along +z at quads
// placed around the origin. Screen, FrameDraw and AssetStore are static state shared by all tests
// in the process, so both SetUp and TearDown put them in a known condition. The player is a
// member, so it exists before SetUp creates the first object and outlives the cleanup in TearDown.
class CameraMirrorTest : public testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(kW, kH);
        FrameDraw::Reset();
        SceneObject* go = SceneObject::Create("Camera");
        go->transform()->set_position({0, 0, -10});
        camera = go->AddComponent<Camera>();
        camera->set_background({0, 0, 0, 1});
    }
    void TearDown() override {
        Screen::Reset();
        FrameDraw::Reset();
        AssetStore::Clear();
    }
    // The material is shared, not copied, so a test can change it after this call and see the
    // change in the next frame.
    static MeshRenderer* Quad(Vector3 at, float size, Material* m) {
        SceneObject* go = SceneObject::Create("Quad");
        go->transform()->set_position(at);
        go->AddComponent<MeshFilter>()->set_mesh(Mesh::CreateQuad(size, size));
        auto* r = go->AddComponent<MeshRenderer>();
        r->set_sharedMaterial(m);
        return r;
    }
    static Material* Mat(Color c) {
        Material* m = Material::Create(Shader::Find("Vorne/Unlit"));
        m->set_color(c);
        return m;
    }
    static Rgba8 At(int x, int y) { return FrameDraw::ScreenPixel(x, y); }

    Player player;
    Camera* camera = nullptr;
};

// Compares element by element with an absolute tolerance, which suits entries of ordinary size;
// very large entries would need a wider eps.
bool Near(const Matrix4x4& a, const Matrix4x4& b, float eps = 1e-5f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(a.Get(r, c) - b.Get(r, c)) > eps) return false;
    return true;
}

// The camera's own matrices are read first, so that the end of the test can show that a reset
// brings them back.
TEST_F(CameraMirrorTest, OverridesWinUntilResetAndNonFiniteOnesAreRefused) {
    Matrix4x4 ownView = camera->worldToView(), ownProjection = camera->projection();
    Matrix4x4 view = Matrix4x4::Translate({1, 2, 3});
    Matrix4x4 proj = Matrix4x4::Ortho(-1, 1, -1, 1, 0.1f, 10);
    EXPECT_TRUE(camera->SetWorldToViewOverride(view));
    EXPECT_TRUE(camera->SetProjectionOverride(proj));
    EXPECT_TRUE(Near(camera->worldToView(), view));
    // The view is applied first, then the projection, so the product has the projection on the
    // left.
    EXPECT_TRUE(Near(camera->worldToClip(), proj * view));
    camera->transform()->set_position({5, 5, 5});  // the override does not follow the object
    EXPECT_TRUE(Near(camera->worldToView(), view));

    // Only one element of a valid matrix is spoiled, so a refusal can have no other cause.
    Matrix4x4 bad = view;
    bad.Set(1, 1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(camera->SetWorldToViewOverride(bad));
    bad.Set(1, 1, std::numeric_limits<float>::infinity());
    EXPECT_FALSE(camera->SetProjectionOverride(bad));
    // A refused matrix leaves the earlier override in force; it neither replaces nor clears it.
    EXPECT_TRUE(Near(camera->worldToView(), view));
    EXPECT_TRUE(Near(camera->projection(), proj));

    camera->ResetWorldToView();
    camera->ResetProjection();
    EXPECT_FALSE(camera->hasWorldToViewOverride());
    EXPECT_FALSE(camera->hasProjectionOverride());
    // The view follows the object again after the reset, so the object must return to where
    // ownView was read.
    camera->transform()->set_position({0, 0, -10});
    EXPECT_TRUE(Near(camera->worldToView(), ownView));
    EXPECT_TRUE(Near(camera->projection(), ownProjection));
}

// In view space the camera looks along -z. The plane (0, 0, -1, -2) is positive where -z - 2 > 0,
// so everything beyond 2 units ahead is on its visible side.
TEST_F(CameraMirrorTest, ObliqueNearPlaneLiesOnTheGivenPlane) {
    Matrix4x4 p = Matrix4x4::Perspective(60, 1.5f, 0.3f, 100);
    struct Case {
        const char* name;
        Vector4 plane;  // view space, visible side positive
    };
    const Case cases[] = {
        {"facing the view, 2 ahead", {0, 0, -1, -2}},
        {"tilted", Vector4(0.3f, 0.5f, -0.81f, -3.0f)},
        {"tilted the other way", Vector4(-0.6f, -0.2f, -0.77f, -1.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 n(c.plane.x, c.plane.y, c.plane.z);
        float len = n.magnitude();
        // All four parts are divided by the normal's length, which keeps the same plane and makes
        // -w its distance along the normal. The first case then has its base point at (0, 0, -1) *
        // 2 = (0, 0, -2).
        Vector4 plane(c.plane.x / len, c.plane.y / len, c.plane.z / len, c.plane.w / len);
        Matrix4x4 o = Camera::ObliqueNearPlane(p, plane);
        // Points of the plane in front of the eye map to the near plane.
        Vector3 base = Vector3(plane.x, plane.y, plane.z) * -plane.w;
        // The cross product is perpendicular to the normal, so moving along it stays in the plane.
        // This needs a normal that is not parallel to the y axis, or side would have no direction.
        Vector3 side = Vector3::Cross(Vector3(plane.x, plane.y, plane.z), Vector3(0, 1, 0)).normalized();
        for (float t : {0.0f, 0.3f, -0.2f}) {
            Vector3 q = base + side * t;
            Vector4 h = o * Vector4(q.x, q.y, q.z, 1);
            // Clip depth runs from -1 at the near plane, so after the division by w each of these
            // points has to read -1.
            EXPECT_NEAR(h.z / h.w, -1.0f, 1e-3f);
        }
        // x and y are the projection's own.
        EXPECT_EQ(o.row(0).x, p.row(0).x);
        EXPECT_EQ(o.row(1).y, p.row(1).y);
        // Row 3 produces w; leaving it alone keeps the perspective division, and with it the place
        // of a point on the screen.
        EXPECT_EQ(o.row(3).z, p.row(3).z);
    }
    // A plane through the eye cannot become a near plane: the projection comes back unchanged.
    EXPECT_TRUE(Near(Camera::ObliqueNearPlane(p, {0, 0, 0, 0}), p));
    // An all-zero projection cannot be inverted, and it too is handed back as it came.
    EXPECT_TRUE(Near(Camera::ObliqueNearPlane(Matrix4x4::zero(), {0, 0, -1, -2}), Matrix4x4::zero()));
}

// Inversion exchanges Back and Front and has no effect on Off. The quad shows its front to the
// camera, so Back normally keeps it and Front removes it.
TEST_F(CameraMirrorTest, InvertedCullingSwapsTheFacesDrawn) {
    Material* m = Mat({1, 0, 0, 1});
    m->set_faceCull(FaceCull::Back);
    Quad({0, 0, 0}, 20, m);  // faces the camera
    struct Case {
        FaceCull cull;
        bool inverted;
        bool drawn;
    };
    for (const Case& c : {Case{FaceCull::Back, false, true}, Case{FaceCull::Back, true, false},
                          Case{FaceCull::Front, false, false}, Case{FaceCull::Front, true, true},
                          Case{FaceCull::Off, true, true}}) {
        // Puts both inputs in one number: the last digit is the inversion flag, the digits before
        // it the cull mode.
        SCOPED_TRACE(static_cast<int>(c.cull) * 10 + c.inverted);
        m->set_faceCull(c.cull);
        camera->set_invertsCulling(c.inverted);
        FrameDraw::DrawAll();
        // The background is black, so a culled quad leaves the centre pixel different from red.
        EXPECT_EQ(At(kW / 2, kH / 2) == Rgba8(255, 0, 0, 255), c.drawn);
    }
}

// The picture is made by Render, and only once it has been asked for, so each change of setting is
// followed by another Render before the result is read.
TEST_F(CameraMirrorTest, DepthPictureOnlyWhenAsked) {
    auto* rt = AssetStore::Create<RenderTexture>(16, 16, 16);
    camera->set_target(rt);
    Quad({0, 0, 0}, 4, Mat({1, 1, 1, 1}));
    camera->Render();
    EXPECT_EQ(camera->depthTexture(), nullptr);
    camera->set_wantsDepthTexture(true);
    camera->Render();
    RenderTexture* depth = camera->depthTexture();
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->width(), 16);
    // The quad covers the centre of the target but not its corner, so the two pixels compare drawn
    // depth with cleared depth.
    Rgba8 centre = depth->PixelAt(8, 8), corner = depth->PixelAt(0, 0);
    EXPECT_LT(centre.r, 255) << "the quad is nearer than the far plane";
    EXPECT_EQ(centre.r, centre.g);
    EXPECT_EQ(corner.r, 255) << "nothing drawn reads far";
    // A target without a depth buffer reads far everywhere.
    camera->set_target(AssetStore::Create<RenderTexture>(16, 16, 0));
    // The request for depth is still set, so a picture exists even though this target has no depth
    // to fill it from.
    camera->Render();
    EXPECT_EQ(camera->depthTexture()->PixelAt(8, 8).r, 255);
}

// The sky box does not keep its material alive, and after the material is destroyed it answers
// null instead of a dangling pointer.
TEST_F(CameraMirrorTest, SkyBoxHoldsItsMaterialWeakly) {
    auto* sky = camera->sceneObject()->AddComponent<SkyBox>();
    Material* m = Material::Create();
    sky->set_material(m);
    EXPECT_EQ(sky->material(), m);
    Object::DestroyNow(m);
    EXPECT_EQ(sky->material(), nullptr);
}

TEST_F(CameraMirrorTest, ReflectionTextureIsSampledInScreenSpace) {
    // Left half red, right half green, whatever the quad's own texture coordinates say.
    auto* tex = AssetStore::Create<Texture2D>(8, 1);
    // Texels 0 to 3 are red and 4 to 7 green, so the colour changes exactly at the middle of the
    // screen.
    for (int x = 0; x < 8; ++x) tex->SetPixel(x, 0, x < 4 ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1));
    tex->Apply();
    Material* m = Mat({1, 1, 1, 1});
    m->SetTexture(kScreenTextureProperty, tex);
    // A threefold tiling of the main texture would repeat the colours across the quad if it were
    // applied to the screen texture.
    m->SetTextureScale(PropertyIds::Of(kMainTextureProperty), {3, 3});
    // Half the view height is 1 and the screen is square, so x runs from -1 to 1. The quad spans x
    // = 0 to 1, which is columns 16 to 31.
    camera->set_orthographic(true);
    camera->set_orthographicSize(1);
    Quad({0.5f, 0, 0}, 1, m);  // the right half of the view
    FrameDraw::DrawAll();
    // Column 18 has its centre at 18.5 / 32 * 8 = 4.6 texels, in the green half. By the quad's own
    // coordinates it would be at 2.5 / 16 * 8 = 1.25, in the red half, so this pixel tells the two
    // ways apart.
    Rgba8 inner = At(kW / 2 + 2, kH / 2), outer = At(kW - 3, kH / 2);
    EXPECT_GT(inner.g, 200) << "right of the centre reads the right half of the texture";
    EXPECT_EQ(inner.r, 0);
    EXPECT_GT(outer.g, 200);
    EXPECT_EQ(outer.r, 0);
    EXPECT_EQ(At(2, kH / 2), Rgba8(0, 0, 0, 255)) << "not drawn there";
}

}  // namespace
}  // namespace engine
