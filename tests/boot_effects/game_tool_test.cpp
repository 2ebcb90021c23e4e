// GameTool and GameObjectUtil called from Lua over small trees built here: quality tiers of
// effect parts, transparency and queues of own materials, shadows, particle clipping, the
// post-processing controls on the volume object, animator queries and rotation arithmetic.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "boot/game_object_util.h"
#include "boot/game_tool.h"
#include "core/routines/check_fps.h"
#include "engine/animation/anim_clip.h"
#include "engine/animation/anim_controller.h"
#include "engine/animation/animator.h"
#include "engine/animation/state_hash.h"
#include "engine/device/application.h"
#include "engine/object/scene.h"
#include "engine/render/particle_system.h"
#include "engine/render/volume.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_component.h"
#include "presentation/pipeline/lumin_global_setting.h"
#include "tests/boot_effects/effects_fixture.h"
#include "tests/support/lua_cases.h"
#include "tests/support/scratch_folder.h"
#include "ui/graphics/hollow_image.h"

namespace effects_test {
namespace {

using engine::Material;
using engine::SceneObject;

// fx -> base, glow_Mid (-> sub), spark_High, both_High_Mid (inactive)
struct Effect {
    // Members are initialised in declaration order, so root has to stand before its parts and mid
    // before sub; reordering them would pass an unset parent to Child.
    SceneObject* root = SceneObject::Create("fx");
    SceneObject* base = Child("base", root);
    SceneObject* mid = Child("glow_Mid", root);
    SceneObject* sub = Child("sub", mid);
    SceneObject* high = Child("spark_High", root);
    SceneObject* both = Child("both_High_Mid", root);
    Effect() { both->SetActive(false); }
};

// Level 0 and below hides the root and all parts. From 1 on the root and unmarked parts show, from
// 2 also those named _Mid, from 3 also those named _High. A part with both marks waits for 3, and
// levels above 3 act like 3.
TEST_F(EffectsTest, EffectPartsFollowTheQualityTier) {
    const struct {
        int level;
        bool active;
        bool root, base, mid, sub, high, both;
    } cases[] = {
        {0, true, false, false, false, false, false, false},
        {1, true, true, true, false, true, false, false},
        {2, true, true, true, true, true, false, false},
        {3, true, true, true, true, true, true, true},
        {7, true, true, true, true, true, true, true},
        {-1, true, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        // A new tree for each level keeps flags set by one row from passing for the result of the
        // next. The part with both marks starts inactive, so its being on at level 3 shows that
        // the walk reaches inactive objects too.
        Effect fx;
        SetGlobal("fx", fx.root);
        SetGlobal("level", c.level);
        Run("Native.GameTool.SetEffectActive(fx, level, true)");
        SCOPED_TRACE(c.level);
        EXPECT_EQ(fx.root->activeOwn(), c.root);
        EXPECT_EQ(fx.base->activeOwn(), c.base);
        EXPECT_EQ(fx.mid->activeOwn(), c.mid);
        EXPECT_EQ(fx.sub->activeOwn(), c.sub) << "below a hidden part, still set by its own name";
        EXPECT_EQ(fx.high->activeOwn(), c.high);
        EXPECT_EQ(fx.both->activeOwn(), c.both) << "both marks: the _High rule";
    }
    // Hiding touches only the root.
    Effect fx;
    SetGlobal("fx", fx.root);
    Run("Native.GameTool.SetEffectActive(fx, 3, false)");
    EXPECT_FALSE(fx.root->activeOwn());
    EXPECT_TRUE(fx.base->activeOwn());
    // Showing at level 3 would have switched this part on, so its staying off proves that the
    // level is not applied when hiding.
    EXPECT_FALSE(fx.both->activeOwn());
}

// root (active) -> kid (inactive); one shared material.
struct Model {
    // The material and both objects must be declared before the renderers that use them. The two
    // renderers differ in kind, plain on the root and skinned on the inactive kid, so a loop over
    // both checks that neither the kind nor the active flag limits an operation.
    Material* shared = Material::Create(engine::Shader::Find("Vorne/Unlit"));
    SceneObject* root = SceneObject::Create("model");
    SceneObject* kid = Child("kid", root);
    engine::MeshRenderer* rRoot = AddRenderer(root, shared);
    engine::SkinnedMeshRenderer* rKid = AddRenderer<engine::SkinnedMeshRenderer>(kid, shared);
    Model() { kid->SetActive(false); }
    std::vector<engine::Renderer*> renderers() const { return {rRoot, rKid}; }
};

// Both directions write the whole set of tag, blend factors, cutoff and shadow mode, so switching
// back to opaque has to undo each of them. The cutoff is fixed by the direction here, 0.5 or 1,
// unlike SetGoAlpha, which stores the alpha itself.
TEST_F(EffectsTest, TransparencySwitchesOwnMaterialsAndShadows) {
    const struct {
        bool transparent;
        const char* renderType;
        int src, dst;
        float cutoff;
        engine::ShadowCasting shadows;
    } cases[] = {
        {true, "Transparent", 5, 10, 0.5f, engine::ShadowCasting::Off},
        {false, "Opaque", 1, 0, 1.0f, engine::ShadowCasting::On},
    };
    for (const auto& c : cases) {
        Model m;
        SetGlobal("m", m.root);
        SetGlobal("on", c.transparent);
        Run("Native.GameTool.SetTransparent(m, on)");
        for (engine::Renderer* r : m.renderers()) {
            Material* own = r->sharedMaterial();
            // This stops the test at once, because the checks below would otherwise be reading the
            // shared asset instead of a copy.
            ASSERT_NE(own, m.shared) << "own copies, inactive child included";
            EXPECT_EQ(own->Tag("RenderType"), c.renderType);
            EXPECT_EQ(own->GetInt("_BlendSrc"), c.src);
            EXPECT_EQ(own->GetInt("_BlendDrc"), c.dst);
            EXPECT_FLOAT_EQ(own->GetFloat("_Cutoff"), c.cutoff);
            EXPECT_EQ(r->shadowCasting(), c.shadows);
        }
        // The renderers now hold tagged copies; the asset they started from must not have gained
        // the tag, or other objects using it would change as well.
        EXPECT_FALSE(m.shared->HasOwnTag("RenderType"));
    }
}

// One model goes through all the steps, so each call works on materials that the previous one
// already made its own and must overwrite what that call left.
TEST_F(EffectsTest, AlphaAndQueuesOfOwnMaterials) {
    Model m;
    SetGlobal("m", m.root);
    // An alpha just under 1 still counts as opaque, as 0.999 shows, while 0.5 is transparent. In
    // both cases the alpha goes into _Cutoff unchanged.
    const struct {
        float alpha;
        const char* renderType;
    } alphas[] = {{0.999f, "Opaque"}, {1.0f, "Opaque"}, {0.5f, "Transparent"}, {0.0f, "Transparent"}};
    for (const auto& c : alphas) {
        SetGlobal("alpha", c.alpha);
        Run("Native.GameTool.SetGoAlpha(m, alpha)");
        for (engine::Renderer* r : m.renderers()) {
            EXPECT_EQ(r->sharedMaterial()->Tag("RenderType"), c.renderType) << c.alpha;
            EXPECT_FLOAT_EQ(r->sharedMaterial()->GetFloat("_Cutoff"), c.alpha);
        }
    }
    Run("Native.GameTool.SetRenderQueue(m, true, 3100)");
    for (engine::Renderer* r : m.renderers()) {
        EXPECT_EQ(r->sharedMaterial()->queue(), 3100);
        EXPECT_EQ(r->sharedMaterial()->GetInt("_BlendSrc"), 5);
        EXPECT_EQ(r->sharedMaterial()->GetInt("_BlendDrc"), 10);
    }
    // With false the number 3100 is ignored: the material's own queue goes back to -1, meaning
    // none, and queue() then answers with the shader's 2000. The blend factors return to the
    // opaque pair in the same call.
    Run("Native.GameTool.SetRenderQueue(m, false, 3100)");
    for (engine::Renderer* r : m.renderers()) {
        EXPECT_EQ(r->sharedMaterial()->ownQueue(), -1) << "back to the shader's queue";
        EXPECT_EQ(r->sharedMaterial()->queue(), 2000);
        EXPECT_EQ(r->sharedMaterial()->GetInt("_BlendSrc"), 1);
        EXPECT_EQ(r->sharedMaterial()->GetInt("_BlendDrc"), 0);
    }
    EXPECT_EQ(m.shared->ownQueue(), -1) << "the asset is left alone";
}

// Closing comes before opening so that the check for On sees a real change and cannot pass on the
// renderers' starting state.
TEST_F(EffectsTest, ShadowsOnAndOffAndANullObjectIsLeftAlone) {
    Model m;
    SetGlobal("m", m.root);
    Run("Native.GameTool.CloseShadow(m)");
    for (engine::Renderer* r : m.renderers()) EXPECT_EQ(r->shadowCasting(), engine::ShadowCasting::Off);
    Run("Native.GameTool.OpenShadow(m)");
    for (engine::Renderer* r : m.renderers()) EXPECT_EQ(r->shadowCasting(), engine::ShadowCasting::On);
    SceneObject* gone = SceneObject::Create("gone");
    // The global is set while the object is alive and the object is destroyed afterwards, so the
    // script holds a reference to a dead object, a different case from nil.
    SetGlobal("gone", gone);
    engine::Object::DestroyNow(gone);
    Run(R"(
        Native.GameTool.CloseShadow(nil)
        Native.GameTool.OpenShadow(nil)
        Native.GameTool.CloseShadow(gone)
        Native.GameTool.OpenShadow(gone)
        Native.GameTool.SetVision(nil, true)
        Native.GameTool.ResetShader(nil)
        Native.GameTool.ResetSkyMat()
        Native.GameTool.LoadBank(nil, false)
        Native.GameTool.RunGC()
    )");
    // The fixture's log capture covers the whole test, so no errors here means that neither nil
    // nor the destroyed object was reported as a fault by any of the calls above.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// Looks the shader up before registering it, because the test asks for it twice and both materials
// should share one registration.
engine::Shader* ClipShader() {
    if (engine::Shader* s = engine::Shader::Find("Test/EffectsClipped")) return s;
    engine::ShaderDescription d;
    d.name = "Test/EffectsClipped";
    for (const char* n : {"_MaskMinX", "_MaskMinY", "_MaskMaxX", "_MaskMaxY"})
        d.properties.push_back({n, engine::PropertyKind::Float, {}});
    return engine::Shader::Register(d);
}

// The tree is list (with the mask) -> holder -> fx, so the mask has to be found two levels above
// the effect, not just on its parent. The loose object has no mask above it and stands for the
// other case.
TEST_F(EffectsTest, ParticleClippingFollowsTheMaskAboveOrIsSwitchedOff) {
    SceneObject* list = engine::ui::CreateElement("list");
    static_cast<engine::RectTransform*>(list->transform())->set_sizeDelta({200, 100});
    auto* mask = list->AddComponent<vorne::UIParticleMask>();
    SceneObject* holder = Child("holder", list);
    SceneObject* fx = Child("fx", holder);
    auto* r = AddRenderer(fx, Material::Create(ClipShader()));
    SceneObject* loose = SceneObject::Create("loose");
    auto* rLoose = AddRenderer(loose, Material::Create(ClipShader()));
    // The keyword is switched on by hand because no mask would do it for this object; without
    // that, finding it off later would prove nothing.
    rLoose->ownMaterial()->EnableKeyword("UI_Particle_Mask");
    // The mask needs a frame to reach the effect and switch its keyword on; the assertion below
    // makes sure that this starting state holds.
    frames.Step();
    Material* own = r->ownMaterial();
    ASSERT_TRUE(own->IsKeywordEnabled("UI_Particle_Mask"));

    // Shown below the mask: the mask looks at the view again (its rectangle reaches the effect).
    mask->MaskMinX = 0;
    // The edge is zeroed both in the mask and in the material, so the old value cannot survive in
    // either place. The list is 200 wide around its centre, so a fresh look puts the left edge at
    // -200 / 2 = -100.
    own->SetFloat("_MaskMinX", 0);
    SetGlobal("fx", fx);
    SetGlobal("loose", loose);
    Run("Native.GameTool.SetUIParticleMaskShow(fx, true)");
    EXPECT_FLOAT_EQ(own->GetFloat("_MaskMinX"), -100.0f);
    EXPECT_TRUE(own->IsKeywordEnabled("UI_Particle_Mask"));

    // Without a mask above, or asked to hide: drawn unclipped.
    Run("Native.GameTool.SetUIParticleMaskShow(loose, true)");
    EXPECT_FALSE(rLoose->ownMaterial()->IsKeywordEnabled("UI_Particle_Mask"));
    Run("Native.GameTool.SetUIParticleMaskShow(fx, false)");
    EXPECT_FALSE(own->IsKeywordEnabled("UI_Particle_Mask"));
}

TEST_F(EffectsTest, ObjectUtilitiesTakeAndGiveRealBooleans) {
    Model m;
    // The property starts at 1, so reading 0.4 later means that the call wrote it. Only the kid's
    // material gets this shader; the root keeps the plain one to show what happens where the value
    // is missing.
    engine::Shader* aoShader = [] {
        engine::ShaderDescription d;
        d.name = "Test/UIModel";
        d.properties.push_back({"_AO_AlbedoUIModel", engine::PropertyKind::Float, {1, 0, 0, 0}});
        return engine::Shader::Register(d);
    }();
    m.rKid->set_sharedMaterial(Material::Create(aoShader));
    SceneObject* gone = SceneObject::Create("gone");
    SetGlobal("m", m.root);
    SetGlobal("gone", gone);
    engine::Object::DestroyNow(gone);
    vorne_test::ExpectLuaCases(env, R"(
        local U = Native.GameObjectUtil
        nilIsNull = U.IsNull(nil)
        liveIsNull = U.IsNull(m)
        goneIsNull = U.IsNull(gone)
        U.SetTransparent(m, 0.25)
        U.SetUIModelAO(m, 0.4)
        U.SetActive(m, false)
    )",
                               {
                                   {"nil is null", "nilIsNull == true"},
                                   {"a live object is not", "liveIsNull == false"},
                                   {"a destroyed one is", "goneIsNull == true"},
                               });
    EXPECT_FALSE(m.root->activeOwn());
    EXPECT_FLOAT_EQ(m.rKid->sharedMaterial()->GetFloat("_Cutoff"), 0.25f) << "skinned renderers, inactive included";
    // The starting cutoff of the plain material is not what matters here, so the check asks only
    // that it did not take the 0.25 meant for skinned renderers.
    EXPECT_NE(m.rRoot->sharedMaterial()->GetFloat("_Cutoff"), 0.25f) << "other renderers are left alone";
    EXPECT_FLOAT_EQ(m.rKid->sharedMaterial()->GetFloat("_AO_AlbedoUIModel"), 0.4f);
    // The value reads as 0 on a material whose shader lacks it; a write made without asking the
    // shader first would show up as 0.4.
    EXPECT_FLOAT_EQ(m.rRoot->sharedMaterial()->GetFloat("_AO_AlbedoUIModel"), 0.0f)
        << "only materials whose shader has the value";
}

// "Global Setting/Global Volume" with a volume whose profile holds what the case asks for.
struct VolumeScene {
    // The two names form the path by which the bindings find the volume, so they must match
    // exactly. The pointers below stay null for whatever a case leaves out.
    SceneObject* setting = SceneObject::Create("Global Setting");
    SceneObject* volumeGo = Child("Global Volume", setting);
    engine::Volume* volume = nullptr;
    engine::Bloom* bloom = nullptr;
    engine::ColorAdjustments* color = nullptr;
    VolumeScene(bool withVolume, bool withBloom, bool withColor) {
        // Without a volume there is no profile to add to, so the other two flags have no effect in
        // that case.
        if (!withVolume) return;
        volume = volumeGo->AddComponent<engine::Volume>();
        if (withBloom) bloom = volume->profile()->Add<engine::Bloom>();
        if (withColor) color = volume->profile()->Add<engine::ColorAdjustments>();
    }
    // Destroying the root when the scope ends lets the next scene, or a check that needs no scene
    // at all, start without a leftover object of the same name.
    ~VolumeScene() { engine::Object::DestroyNow(setting); }
};

// Writing a value and switching its override on are separate things. Threshold starts overridden
// and stays so while its value goes from 0.9 to 1.5; intensity takes the value 2 and remains
// switched off. The bloom and colour numbers have exact binary forms, so the script can compare
// them with ==.
TEST_F(EffectsTest, BloomAndColourValuesRoundTripWithoutSwitchingThemOn) {
    VolumeScene scene(true, true, true);
    scene.bloom->threshold().SetFloat(0.9f);  // overridden; the other two are not
    vorne_test::ExpectLuaCases(env, R"(
        local G = Native.GameTool
        G.SetBloomVolume(1.5, 2, 0.25)
        ok, t, i, s = G.GetBloomVolume()
        G.SetColorAdjustments(0.5, 10, -20)
        cok, e, c, sat = G.GetColorAdjustments()
    )",
                               {
                                   {"bloom found", "ok == true"},
                                   {"bloom values", "t == 1.5 and i == 2 and s == 0.25", "tostring(t)..' '..tostring(i)..' '..tostring(s)"},
                                   {"colour found", "cok == true"},
                                   {"colour values", "e == 0.5 and c == 10 and sat == -20"},
                               });
    EXPECT_TRUE(scene.bloom->threshold().overridden());
    EXPECT_FALSE(scene.bloom->intensity().overridden()) << "values only; the profile keeps its switches";
    EXPECT_FALSE(scene.color->contrast().overridden());
}

// Three degrees of absence are told apart. A volume lacking the override makes setters do nothing
// and getters answer false with zeros, or ones for luminance; an object without a volume makes the
// bloom and colour calls raise; without the object the luminance query raises too.
TEST_F(EffectsTest, MissingOverridesAnswerFalseAndZerosAndMissingObjectsRaise) {
    {
        VolumeScene scene(true, false, false);
        vorne_test::ExpectLuaCases(env, R"(
            local G = Native.GameTool
            G.SetBloomVolume(1, 1, 1)
            G.SetColorAdjustments(1, 1, 1)
            ok, t, i, s = G.GetBloomVolume()
            cok, e, c, sat = G.GetColorAdjustments()
            lok, sl, pl, ul = G.GetLuminSetting()
        )",
                                   {
                                       {"no bloom", "ok == false and t == 0 and i == 0 and s == 0"},
                                       {"no colour", "cok == false and e == 0 and c == 0 and sat == 0"},
                                       {"no luminance setting", "lok == false and sl == 1 and pl == 1 and ul == 1"},
                                   });
    }
    {
        VolumeScene scene(false, false, false);
        // The chunk is empty because the expressions do the calling themselves, with pcall turning
        // a raised error into false. For luminance, select(2, ...) picks the query's own first
        // result; had it raised, an error value would stand there and the comparison with false
        // would fail.
        vorne_test::ExpectLuaCases(env, "",
                                   {
                                       {"no volume: bloom raises", "not pcall(Native.GameTool.GetBloomVolume)"},
                                       {"no volume: colour raises", "not pcall(Native.GameTool.SetColorAdjustments, 1, 1, 1)"},
                                       {"the luminance query needs no volume",
                                        "select(2, pcall(Native.GameTool.GetLuminSetting)) == false"},
                                   });
    }
    // Both scenes have been destroyed at the end of their blocks, so from here on even the path to
    // the object is gone.
    vorne_test::ExpectLuaCases(env, "",
                               {
                                   {"no object: raises", "not pcall(Native.GameTool.GetLuminSetting)"},
                                   {"no object: bloom raises", "not pcall(Native.GameTool.SetBloomVolume, 1, 1, 1)"},
                               });
}

TEST_F(EffectsTest, TheLuminanceQueryReadsTheSceneSetting) {
    VolumeScene scene(true, false, false);
    auto* lumin = scene.volumeGo->AddComponent<vorne::GlobalLuminSetting>();
    lumin->SceneLumin = 0.8f;
    lumin->PlayerLumin = 0.5f;
    lumin->SceneUILumin = 0.25f;
    // 0.8 has no exact float form and comes back to the script as roughly 0.80000001, hence the
    // tolerance; 0.5 and 0.25 are exact and can be compared directly.
    vorne_test::ExpectLuaCases(env, "ok, s, p, u = Native.GameTool.GetLuminSetting()",
                               {{"found", "ok == true"},
                                {"values", "math.abs(s - 0.8) < 1e-6 and p == 0.5 and u == 0.25"}});
}

// Normalised time is time played divided by clip length and is not wrapped: 3 / 2 = 1.5 for the
// looping Idle and 3 / 4 = 0.75 for Wave, which has not reached its end. An index outside the two
// layers gives 0 and logs an error instead of raising.
TEST_F(EffectsTest, AnimatorQueriesReadTheLayerAndRefuseOtherIndices) {
    auto* idle = engine::AnimClip::Create("Idle", 2);
    auto* wave = engine::AnimClip::Create("Wave", 4);
    idle->set_looping(true);
    auto* controller = engine::StateController::Create("Hero");
    // Layers are numbered in the order they are added, so Base is 0 and Upper is 1; swapping these
    // two lines would swap every expected pair below.
    controller->AddState(controller->AddLayer("Base"), "Idle", idle);
    controller->AddState(controller->AddLayer("Upper"), "Wave", wave);
    SceneObject* hero = SceneObject::Create("hero");
    auto* animator = hero->AddComponent<engine::Animator>();
    animator->set_controller(controller);
    animator->Step(3);  // Idle: 1.5 loops; Wave: 0.75
    SetGlobal("anim", static_cast<engine::Component*>(animator));
    SetGlobal("idleHash", engine::StateHash("Idle"));
    SetGlobal("waveHash", engine::StateHash("Wave"));
    vorne_test::ExpectLuaCases(env, R"(
        local G = Native.GameTool
        h0, h1 = G.GetShortNameHash(anim, 0), G.GetShortNameHash(anim, 1)
        t0, t1 = G.GetNormalizedTime(anim, 0), G.GetNormalizedTime(anim, 1)
        l0, l1 = G.GetAnimatorStateInfoLen(anim, 0), G.GetAnimatorStateInfoLen(anim, 1)
        bad = {G.GetShortNameHash(anim, 2), G.GetNormalizedTime(anim, -1), G.GetAnimatorStateInfoLen(anim, 99)}
    )",
                               {
                                   {"hashes", "h0 == idleHash and h1 == waveHash"},
                                   {"whole loops count up", "math.abs(t0 - 1.5) < 1e-5 and math.abs(t1 - 0.75) < 1e-5",
                                    "t0..' '..t1"},
                                   {"lengths", "l0 == 2 and l1 == 4"},
                                   {"other layers give 0", "bad[1] == 0 and bad[2] == 0 and bad[3] == 0"},
                               });
    // Exactly three errors means one for each bad index, 2 being just past the last layer, -1
    // below the first and 99 far beyond, and none from the six valid queries.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);
    EXPECT_TRUE(log.Contains("layer 99 is not a layer of the animator"));
}

TEST_F(EffectsTest, RotationArithmeticReturnsItsOutValues) {
    SceneObject* go = SceneObject::Create("mover");
    SceneObject* parent = SceneObject::Create("parent");
    SceneObject* kid = Child("kid", parent);
    // The parent is turned so that local and world rotation differ. The kid already faces 90 in
    // world space, so blending towards 90 there would leave its local yaw at 0; the expected 45
    // arises only in local space.
    parent->transform()->set_rotation(engine::Quaternion::Euler(0, 90, 0));
    SetGlobal("go", go);
    SetGlobal("kid", kid);
    // Facing +x is a yaw of 90, whose quaternion has y and w equal to the sine and cosine of 45
    // degrees, both the square root of 0.5. A time of 0.5 from yaw 0 gives 45, and a time of 5 is
    // cut to 1 and lands on 90 instead of overshooting.
    vorne_test::ExpectLuaCases(env, R"(
        local G = Native.GameTool
        function near(a, b) return math.abs(a - b) < 1e-4 end
        vx, vy, vz = G.GetVecMul(90, 0, 0, 1)
        qx, qy, qz, qw = G.LookRotation(1, 0, 0, 0, 1, 0)
        ex, ey, ez = G.LerpRotation(go, 1, 0, 0, 0.5)
        fx, fy, fz = G.LerpRotation(go, 1, 0, 0, 5)
        G.LerpLocalRotation(kid, 0, 90, 0, 0.5)
        local e = kid.transform.localEuler
        ky = e.y
    )",
                               {
                                   {"a yaw of 90 turns +z to +x", "near(vx, 1) and near(vy, 0) and near(vz, 0)"},
                                   {"facing +x", "near(qx, 0) and near(qy, math.sqrt(0.5)) and near(qz, 0) and near(qw, math.sqrt(0.5))"},
                                   {"half-way", "near(ex, 0) and near(ey, 45) and near(ez, 0)", "ex..' '..ey..' '..ez"},
                                   {"time clamps to 1", "near(fy, 90)", "fy"},
                                   {"local half-way", "near(ky, 45)", "ky"},
                               });
    // LerpRotation also turns the object itself and does not just return the angles; this is the
    // state left by its second call.
    EXPECT_NEAR(go->transform()->euler().y, 90.0f, 1e-3f);
}

TEST_F(EffectsTest, TheMeterAndThePersistentFolder) {
    vorne_test::ScratchFolder scratch{"effects-persistent"};
    // The writable folder is redirected into the scratch folder before the script runs, because
    // DeletePersistentDir empties whatever folder is set at that moment.
    const std::filesystem::path root = scratch.path() / "persistent";
    std::filesystem::create_directories(root / "sub");
    // One file lies at the top and one in a subfolder, so the deletion has to go down the tree.
    // The temporary streams close at the end of their statements, so both files are complete
    // before anything is deleted.
    std::ofstream(root / "a.txt") << "a";
    std::ofstream(root / "sub" / "b.txt") << "b";
    engine::Application::SetWritableFolder(root.string());
    vorne_test::ExpectLuaCases(env, R"(
        fps = Native.GameTool.GetFPS()
        Native.GameTool.DeletePersistentDir()
    )",
                               {{"a number", "type(fps) == 'number' and fps == 0"}});
    EXPECT_TRUE(std::filesystem::is_directory(root)) << "the folder itself stays";
    EXPECT_TRUE(std::filesystem::is_empty(root));
    // The test made no such object, so it comes from asking for the rate. That first answer is 0
    // because no frame has been stepped since the meter appeared.
    SceneObject* meter = SceneObject::Find("FPS");
    ASSERT_NE(meter, nullptr);
    ASSERT_NE(meter->GetComponent<vorne::CheckFPS>(), nullptr);
    Run("Native.GameTool.HideFPS()");
    // The component is looked for only after a step, which gives a removal that waits for the end
    // of the frame time to happen.
    frames.Step();
    EXPECT_EQ(meter->GetComponent<vorne::CheckFPS>(), nullptr);
    Run("Native.GameTool.HideFPS()");  // makes a meter and takes it down again
    frames.Step();
    // This looks for the component anywhere instead of on the old object, so a meter made by the
    // second HideFPS on a new object would be noticed as well.
    EXPECT_EQ(engine::FindComponent<vorne::CheckFPS>(true), nullptr);
}

}  // namespace
}  // namespace effects_test
