/*
 * Renders a main camera over a floor that carries a MirrorReflection and checks the mirrored
 * picture, the matrices used for it and the life of the objects behind it. When the main camera
 * begins rendering, the mirror reacts to the pipeline's notice by rendering its own reflection
 * camera into a texture that it sets on the floor's material. That camera stands at the mirrored
 * place only during its render, so the tests record its state from a listener of their own.
 * Further cases cover resizing, disabling, copying depth, awkward eye positions and objects
 * destroyed in the middle of a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/assets/asset_store.h"
#include "engine/device/screen.h"
#include "engine/math/color.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/frame_draw.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/pipeline.h"
#include "engine/render/render_texture.h"
#include "engine/render/skybox.h"
#include "presentation/mirror/mirror_reflection.h"
#include "tests/support/frame_driver.h"

namespace vorne_test {
namespace {

using engine::Camera;
using engine::Material;
using engine::Matrix4x4;
using engine::RenderPipeline;
using engine::SceneObject;
using engine::Vector3;
using vorne::MirrorReflection;

// True only if all sixteen entries are finite: a single NaN or infinity makes the matrix unusable
// for drawing.
bool Finite(const Matrix4x4& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m.Get(r, c))) return false;
    return true;
}

// A square floor in the object's XZ plane (its up is the mirror's normal).
engine::Mesh* Floor(float half) {
    engine::Mesh* m = engine::Mesh::Create("Floor");
    m->set_positions({{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}});
    m->set_uvs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // Two triangles share the diagonal from corner 0 to corner 2. Both wind the same way, with the
    // cross product of their edges pointing to +Y, so the floor faces up.
    m->SetTriangles({0, 1, 2, 0, 2, 3});
    return m;
}

class MirrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(64, 48);
        SceneObject* eye = SceneObject::Create("Eye");
        // The mirror picks up the tagged main camera as its mainCamera, so the tag is set before a
        // test creates a mirror.
        eye->set_tag(std::string(Camera::kMainTag));
        eye->transform()->set_position({0, 5, -10});
        eye->transform()->set_euler({20, 0, 0});
        main = eye->AddComponent<Camera>();
        main->set_clearMode(engine::ClearMode::Color);
        main->set_background({0.1f, 0.1f, 0.3f, 1});
    }
    // The pipeline, the frame drawing and the screen size are global, so they are put back for the
    // next test.
    void TearDown() override {
        RenderPipeline::Reset();
        engine::FrameDraw::Reset();
        engine::Screen::Reset();
    }

    // A mirror at the origin facing up; without a renderer or material when asked.
    MirrorReflection* Mirror(bool renderer = true, bool material = true) {
        SceneObject* go = SceneObject::Create("Water");
        if (renderer) {
            go->AddComponent<engine::MeshFilter>()->set_mesh(Floor(5));
            auto* r = go->AddComponent<engine::MeshRenderer>();
            if (material) {
                surface = Material::Create();
                r->set_sharedMaterial(surface);
            }
        }
        // Added last on purpose: the mirror makes its reflection camera as soon as it is enabled,
        // before any frame, and it does so only if it finds a renderer with a material.
        return go->AddComponent<MirrorReflection>();
    }
    SceneObject* Block(Vector3 at, engine::Color c) {
        SceneObject* go = SceneObject::Create("Block");
        go->AddComponent<engine::MeshFilter>()->set_mesh(engine::Mesh::CreateCube(1));
        Material* m = Material::Create();
        m->set_color(c);
        go->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(m);
        go->transform()->set_position(at);
        return go;
    }
    // Renders the main camera; records how often the reflection camera began rendering and where
    // it stood then.
    void Render(MirrorReflection* mirror) {
        // The subscription lasts as long as n, so the listener is gone when Render returns and
        // repeated calls do not count twice. The counter itself is not cleared here; tests that
        // render several times reset it themselves.
        auto n = RenderPipeline::OnCameraBeginRendering([&](engine::RenderContext&, Camera& c) {
            if (mirror && &c == mirror->reflectionCamera.get()) {
                ++reflectionRenders;
                // Copied during the notice because the mirror puts the camera's position back once
                // the reflection is drawn.
                during = c.transform()->position();
                duringView = c.worldToView();
                duringProjection = c.projection();
            }
        });
        RenderPipeline::RenderCamera(*main);
    }

    FrameDriver frames;
    Camera* main = nullptr;
    Material* surface = nullptr;
    int reflectionRenders = 0;
    Vector3 during;
    Matrix4x4 duringView, duringProjection;
};

TEST_F(MirrorTest, WithoutRendererOrMaterialNothingHappens) {
    struct Case {
        const char* name;
        bool renderer, material;
    };
    for (const Case& c : {Case{"no renderer", false, false}, Case{"no material", true, false}}) {
        SCOPED_TRACE(c.name);
        MirrorReflection* m = Mirror(c.renderer, c.material);
        // Without something to draw on, no camera is made, no object carries its name, and
        // rendering the main camera takes no texture.
        EXPECT_FALSE(m->reflectionCamera);
        EXPECT_EQ(SceneObject::Find(MirrorReflection::CameraObjectName(m->instanceId())), nullptr);
        Render(m);
        EXPECT_FALSE(m->m_ReflectionTexture);
        // Clears the first mirror away so that the second case is judged alone.
        engine::Object::DestroyNow(m->sceneObject());
    }
}

TEST_F(MirrorTest, ReflectsThroughThePlanePushedByTheClipOffset) {
    MirrorReflection* m = Mirror();
    ASSERT_TRUE(m->reflectionCamera);
    EXPECT_EQ(m->mainCamera.get(), main);
    Camera* refl = m->reflectionCamera.get();
    EXPECT_EQ(refl->sceneObject()->name(), "Mirror Refl Camera id" + std::to_string(m->instanceId()));
    EXPECT_TRUE(refl->GetComponent<engine::SkyBox>());
    Render(m);
    EXPECT_EQ(reflectionRenders, 1);
    EXPECT_NEAR(during.x, 0.0f, 1e-4f);
    // The plane lies 0.07 above the mirror at y = 0, so an eye at y = 5 lands at 2 * 0.07 - 5 =
    // -4.86, while x and z stay as they are.
    EXPECT_NEAR(during.y, -4.86f, 1e-4f);
    EXPECT_NEAR(during.z, -10.0f, 1e-4f);
    Vector3 after = refl->transform()->position();
    // After the render the camera is back at the main camera's own place, y = 5, and not at the
    // mirrored one.
    EXPECT_NEAR(after.y, 5.0f, 1e-4f);
    EXPECT_NEAR(after.z, -10.0f, 1e-4f);
    // The view is the main camera's through the reflection matrix; the near plane is the surface.
    Matrix4x4 expected = main->worldToView() * MirrorReflection::ReflectionMatrix({0, 1, 0}, -0.07f);
    // The reflection matrix takes the plane as a normal and a distance. With the normal pointing
    // up and the plane at y = 0.07, that distance is -0.07.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(duringView.Get(r, c), expected.Get(r, c), 1e-4f);
    // The projection is bent so that its near plane coincides with the clip plane, which cuts off
    // what lies below the surface. Depth runs from -1 at the near plane, so after the divide by w
    // any point with y = 0.07 must give -1, wherever its x and z are.
    Matrix4x4 clip = duringProjection * duringView;
    for (Vector3 onPlane : {Vector3{0, 0.07f, 0}, Vector3{2, 0.07f, 3}, Vector3{-1, 0.07f, 8}}) {
        engine::Vector4 h = clip * engine::Vector4(onPlane.x, onPlane.y, onPlane.z, 1);
        EXPECT_NEAR(h.z / h.w, -1.0f, 1e-3f) << "points of the clip plane lie on the near plane";
    }
    EXPECT_FALSE(refl->invertsCulling()) << "restored after the render";
    EXPECT_EQ(refl->target(), m->m_ReflectionTexture.get());
    EXPECT_EQ(surface->GetTexture(MirrorReflection::kReflectionTex), m->m_ReflectionTexture.get());
    EXPECT_EQ(m->m_ReflectionTexture->width(), 1024);
    EXPECT_EQ(m->m_ReflectionTexture->name(), "__MirrorReflection" + std::to_string(m->instanceId()));
}

TEST_F(MirrorTest, ModesAreCopiedFromTheMainCamera) {
    // The settings are changed before the mirror renders, and the checks read the reflection
    // camera after Render, which copies them over.
    main->set_clearMode(engine::ClearMode::Sky);
    Material* sky = Material::Create();
    main->sceneObject()->AddComponent<engine::SkyBox>()->set_material(sky);
    main->set_fieldOfView(45);
    main->set_farClip(200);
    main->set_nearClip(0.5f);
    MirrorReflection* m = Mirror();
    m->m_MirrorBlurOn = true;
    Render(m);
    Camera* refl = m->reflectionCamera.get();
    EXPECT_EQ(refl->clearMode(), engine::ClearMode::Sky);
    auto* box = refl->GetComponent<engine::SkyBox>();
    EXPECT_TRUE(box->enabled());
    EXPECT_EQ(box->material(), sky);
    EXPECT_FLOAT_EQ(refl->fieldOfView(), 45);
    EXPECT_FLOAT_EQ(refl->farClip(), 200);
    EXPECT_FLOAT_EQ(refl->nearClip(), 0.5f);
    EXPECT_FLOAT_EQ(refl->aspect(), main->aspect());
    EXPECT_TRUE(surface->IsKeywordEnabled(MirrorReflection::kBlurKeyword));
    // The sky box component stays on the main camera but its material is dead. The next render
    // must switch the reflection's sky box off and not keep the old material.
    engine::Object::DestroyNow(sky);
    Render(m);
    EXPECT_FALSE(box->enabled()) << "no material on the main camera's sky box";
}

TEST_F(MirrorTest, ReflectionCameraIsNeverRenderedFromItsOwnNotice) {
    MirrorReflection* m = Mirror();
    // The pipeline's own walk over the cameras and a direct render of the reflection camera.
    engine::FrameDraw::DrawAll();
    // A texture of the default size shows that drawing all cameras did set off the reflection.
    EXPECT_EQ(m->m_ReflectionTexture->width(), 1024);
    Render(m);
    EXPECT_EQ(reflectionRenders, 1) << "one reflection per render of the main camera";
    reflectionRenders = 0;
    auto n = RenderPipeline::OnCameraBeginRendering([&](engine::RenderContext&, Camera& c) {
        if (&c == m->reflectionCamera.get()) ++reflectionRenders;
    });
    // Here the reflection camera itself is rendered, which sends the same notice the mirror
    // listens to. If the mirror answered it, it would render that camera again from within its own
    // render, and the count would pass 1.
    RenderPipeline::RenderCamera(*m->reflectionCamera);
    EXPECT_EQ(reflectionRenders, 1) << "rendered once, the mirror adds nothing";
}

TEST_F(MirrorTest, SizeChangeReleasesTheOldTexture) {
    MirrorReflection* m = Mirror();
    Render(m);
    // The bare pointer is kept only to compare addresses: the texture returns to the pool when the
    // size changes.
    engine::RenderTexture* big = m->m_ReflectionTexture.get();
    m->m_TextureSize = 512;
    Render(m);
    // The new size is noticed at the next render, not when the field is set.
    EXPECT_EQ(m->m_ReflectionTexture->width(), 512);
    EXPECT_EQ(m->m_OldReflectionTextureSize, 512);
    // Released: the pool hands the 1024 texture out again.
    EXPECT_EQ(engine::RenderTexture::GetTemporary(1024, 1024, 16), big);
    m->m_TextureSize = 0;
    Render(m);  // refused with an error line, nothing taken
    // A size of 0 leaves the 512 texture in place, so a bad setting does not cost the surface its
    // last good one.
    EXPECT_EQ(m->m_ReflectionTexture->width(), 512);
}

TEST_F(MirrorTest, DisableDestroysTheCameraObjectAndReleasesTheTexture) {
    MirrorReflection* m = Mirror();
    Render(m);
    // This reference turns empty when the object is destroyed, which is how the check below sees
    // that the camera object went along with the component.
    engine::Ref<SceneObject> camObject(m->reflectionCamera->sceneObject());
    engine::RenderTexture* tex = m->m_ReflectionTexture.get();
    m->set_enabled(false);
    // One frame passes before the check, so a destroy put off to the end of the frame counts too.
    frames.Step();
    EXPECT_FALSE(camObject);
    EXPECT_FALSE(m->m_ReflectionTexture);
    // Getting the same address back for the same size and depth shows that the texture was
    // released to the pool.
    EXPECT_EQ(engine::RenderTexture::GetTemporary(1024, 1024, 16), tex);
    Render(m);
    EXPECT_FALSE(m->m_ReflectionTexture) << "unsubscribed while disabled";
    // Enabling creates a new camera at once, but the texture comes only with the next render.
    m->set_enabled(true);
    ASSERT_TRUE(m->reflectionCamera);
    EXPECT_NE(m->reflectionCamera->sceneObject(), camObject.get());
    Render(m);
    EXPECT_TRUE(m->m_ReflectionTexture);
}

TEST_F(MirrorTest, DisabledRendererPausesWithoutReleasing) {
    MirrorReflection* m = Mirror();
    Render(m);
    // Unlike disabling the mirror, hiding the surface keeps the camera and the texture, so showing
    // it again need not build them anew.
    m->GetComponent<engine::MeshRenderer>()->set_enabled(false);
    reflectionRenders = 0;
    Render(m);
    EXPECT_EQ(reflectionRenders, 0);
    EXPECT_TRUE(m->m_ReflectionTexture);
}

TEST_F(MirrorTest, FadeDepthTouchesTheDepthContractOnlyWhenOn) {
    MirrorReflection* m = Mirror();
    Block({0, 1, 0}, {1, 0, 0, 1});
    Render(m);
    // With the option off, no keyword is set, no depth texture is asked of the camera and none is
    // taken, so mirrors without the fade do not pay for it.
    EXPECT_FALSE(surface->IsKeywordEnabled(MirrorReflection::kFadeDepthKeyword));
    EXPECT_FALSE(m->reflectionCamera->wantsDepthTexture());
    EXPECT_FALSE(m->m_ReflectionDepthTexture);

    m->m_FadeDepth = true;
    // The depth copy is drawn with this material, so it is set together with the flag before
    // rendering.
    m->m_matCopyDepth = engine::Ref<Material>(Material::Create());
    Render(m);
    Render(m);  // the second render also has the previous view for the inverse
    ASSERT_TRUE(m->m_ReflectionDepthTexture);
    EXPECT_EQ(m->m_ReflectionDepthTexture->width(), 1024);
    EXPECT_EQ(m->m_ReflectionDepthTexture->format(), engine::RenderTargetFormat::RgbaHalf);
    EXPECT_TRUE(surface->IsKeywordEnabled(MirrorReflection::kFadeDepthKeyword));
    EXPECT_EQ(surface->GetTexture(MirrorReflection::kReflectionDepthTex), m->m_ReflectionDepthTexture.get());
    EXPECT_TRUE(Finite(surface->GetMatrix(MirrorReflection::kViewProjectInverse)));
    // The block is nearer than the far plane somewhere in the copied depth.
    bool nearer = false;
    const auto& px = m->m_ReflectionDepthTexture->pixels();
    // Four values make one pixel, so stepping by 4 reads the first channel only. There 255 stands
    // for the far plane, and a smaller value means something nearer was drawn.
    for (std::size_t i = 0; i < px.size(); i += 4) nearer = nearer || px[i] < 255;
    EXPECT_TRUE(nearer);
}

TEST_F(MirrorTest, SurfaceShowsTheReflectionOfWhatStandsAboveIt) {
    MirrorReflection* m = Mirror();
    // A 64 x 64 texture is enough to find the block and leaves 4096 pixels to scan.
    m->m_TextureSize = 64;
    Block({0, 1, 0}, {1, 0, 0, 1});
    Render(m);
    const auto& px = m->m_ReflectionTexture->pixels();
    int red = 0;
    // The thresholds tell the red block from the background, whose colour 0.1, 0.1, 0.3 comes to
    // about 26, 26, 77 and so fails the test for red.
    for (std::size_t i = 0; i < px.size(); i += 4) red += px[i] > 200 && px[i + 1] < 50 ? 1 : 0;
    EXPECT_GT(red, 0) << "the reflection camera saw the block";
    // Screen pixels of the floor below the block show red from the reflection texture.
    int screenRed = 0;
    const auto& screen = engine::FrameDraw::screenPixels();
    for (std::size_t i = 0; i < screen.size(); i += 4) screenRed += screen[i] > 200 && screen[i + 1] < 50 ? 1 : 0;
    EXPECT_GT(screenRed, 0);
}

struct EyeCase {
    const char* name;
    Vector3 eye;
    Vector3 euler;
};

// Runs the mirror with eyes for which the reflection or its bent near plane is hard to compute, by
// moving the fixture's main camera before the first render.
class MirrorEyes : public MirrorTest, public ::testing::WithParamInterface<EyeCase> {};

TEST_P(MirrorEyes, NoMatrixHandedToTheDrawIsNotFinite) {
    main->transform()->set_position(GetParam().eye);
    main->transform()->set_euler(GetParam().euler);
    MirrorReflection* m = Mirror();
    Render(m);
    // The reflection must really have been drawn. Otherwise the recorded matrices would be the
    // untouched defaults and the checks below would say nothing about the mirror.
    EXPECT_EQ(reflectionRenders, 1);
    EXPECT_TRUE(Finite(duringView));
    EXPECT_TRUE(Finite(duringProjection));
}

// At y = 0.07 the eye lies in the clip plane and is its own mirror image, so its distance to the
// plane is 0, a value the near plane cannot be built from. At y = 0 it is just under that plane
// and mirrors to 0.14; from y = -2 it mirrors to 2.14, above the surface.
INSTANTIATE_TEST_SUITE_P(
    Eyes, MirrorEyes,
    ::testing::Values(EyeCase{"in_the_clip_plane", {0, 0.07f, -3}, {10, 0, 0}},
                      EyeCase{"in_the_surface", {0, 0, -3}, {0, 0, 0}},
                      EyeCase{"below_the_surface", {0, -2, -3}, {-20, 0, 0}},
                      EyeCase{"looking_straight_down", {0, 4, 0}, {90, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MirrorTest, NonFiniteSettingsHandNoNonFiniteMatrixToTheDraw) {
    MirrorReflection* m = Mirror();
    main->transform()->set_position({0, std::numeric_limits<float>::quiet_NaN(), -10});
    m->m_ClipPlaneOffset = std::numeric_limits<float>::infinity();
    Render(m);
    // Skipping the reflection is a valid answer to such settings. If it is drawn all the same, its
    // matrices must be finite.
    if (reflectionRenders) {
        EXPECT_TRUE(Finite(duringView));
        EXPECT_TRUE(Finite(duringProjection));
    }
}

TEST_F(MirrorTest, DestroyedCamerasAndMaterialsMidFrameAreHarmless) {
    MirrorReflection* m = Mirror();
    // During the reflection, a listener destroys the surface material and the main camera.
    auto n = RenderPipeline::OnCameraBeginRendering([&](engine::RenderContext&, Camera& c) {
        // The main camera's own notice comes first and has to pass untouched, so that the mirror
        // gets as far as rendering its reflection.
        if (&c != m->reflectionCamera.get()) return;
        engine::Object::DestroyNow(surface);
        // This destroys the camera whose render is still under way further up the call stack, so
        // both the pipeline and the mirror must cope with it being gone when the reflection
        // returns.
        engine::Object::DestroyNow(main->sceneObject());
    });
    RenderPipeline::RenderCamera(*main);
    EXPECT_TRUE(m->reflectionCamera);
    // The mirror's reference empties by itself once the camera is destroyed, while its own
    // reflection camera lives on.
    EXPECT_FALSE(m->mainCamera);
    frames.Step();
    engine::FrameDraw::DrawAll();  // no main camera, no material: nothing to do
    // The reflection camera destroyed by someone else is made again on the next enable.
    engine::Object::DestroyNow(m->reflectionCamera->sceneObject());
    // The old surface material was destroyed above, and without one the mirror would make no
    // camera when enabled.
    m->GetComponent<engine::MeshRenderer>()->set_sharedMaterial(Material::Create());
    m->set_enabled(false);
    // The camera is made on enabling, so the mirror has to be switched off and on to replace one
    // that was destroyed from outside.
    m->set_enabled(true);
    EXPECT_TRUE(m->reflectionCamera);
}

}  // namespace
}  // namespace vorne_test
