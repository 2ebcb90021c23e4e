// The four screen-effect passes: their triggers (volume overrides, the scan start time, the glass
// switch), the cameras each one serves, the material values they fill, the effect pictures on
// small targets, and their script surface.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/physics/layers.h"
#include "engine/render/frame_draw.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/pass_effects.h"
#include "engine/render/shader.h"
#include "engine/render/volume.h"
#include "engine/runtime/time.h"
#include "presentation/grass/grass_util.h"
#include "presentation/pipeline/facade.h"
#include "presentation/pipeline/post_passes.h"
#include "presentation/pipeline/post_volumes.h"
#include "boot/registrars.h"
#include "script/state/env.h"
#include "tests/pipeline/pipeline_scene.h"
#include "tests/support/lua_cases.h"

namespace pipeline_test {
namespace {

using engine::Rgba8;
using vorne::GlassCtrl;
using vorne::RenderFeatureManager;

// Draws a small scene through the pipeline with an effect feature added, compares the pixels with
// a picture taken before, and reads back what the pass wrote into its material. The pipeline makes
// a feature's pass while drawing, so a test draws once before it touches the pass or its material.
// The switches for glass and scan are static values shared by all tests, which is why the fixture
// resets them. A second fixture leaves the features out and blits a two-coloured texture straight
// through each shader. The last test reaches the same features from Lua.
struct LogLines {
    engine::LogCapture capture;
    // Counts messages of any level whose whole text equals the given one; a line that merely
    // contains it does not count.
    int Count(std::string_view text) const {
        int n = 0;
        for (const auto& m : capture.Messages()) n += m.text == text;
        return n;
    }
};

// Returns the pixels by value, so a stored picture such as the baseline keeps its contents when
// the camera draws again. The camera must have a target texture.
std::vector<std::uint8_t> Picture(engine::Camera& cam) {
    engine::FrameDraw::DrawCamera(cam);
    return cam.target()->pixels();
}

// Two cameras with the same view, one red quad and one volume. Tests add their own features and
// overrides, starting from a state in which no effect is switched on.
class PostPasses : public ::testing::Test {
protected:
    void SetUp() override {
        // The effect shaders exist before a test looks one up by name.
        engine::PassEffects::RegisterPostProcessEffects();
        // These statics outlive a test. A scan start time or a player centre left by an earlier
        // one would otherwise change the pictures here.
        GlassCtrl::Reset();
        RenderFeatureManager::curEffectTimeTime = 0.0f;
        vorne::GrassUtil::calculateCenterPos = {0, 0, 0};
        // A red square on the left of a blue view: edges for the effects to move.
        auto* go = engine::SceneObject::Create("quad");
        go->transform()->set_position({-1, 0, 0});
        go->AddComponent<engine::MeshFilter>()->set_mesh(engine::Mesh::CreateQuad(2, 2));
        auto* r = go->AddComponent<engine::MeshRenderer>();
        auto* m = engine::Material::Create();
        m->set_color({1, 0, 0, 1});
        r->set_sharedMaterial(m);
        main = MakeCamera("main", 16, 16, {0, 0, 1, 1});
        // Same place, size and background as the main camera, only without the main tag, so one
        // baseline serves both and any difference between them comes from the tag.
        other = MakeCamera("other", 16, 16, {0, 0, 1, 1}, {0, 0, -5}, false);
        for (engine::Camera* c : {main.camera, other.camera})
            c->sceneObject()->AddComponent<engine::CameraPipelineSettings>()->set_postProcessing(true);
        // Taken before the test adds a feature or an override, so it is the plain scene that an
        // inactive effect must reproduce byte for byte.
        baseline = Picture(*main.camera);
        volume = engine::SceneObject::Create("Global Volume")->AddComponent<engine::Volume>();
    }
    // Dereferences the current pipeline asset and its renderer without a check, so both must exist
    // when a test calls it.
    engine::PipelineRenderer& Renderer() { return *engine::PipelineAsset::current()->renderer(); }

    TextureCamera main, other;
    std::vector<std::uint8_t> baseline;
    engine::Volume* volume = nullptr;
};

// Opens the conditions one by one and then closes them again: override present, strength above 0,
// post-processing on for the camera, feature active. Each closed condition must give back the
// exact baseline.
TEST_F(PostPasses, DistortionFollowsItsVolumeAndServesEveryCameraWithPostProcessing) {
    auto* feature = vorne::DistrotRenderPassFeature::Make();
    Renderer().AddFeature(feature);
    EXPECT_EQ(Picture(*main.camera), baseline) << "no DistrotVolume in the stack";
    auto* d = volume->profile()->Add<vorne::DistrotVolume>();
    // The override has just been added with its default values, so its presence alone must not
    // change the picture.
    EXPECT_EQ(Picture(*main.camera), baseline) << "strength 0";
    d->distrotStrength().SetFloat(0.6f);
    d->distrotTimeFactor().SetFloat(0.2f);
    EXPECT_NE(Picture(*main.camera), baseline);
    // Read only now because the pass and its material come into being during the draws above.
    engine::Material* m = feature->m_ScriptablePass->material.get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader()->description().name, "Unlit/Distrot");
    EXPECT_FLOAT_EQ(m->GetFloat("_DistrotStrength"), 0.6f);
    EXPECT_FLOAT_EQ(m->GetFloat("_DistrotTimeFactor"), 0.2f);
    EXPECT_NE(Picture(*other.camera), baseline) << "untagged cameras too";
    other.camera->sceneObject()->GetComponent<engine::CameraPipelineSettings>()->set_postProcessing(false);
    EXPECT_EQ(Picture(*other.camera), baseline) << "post-processing off";
    feature->set_isActive(false);
    EXPECT_EQ(Picture(*main.camera), baseline);
}

// The override's values must reach the material, the effect must stay away from the untagged
// camera, and the shake must add a small random step to the focus power.
TEST_F(PostPasses, ZoomBlurServesOnlyTheMainCameraAndJittersByTheIntegerPartOfTheShake) {
    auto* feature = vorne::ZoomBlurRenderPassFeature::Make();
    Renderer().AddFeature(feature);
    auto* z = volume->profile()->Add<vorne::ZoomBlurVolume>();
    EXPECT_EQ(Picture(*main.camera), baseline) << "focusPower 0";
    z->focusPower().SetFloat(20.0f);
    z->focusDetail().SetInt(6);
    // Only x and y are meant to arrive. The two sevens would show up in the material if the whole
    // vector were copied, where zeros are expected below.
    z->focusScreenPosition().SetVector({0.1f, -0.2f, 7, 7});
    EXPECT_NE(Picture(*main.camera), baseline);
    EXPECT_EQ(Picture(*other.camera), baseline) << "not for an untagged camera";
    engine::Material* m = feature->m_ScriptablePass->material.get();
    EXPECT_EQ(m->GetInt("_FocusDetail"), 6);
    EXPECT_EQ(m->GetVector("_FocusScreenPosition"), engine::Vector4(0.1f, -0.2f, 0, 0));

    // The jitter counts in hundredths below the whole part of the shake: 0.035 is 3.5 hundredths,
    // whole part 3, so 0, 0.01 or 0.02 may come out. With 0.005 the whole part is 0 and only 0
    // remains. Negative, NaN and infinite shakes must also give 0.
    struct Case {
        float shake;
        std::set<float> allowed;
    } cases[] = {{0.035f, {0.0f, 0.01f, 0.02f}},
                 {0.005f, {0.0f}},
                 {0.0f, {0.0f}},
                 {-1.0f, {0.0f}},
                 {std::numeric_limits<float>::quiet_NaN(), {0.0f}},
                 {std::numeric_limits<float>::infinity(), {0.0f}}};
    for (const Case& c : cases) {
        z->shakeStrength().SetFloat(c.shake);
        // The jitter may differ from draw to draw, so one draw would prove little. The loop checks
        // that each value is allowed, not that all of them turn up.
        for (int i = 0; i < 12; ++i) {
            Picture(*main.camera);
            float j = feature->m_ScriptablePass->lastJitter;
            EXPECT_TRUE(c.allowed.count(j)) << c.shake << " gave " << j;
            // The jitter is added on top of the configured 20, so the material holds at most 20.02
            // in these cases.
            EXPECT_FLOAT_EQ(m->GetFloat("_FocusPower"), 20.0f + j);
        }
    }
    z->shakeStrength().SetFloat(1e30f);  // bounded, not overflowing
    Picture(*main.camera);
    // A value too large for an integer could turn negative in the conversion, and this lower bound
    // would catch that.
    EXPECT_GE(feature->m_ScriptablePass->lastJitter, 0.0f);
}

// No zoom blur override is added here, yet the message is expected, so the pass has to look at its
// material before it looks at the volume.
TEST_F(PostPasses, ZoomBlurWithoutAMaterialSaysSoOnEveryExecution) {
    auto* feature = vorne::ZoomBlurRenderPassFeature::Make();
    Renderer().AddFeature(feature);
    Picture(*main.camera);  // the pipeline creates the pass
    feature->m_ScriptablePass->material = nullptr;
    // Created after the first draw, so only the two draws that follow are counted.
    LogLines log;
    Picture(*main.camera);
    Picture(*main.camera);
    EXPECT_EQ(log.Count("Material not selected."), 2);
}

TEST_F(PostPasses, ScanStartsAtOneHundredthOfASecondAndFillsRaysTimeAndPlayer) {
    auto* feature = vorne::ScanRenderPassFeature::Make();
    Renderer().AddFeature(feature);
    // A field of view of 90 degrees and a far plane at 10 make the expected rays easy to derive:
    // half the height there is 10 * tan(45) = 10, and the square target gives the same half width.
    main.camera->set_fieldOfView(90);
    main.camera->set_farClip(10);
    main.camera->transform()->set_position({0, 0, 0});
    RenderFeatureManager::curEffectTimeTime = 0.009f;
    Picture(*main.camera);
    engine::Material* m = feature->m_ScriptablePass->material.get();
    // The material exists although the scan is still off at 0.009, so setting up the camera makes
    // it without regard to the start time.
    ASSERT_NE(m, nullptr) << "made from Morvex/Scan when the camera is set up";
    EXPECT_EQ(m->shader()->description().name, "Morvex/Scan");
    EXPECT_EQ(m->GetMatrix("_ViewPortRay"), engine::Matrix4x4()) << "0.009: off";

    // The threshold itself counts as on: 0.009 left the matrix untouched, 0.01 must fill it.
    RenderFeatureManager::curEffectTimeTime = 0.01f;
    Picture(*main.camera);
    engine::Matrix4x4 rays = m->GetMatrix("_ViewPortRay");
    // One far-plane corner per row in the order top left, top right, bottom left, bottom right,
    // with the fourth column left at 0.
    const float want[4][3] = {{-10, 10, 10}, {10, 10, 10}, {-10, -10, 10}, {10, -10, 10}};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) EXPECT_NEAR(rays.Get(row, col), want[row][col], 1e-3f) << row << "," << col;
        EXPECT_EQ(rays.Get(row, 3), 0.0f);
    }
    // The shader gets the time since the scan began, not the clock itself: elapsed time minus the
    // start of 0.01.
    EXPECT_NEAR(m->GetFloat("_ContinueTime"), engine::Time::scaledElapsed() - 0.01f, 1e-6f);
    EXPECT_EQ(m->GetVector("_PlayerPosition"), engine::Vector4(0, 0, 0, 0)) << "the camera, centre unset";
    vorne::GrassUtil::calculateCenterPos = {3, 1, 2};
    Picture(*main.camera);
    EXPECT_EQ(m->GetVector("_PlayerPosition"), engine::Vector4(3, 1, 2, 0));

    // Not for an untagged camera: its material values stay.
    m->SetFloat("_ContinueTime", -7);
    // The -7 written just before is a marker. A pass that ran for this camera would replace it
    // with the elapsed time less the start.
    Picture(*other.camera);
    EXPECT_EQ(m->GetFloat("_ContinueTime"), -7);
}

// Checks the switch first, then the UI layer rule, telling from a marker value in the material
// whether the pass ran.
TEST_F(PostPasses, GlassShowsOnlyWhileSwitchedAndNeverForCamerasThatDrawTheUILayer) {
    auto* blur = engine::Material::Create(engine::Shader::Find(engine::PassEffects::kGlassShader));
    auto* feature = vorne::GlassBlurRenderPassFeature::Make();
    // This feature takes its material from the settings, so the test keeps the pointer and can
    // read the values directly.
    feature->settings.blurMat = blur;
    feature->settings.cmdName = "Glass";
    Renderer().AddFeature(feature);
    // The marker -5 survives as long as the pass does not write the wave distance.
    blur->SetFloat("_curWaveDis", -5);
    Picture(*main.camera);
    EXPECT_EQ(blur->GetFloat("_curWaveDis"), -5) << "switched off";

    GlassCtrl::StartShowGlass(true);
    // Has to come after StartShowGlass, which sets the start time itself. With a start of -1 the
    // distance becomes elapsed time + 1, a value the marker cannot be mistaken for.
    GlassCtrl::waveStartTime = -1.0f;
    GlassCtrl::takeShot = true;
    Picture(*main.camera);
    EXPECT_FLOAT_EQ(blur->GetFloat("_curWaveDis"), engine::Time::scaledElapsed() + 1.0f);
    // The request for a shot is used up by the draw that serves it.
    EXPECT_FALSE(GlassCtrl::takeShot);
    EXPECT_NE(main.target->pixels(), baseline) << "no layer is named UI: every camera shows it";

    // From here on the name UI resolves to layer 5. The main camera draws that layer and therefore
    // loses the effect, although nothing about the camera has changed.
    engine::LayerNames::Set(5, "UI");
    blur->SetFloat("_curWaveDis", -5);
    Picture(*main.camera);
    EXPECT_EQ(blur->GetFloat("_curWaveDis"), -5) << "the camera draws layer 5, UI";
    // Clears bit 5 alone, so the camera still draws every other layer, and the glass comes back
    // for it.
    other.camera->set_visibleLayers(~(1 << 5));
    Picture(*other.camera);
    EXPECT_NE(blur->GetFloat("_curWaveDis"), -5) << "a world camera without the UI layer";
}

// Runs glass, scan and distortion together on one camera, so that each has the chance to leave a
// temporary texture behind.
TEST_F(PostPasses, TemporaryTargetsDoNotPileUpOverFrames) {
    auto* blur = engine::Material::Create(engine::Shader::Find(engine::PassEffects::kGlassShader));
    auto* glass = vorne::GlassBlurRenderPassFeature::Make();
    glass->settings.blurMat = blur;
    Renderer().AddFeature(glass);
    Renderer().AddFeature(vorne::ScanRenderPassFeature::Make());
    Renderer().AddFeature(vorne::DistrotRenderPassFeature::Make());
    volume->profile()->Add<vorne::DistrotVolume>()->distrotStrength().SetFloat(1);
    GlassCtrl::StartShowGlass(true);
    RenderFeatureManager::curEffectTimeTime = 1.0f;
    Picture(*main.camera);
    // Measured after a first draw, which may allocate textures for reuse. From then on the number
    // must stay level, whatever it is.
    std::size_t count = engine::RenderTexture::temporaryCount();
    for (int i = 0; i < 5; ++i) Picture(*main.camera);
    EXPECT_EQ(engine::RenderTexture::temporaryCount(), count);
}

TEST_F(PostPasses, DestroyedMaterialsAndMissingOverridesSkipTheEffect) {
    auto* feature = vorne::DistrotRenderPassFeature::Make();
    Renderer().AddFeature(feature);
    // The profile now holds an override, but of another type, so the distortion pass must look for
    // its own type and find nothing.
    volume->profile()->Add<vorne::ZoomBlurVolume>()->focusPower().SetFloat(3);  // another kind only
    EXPECT_EQ(Picture(*main.camera), baseline);
    // With strength 1 the effect would be visible, so an unchanged picture in the next check is
    // due to the destroyed material and not to a weak setting.
    volume->profile()->Add<vorne::DistrotVolume>()->distrotStrength().SetFloat(1);
    engine::Object::DestroyNow(feature->m_ScriptablePass->material.get());
    EXPECT_EQ(Picture(*main.camera), baseline);
    // A volume without any profile has to be passed over as well.
    volume->set_profile(nullptr);
    EXPECT_EQ(Picture(*main.camera), baseline);
}

// Each effect on a small picture: a red left half and a blue right half.
class Effects : public ::testing::Test {
protected:
    // The shaders are registered first because the tests look them up by name. The source picture
    // is then written by hand, so no scene or camera is needed for most effects.
    void SetUp() override {
        engine::PassEffects::RegisterPostProcessEffects();
        src = engine::AssetStore::Create<engine::RenderTexture>(16, 16, 0);
        dst = engine::AssetStore::Create<engine::RenderTexture>(16, 16, 0);
        for (int row = 0; row < 16; ++row)
            for (int x = 0; x < 16; ++x) {
                // Rows lie one after another with four bytes per pixel: row 2, x 3 starts at byte
                // (2 * 16 + 3) * 4 = 140.
                std::uint8_t* p = src->pixels().data() + (row * 16 + x) * 4;
                p[0] = x < 8 ? 255 : 0;
                p[2] = x < 8 ? 0 : 255;
                p[3] = 255;
            }
    }
    engine::Material* Of(std::string_view shader) { return engine::Material::Create(engine::Shader::Find(shader)); }
    // Runs the material from src to dst, either directly or, when a camera is given, from inside a
    // pass of that camera's draw.
    void Blit(engine::Material* m, engine::Camera* camera = nullptr) {
        engine::PassCommands cmd("effect");
        cmd.Blit(engine::RenderTargetId::Of(src), engine::RenderTargetId::Of(dst), m);
        if (!camera) {
            engine::RenderContext::Current().ExecutePassCommands(cmd);
            return;
        }
        // The scan needs the camera being drawn: run it as that camera's pass.
        auto* f = FnFeature::Make("scan probe", 300, [&](engine::RenderContext& ctx, const engine::CameraFrame&) {
            // The commands are captured by reference, which holds because the draw happens before
            // this method returns.
            ctx.ExecutePassCommands(cmd);
        });
        engine::PipelineAsset::current()->renderer()->AddFeature(f);
        engine::FrameDraw::DrawCamera(*camera);
        // Left in place, the feature would run again on the next draw and reach for commands that
        // no longer exist.
        engine::PipelineAsset::current()->renderer()->RemoveFeature(f);
    }
    // Counts pixels whose red, green or blue differs; alpha is ignored. Both textures must have
    // the same size, since one index walks through both.
    int Changed() const {
        int n = 0;
        for (std::size_t i = 0; i < src->pixels().size(); i += 4)
            n += src->pixels()[i] != dst->pixels()[i] || src->pixels()[i + 1] != dst->pixels()[i + 1] ||
                 src->pixels()[i + 2] != dst->pixels()[i + 2];
        return n;
    }
    engine::RenderTexture* src = nullptr;
    engine::RenderTexture* dst = nullptr;
};

// The neutral value must copy the source exactly, and the active one must change at least one
// pixel. For the glass the neutral wave distance is 3 rather than 0.
TEST_F(Effects, NeutralParametersCopyAndActiveOnesMoveTheEdge) {
    struct Case {
        std::string_view shader;
        std::string_view property;
        float neutral;
        float active;
    } cases[] = {{"Unlit/Distrot", "_DistrotStrength", 0, 1},
                 {"Unlit/ZoomBlur", "_FocusPower", 0, 30},
                 {"Vorne/Glass Blur", "_curWaveDis", 3, 0.6f}};
    for (const Case& c : cases) {
        engine::Material* m = Of(c.shader);
        ASSERT_NE(m->shader(), nullptr) << c.shader;
        m->SetFloat(c.property, c.neutral);
        Blit(m);
        EXPECT_EQ(Changed(), 0) << c.shader;
        m->SetFloat(c.property, c.active);
        Blit(m);
        EXPECT_GT(Changed(), 0) << c.shader;
        Blit(m);
        // A copy, because the next blit overwrites dst. The source is never written, so an equal
        // result shows that the shader keeps nothing from one run to the next.
        std::vector<std::uint8_t> once = dst->pixels();
        Blit(m);
        EXPECT_EQ(dst->pixels(), once) << c.shader << " is deterministic";
    }
}

TEST_F(Effects, ScanDrawsABrightRingOnTheGroundAroundThePlayer) {
    TextureCamera cam = MakeCamera("eye", 16, 16, {0, 0, 0, 1}, {0, 10, 0});
    cam.camera->transform()->set_rotation(engine::Quaternion::Euler(90, 0, 0));  // straight down
    // From a height of 10, a view of 90 degrees reaches 10 * tan(45) = 10 units from the centre to
    // each edge at y = 0.
    cam.camera->set_fieldOfView(90);
    cam.camera->set_farClip(20);
    engine::Material* m = Of("Morvex/Scan");
    // Rays to the far plane of a camera looking down (-Y) with +Z up on screen.
    engine::Matrix4x4 rays;
    // The rays start at the camera and drop 20 units, so y = 0 lies halfway along: the first one
    // passes (-10, 0, 10) there. The rows keep the corner order the scan pass fills in, top left
    // first.
    const float corners[4][3] = {{-20, -20, 20}, {20, -20, 20}, {-20, -20, -20}, {20, -20, -20}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) rays.Set(r, c, corners[r][c]);
    m->SetMatrix("_ViewPortRay", rays);
    m->SetVector("_PlayerPosition", {0, 0, 0, 0});
    m->SetFloat("_ContinueTime", 0.5f);  // radius 5: the ring crosses the middle of each edge
    Blit(m, cam.camera);
    EXPECT_GT(Changed(), 0);
    // One pixel covers 1.25 units, so the middle of this one is about 0.9 units from the centre,
    // far inside a ring of radius 5.
    EXPECT_EQ(dst->PixelAt(8, 8), src->PixelAt(8, 8)) << "the centre is inside the ring";
    // 8 pixels span 10 units from the centre at the ground: the ring (radius 5, width 2) lies
    // 2.4 to 4 pixels out, so the corners stay untouched.
    EXPECT_EQ(dst->PixelAt(0, 0), src->PixelAt(0, 0));
    // The same material and camera with the time set back to 0, so the missing ring can only come
    // from the time.
    m->SetFloat("_ContinueTime", 0.0f);
    Blit(m, cam.camera);
    EXPECT_EQ(Changed(), 0) << "no ring before the clock runs";
}

// Builds the features in a Lua chunk and then evaluates one expression per case against the locals
// of that chunk.
TEST(PostScripts, GlassSwitchAndFeaturesAreReachableFromScripts) {
    script::Env env;
    vorne::RegisterShellBindings(env);
    // Clears what earlier tests left in the static switch, so that "switch on" depends on the
    // script's own call.
    GlassCtrl::Reset();
    // Cases that must assign first wrap the assignment in a function called on the spot, since Lua
    // allows no assignment inside an expression. The wave start can be compared for equality
    // because the test steps no frame between the switch and the check.
    vorne_test::ExpectLuaCases(env, R"(
        local asset = Native.Engine.PipelineAsset.current
        local renderer = asset:GetRenderer()
        local glass = Native.GlassBlurRenderPassFeature()
        glass.blurMat = Native.Engine.Material(Native.Engine.Shader.Find("Vorne/Glass Blur"))
        glass.cmdName = "Glass"
        renderer:AddFeature(glass)
        local scan = Native.ScanRenderPassFeature()
        scan.m_QueueMode = 250
        renderer:AddFeature(scan)
        Native.GlassCtrl.StartShowGlass(true)
    )",
                               {{"glass listed", "renderer:FindFeature('GlassBlurRenderPassFeature') ~= nil"},
                                {"switch on", "Native.GlassCtrl.showGlass == true"},
                                {"wave start", "Native.GlassCtrl.waveStartTime == Native.Engine.Time.scaledElapsed",
                                 "Native.GlassCtrl.waveStartTime"},
                                {"settings kept", "glass.cmdName == 'Glass' and scan.m_QueueMode == 250"},
                                {"switch off", "(function() glass.isActive = false return not renderer:FindFeature('GlassBlurRenderPassFeature').isActive end)()"},
                                {"quality", "(function() asset.renderScale = 0.5 return asset.renderScale == 0.5 end)()"}});
}

}  // namespace
}  // namespace pipeline_test
