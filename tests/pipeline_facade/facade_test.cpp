// RenderFeatureManager over the current pipeline asset and GlobalLuminSetting in a scene: feature
// switches by name, quality settings (with the render scale checked), luminance globals, the
// cached outline feature and its layer mask, and the luminance component's enable and disable.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "boot/registrars.h"
#include "engine/assets/asset_store.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/lod_group.h"
#include "engine/render/pipeline.h"
#include "engine/render/shader.h"
#include "engine/render/volume.h"
#include "presentation/pipeline/facade.h"
#include "presentation/pipeline/lumin_global_setting.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "tests/support/lua_cases.h"

namespace facade_test {
namespace {

using engine::RendererFeature;
using engine::RenderObjectsFeature;
using engine::ShaderGlobals;
using vorne::RenderFeatureManager;

// Gives each test a new pipeline asset, a script environment with the native bindings, and a log
// to inspect. The pipeline itself is reached through static calls, so its state would otherwise
// pass from one test to the next.
class FacadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The facade keeps static state, such as the cached outline feature and curEffectTimeTime,
        // which a new fixture object does not clear.
        RenderFeatureManager::Reset();
        engine::PipelineAsset::set_current(engine::PipelineAsset::Create());
        vorne::RegisterShellBindings(env);
    }
    void TearDown() override {
        // Runs before the members are destroyed, so the facade and the pipeline are reset while
        // the script environment still exists.
        RenderFeatureManager::Reset();
        engine::RenderPipeline::Reset();
    }

    // Dereferences the current asset unchecked: neither this nor Add may be used once a test has
    // set the asset to null.
    engine::PipelineRenderer& renderer() { return *engine::PipelineAsset::current()->renderer(); }
    // The type matters as well as the name, because the outline search takes only a
    // RenderObjectsFeature. The typed pointer also lets tests read the layer mask directly.
    template <class F = RendererFeature>
    F* Add(const std::string& name, bool active = true) {
        F* f = engine::AssetStore::Create<F>(name);
        f->set_isActive(active);
        renderer().AddFeature(f);
        return f;
    }
    // Follows the renderer's own order and includes inactive features, so it shows both what is
    // listed and where.
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (RendererFeature* f : renderer().features()) out.push_back(f->name());
        return out;
    }
    void Run(const std::string& code) { env.RunChunk(code, "test"); }

    // Members are destroyed in reverse: first the log, then the script environment, and the frame
    // driver last.
    vorne_test::FrameDriver frames;
    script::Env env;
    engine::LogCapture log;
};

TEST_F(FacadeTest, FeaturesSwitchAddAndRemoveByName) {
    RendererFeature* grass1 = Add("Grass");
    RendererFeature* grass2 = Add("Grass");
    RendererFeature* scan = Add("Scan", false);
    Run("Native.RenderFeatureManager.SetFeatureActive('Grass', false)");
    EXPECT_FALSE(grass1->isActive());
    EXPECT_TRUE(grass2->isActive()) << "only the first of the name";
    Run("Native.RenderFeatureManager.SetFeatureActive('Nothing', false)");

    // A feature whose name is listed already switches the listed one on instead of joining.
    RendererFeature* another = engine::AssetStore::Create<RendererFeature>("Scan");
    // Handed to the scripts as the base type engine::Object, so the binding has to find the
    // feature type again by itself.
    env.Global().Set("another", static_cast<engine::Object*>(another));
    Run("Native.RenderFeatureManager.AddRendererFeature(another)");
    // "Scan" was added switched off. Adding another feature of that name turns the listed one on,
    // and the count stays at 3 because the newcomer is not taken in.
    EXPECT_TRUE(scan->isActive());
    EXPECT_EQ(renderer().featureCount(), 3);
    RendererFeature* fresh = engine::AssetStore::Create<RendererFeature>("Zoom");
    env.Global().Set("fresh", static_cast<engine::Object*>(fresh));
    Run("Native.RenderFeatureManager.AddRendererFeature(fresh)");
    // "Zoom" matches no listed name, so it joins, at the end of the list.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Grass", "Grass", "Scan", "Zoom"}));

    Run("Native.RenderFeatureManager.HideAllRendererFeature()");
    for (RendererFeature* f : renderer().features()) EXPECT_FALSE(f->isActive()) << f->name();
    // Acts on both features named "Grass", while SetFeatureActive above touched only the first.
    Run("Native.RenderFeatureManager.RemoveRendererFeature('Grass')");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Scan", "Zoom"})) << "every feature of the name";
    Run("Native.RenderFeatureManager.RemoveAllRendererFeature()");
    EXPECT_TRUE(Names().empty());
}

TEST_F(FacadeTest, QualitySettingsAndTheRenderScaleCheck) {
    engine::PipelineAsset* asset = engine::PipelineAsset::current();
    Run(R"(
        local M = Native.RenderFeatureManager
        M.SetShadowDistance(80)
        M.SetShadowMapResolution(1024)
        M.SetMSAA(4)
        M.SetLODCrossFadeTime(1.25)
        M.SetRenderScale(0.75)
    )");
    // Exact comparison works because 80, 0.75 and 1.25 can be held in a float without rounding.
    EXPECT_EQ(asset->shadowDistance(), 80.0f);
    EXPECT_EQ(asset->mainLightShadowmapResolution(), 1024);
    EXPECT_EQ(asset->msaaSampleCount(), 4);
    EXPECT_EQ(engine::LodGroup::crossFadeTime(), 1.25f);
    EXPECT_EQ(asset->renderScale(), 0.75f);
    // Covers zero, a negative, NaN, infinity, a huge value and one just above the limit. The
    // asset's own setter would pull such values into range; the facade refuses them, so 0.75
    // stays.
    const float refused[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), 1e9f, 2.01f};
    for (float scale : refused) {
        // Cleared for each value, so that an error left from the previous round cannot satisfy the
        // check.
        log.Clear();
        RenderFeatureManager::SetRenderScale(scale);
        EXPECT_EQ(asset->renderScale(), 0.75f) << scale;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SetRenderScale refused")) << scale;
    }
    // Exactly 2 is still accepted. Together with the refused 2.01 this pins the upper limit as
    // inclusive.
    RenderFeatureManager::SetRenderScale(2.0f);
    EXPECT_EQ(asset->renderScale(), 2.0f);
    // The fade time is static on LodGroup and not part of the asset that SetUp replaces, so
    // without this 1.25 would remain for later tests.
    engine::LodGroup::set_crossFadeTime(0.5f);
}

TEST_F(FacadeTest, WithoutAPipelineAssetNothingChangesAndOnlyTheOutlineLogs) {
    engine::PipelineAsset::set_current(nullptr);
    // Each of these calls has to look for the asset before using it. Looking up the outline
    // feature is among the quiet ones; only changing its mask reports the missing feature.
    Run(R"(
        local M = Native.RenderFeatureManager
        M.SetFeatureActive('Grass', false)
        M.AddRendererFeature(nil)
        M.RemoveRendererFeature('Grass')
        M.HideAllRendererFeature()
        M.RemoveAllRendererFeature()
        M.SetShadowDistance(1)
        M.SetRenderScale(1)
        M.SetShadowMapResolution(1)
        M.SetMSAA(1)
        found = M.GetOutlineLayerRenderObjects()
    )");
    // Checked before the two mask calls below, which do log.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    Run("Native.RenderFeatureManager.AddOutlineLayerMask(5)");
    Run("Native.RenderFeatureManager.RemoveOutlineLayerMask(5)");
    // The calls for a single layer report under the name of the list version, so a search of the
    // log has to use the plural names.
    EXPECT_TRUE(log.Contains("RenderFeatureManager.AddOutlineLayerMasks outlineFeature is null"));
    EXPECT_TRUE(log.Contains("RenderFeatureManager.RemoveOutlineLayerMasks outlineFeature is null"));
}

TEST_F(FacadeTest, LuminanceGlobalsAreOneMinusTheValues) {
    // The arguments are scene, player, scene UI and bloom: 1 - 0.8 = 0.2, 1 - 1 = 0 twice, and 1 -
    // 0.9 = 0.1.
    Run("Native.RenderFeatureManager.SetGlobalLumin(0.8, 1, 1, 0.9)");
    // 0.8 and 0.9 have no exact float form, so these two need a tolerance, while 1 - 1 is exactly
    // 0.
    EXPECT_NEAR(ShaderGlobals::GetFloat("_SceneLumin"), 0.2f, 1e-6f);
    EXPECT_EQ(ShaderGlobals::GetFloat("_PlayerLumin"), 0.0f);
    EXPECT_EQ(ShaderGlobals::GetFloat("_SceneUILumin"), 0.0f);
    EXPECT_NEAR(ShaderGlobals::GetFloat("_BloomLumin"), 0.1f, 1e-6f);
    vorne_test::ExpectLuaCases(env, "Native.RenderFeatureManager.curEffectTimeTime = 12.5",
                               {{"the scan start time is kept", "Native.RenderFeatureManager.curEffectTimeTime == 12.5"}});
    // Reads the C++ field directly, which shows that the script wrote to it and not to a copy in
    // its own table.
    EXPECT_EQ(RenderFeatureManager::curEffectTimeTime, 12.5f);
}

TEST_F(FacadeTest, OutlineMasksGoToTheFirstOutlineFeatureOnce) {
    Add("Grass");
    Add("OutlineFirstButPlain");  // named like one but of another kind: not taken, search ends
    auto* outline = Add<RenderObjectsFeature>("Outline");
    // The plain feature stands ahead of the real one and ends the search, so the result is null
    // and nothing is cached. Taking it out of the list below lets the next search reach "Outline".
    EXPECT_EQ(RenderFeatureManager::GetOutlineLayerRenderObjects(), nullptr);
    EXPECT_EQ(RenderFeatureManager::CachedOutline(), nullptr);
    renderer().RemoveFeatures("OutlineFirstButPlain");

    // Kept to show that changing the mask raises the renderer's version.
    const int before = renderer().version();
    // Layer 5 is 1 << 5 = 32, and adding it twice still gives 32 because bits are set, not summed.
    // 33 wraps to bit 1, worth 2, and 7 is 128, so the list leaves 32 + 2 + 128 = 162. Removing 5
    // and 1 leaves 128, and the -1 in the last list does not disturb it.
    vorne_test::ExpectLuaCases(env, R"(
        local M = Native.RenderFeatureManager
        M.AddOutlineLayerMask(5)
        M.AddOutlineLayerMask(5)
        afterAdd = M.GetOutlineLayerRenderObjects().layerMask
        M.AddOutlineLayerMasks({33, 7})
        afterList = M.GetOutlineLayerRenderObjects().layerMask
        M.RemoveOutlineLayerMask(5)
        M.RemoveOutlineLayerMasks({1, -1})
        afterRemove = M.GetOutlineLayerRenderObjects().layerMask
        cached = M.m_outlineRenderObjects
    )",
                               {
                                   {"bit 5 once", "afterAdd == 32"},
                                   {"layer 33 is bit 1", "afterList == 32 + 2 + 128"},
                                   {"cleared bits", "afterRemove == 128"},
                                   {"the cache is readable", "cached ~= nil and cached.name == 'Outline'"},
                               });
    EXPECT_EQ(outline->layerMask(), 128);
    EXPECT_GT(renderer().version(), before) << "the renderer rebuilds";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// The cache is the scripts' to set and clear, but a feature the pipeline no longer lists (removed
// or destroyed) is never written to again: the next operation searches the list afresh.
TEST_F(FacadeTest, TheCachedOutlineDoesNotOutliveItsRemoval) {
    auto* first = Add<RenderObjectsFeature>("Outline");
    // Finds and caches the first outline feature, the one each round below must come back to.
    ASSERT_EQ(RenderFeatureManager::GetOutlineLayerRenderObjects(), first);
    // Listed behind "Outline", so a search never picks it. It serves at the end, when a script
    // chooses it directly.
    auto* second = Add<RenderObjectsFeature>("OutlineLate");

    // Three ways for a feature to leave the list: through the facade, behind the facade's back,
    // and by destruction. The lambdas capture nothing, which is what lets them convert to the
    // plain function pointer.
    const struct {
        const char* what;
        void (*change)(engine::PipelineRenderer&, RenderObjectsFeature*);
        // Marks the case after which the pointer must not be read again.
        bool destroys = false;
    } removals[] = {
        {"removed by name", [](engine::PipelineRenderer&, RenderObjectsFeature* f) {
             RenderFeatureManager::RemoveRendererFeature(f->name());
         }},
        {"removed by the pipeline itself", [](engine::PipelineRenderer& r, RenderObjectsFeature* f) { r.RemoveFeature(f); }},
        {"destroyed", [](engine::PipelineRenderer&, RenderObjectsFeature* f) { engine::Object::DestroyNow(f); }, true},
    };
    for (const auto& c : removals) {
        SCOPED_TRACE(c.what);
        // Forgets the feature cached in the round before, so that the lookup below searches the
        // list.
        RenderFeatureManager::ClearOutlineLayerRenderObjects();
        auto* cached = Add<RenderObjectsFeature>("OutlineCached");
        // Add puts the feature at the end, behind "Outline". Taking it out and inserting it at
        // index 0 makes the search meet it first. Removing it from the list does not destroy it,
        // so the same pointer can go back in.
        renderer().RemoveFeature(cached);
        renderer().InsertFeature(0, cached);
        ASSERT_EQ(RenderFeatureManager::GetOutlineLayerRenderObjects(), cached);
        const int cachedMask = cached->layerMask();
        c.change(renderer(), cached);
        // The cache is checked against the list when read, so it gives null even when the feature
        // left without the facade being told.
        EXPECT_EQ(RenderFeatureManager::CachedOutline(), nullptr);
        RenderFeatureManager::AddOutlineLayerMask(3);
        EXPECT_EQ(RenderFeatureManager::GetOutlineLayerRenderObjects(), first) << "found again in the list";
        // After destruction the pointer is dead, so its mask is compared only in the two cases
        // that merely remove it.
        if (!c.destroys) EXPECT_EQ(cached->layerMask(), cachedMask) << "the removed one is left alone";
    }
    // Each round sets layer 3 on this feature, 1 << 3 = 8. Three times the same bit is still 8,
    // and no round wrote anything else.
    EXPECT_EQ(first->layerMask(), 8);

    // Set by the scripts: kept while listed, whatever its name.
    env.Global().Set("second", static_cast<engine::Object*>(second));
    Run("Native.RenderFeatureManager.SetOutlineLayerRenderObjects(second)");
    RenderFeatureManager::AddOutlineLayerMask(4);
    // 1 << 4 = 16 lands on the feature the script chose, although "Outline" stands earlier in the
    // list: a cached feature that is still listed goes before a search.
    EXPECT_EQ(second->layerMask(), 16);
    Run("Native.RenderFeatureManager.m_outlineRenderObjects = nil");
    // Assigning nil from a script empties the cache, so this lookup searches again and caches the
    // first one.
    EXPECT_EQ(RenderFeatureManager::GetOutlineLayerRenderObjects(), first);
    RenderFeatureManager::RemoveAllRendererFeature();
    // The cached feature is no longer listed and a new search finds nothing, so the call ends in
    // the log message instead of writing to the old feature.
    RenderFeatureManager::AddOutlineLayerMask(4);
    EXPECT_TRUE(log.Contains("RenderFeatureManager.AddOutlineLayerMasks outlineFeature is null"));
}

// "Global Setting/Global Volume" carrying the luminance component, optionally with a bloom.
struct LuminScene {
    engine::SceneObject* root = engine::SceneObject::Create("Global Setting");
    engine::SceneObject* go = engine::SceneObject::Create("Global Volume");
    vorne::GlobalLuminSetting* lumin = nullptr;
    // A negative threshold means no Volume and no bloom at all, which differs from a bloom whose
    // threshold is 0.
    explicit LuminScene(float bloomThreshold) {
        go->transform()->SetParent(root->transform(), false);
        if (bloomThreshold >= 0) {
            auto* volume = go->AddComponent<engine::Volume>();
            volume->profile()->Add<engine::Bloom>()->threshold().SetFloat(bloomThreshold);
        }
        // Inactive before the component is added, so the component is not enabled until the test
        // calls SetActive(true). By then the fields below are filled in; otherwise enabling would
        // act on the defaults.
        go->SetActive(false);
        lumin = go->AddComponent<vorne::GlobalLuminSetting>();
        lumin->SceneLumin = 0.8f;
        lumin->PlayerLumin = 0.6f;
        lumin->SceneUILumin = 0.5f;
        lumin->BakedMinLumin = 0.3f;
        lumin->BakedDefaultMinLumin = 0.1f;
        lumin->Gray = 0.7f;
    }
};

TEST_F(FacadeTest, TheLuminanceSettingActsOnEnableAndDisable) {
    // The bloom global is one minus the threshold, 1 - 0.75 = 0.25. Without a bloom it is 0.
    const struct {
        const char* what;
        float threshold;  // < 0: no bloom override anywhere
        float bloomGlobal;
    } cases[] = {{"with a bloom", 0.75f, 0.25f}, {"without a bloom component", -1, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a value that nothing else here sets, so the 0 found after enabling must have
        // been written by enabling.
        ShaderGlobals::SetFloat("_OpenGray", 5);
        LuminScene scene(c.threshold);
        scene.go->SetActive(true);
        EXPECT_NEAR(ShaderGlobals::GetFloat("_SceneLumin"), 0.2f, 1e-6f);
        EXPECT_NEAR(ShaderGlobals::GetFloat("_PlayerLumin"), 0.4f, 1e-6f);
        EXPECT_NEAR(ShaderGlobals::GetFloat("_SceneUILumin"), 0.5f, 1e-6f);
        EXPECT_NEAR(ShaderGlobals::GetFloat("_BloomLumin"), c.bloomGlobal, 1e-6f);
        // Passed on as it is, 0.3, and not as one minus the value like the four luminance globals.
        EXPECT_FLOAT_EQ(ShaderGlobals::GetFloat("_BakedMinLumin"), 0.3f);
        // Enabling writes 0 and not the component's Gray of 0.7, which reaches the shader only
        // through SetGray.
        EXPECT_EQ(ShaderGlobals::GetFloat("_OpenGray"), 0.0f);

        // Later changes wait for a call.
        scene.lumin->SceneLumin = 0.1f;
        // The globals are written when the component is enabled, not followed each frame: the
        // field now says 0.1, yet the global is still 1 - 0.8 = 0.2.
        EXPECT_NEAR(ShaderGlobals::GetFloat("_SceneLumin"), 0.2f, 1e-6f);
        scene.lumin->SetGray();
        EXPECT_FLOAT_EQ(ShaderGlobals::GetFloat("_OpenGray"), 0.7f);

        // Disabling puts the four luminance globals at 0, which stands for a luminance of 1. The
        // baked minimum goes to BakedDefaultMinLumin, 0.1, and the gray back to 0.
        scene.lumin->set_enabled(false);
        for (const char* g : {"_SceneLumin", "_PlayerLumin", "_SceneUILumin", "_BloomLumin"})
            EXPECT_EQ(ShaderGlobals::GetFloat(g), 0.0f) << g;
        EXPECT_FLOAT_EQ(ShaderGlobals::GetFloat("_BakedMinLumin"), 0.1f);
        EXPECT_EQ(ShaderGlobals::GetFloat("_OpenGray"), 0.0f);
        // Destroying the root takes the child with it, so the next round does not find a second
        // pair of objects with the same names.
        engine::Object::DestroyNow(scene.root);
    }
}

TEST_F(FacadeTest, TheLuminanceDefaultsLeaveBakedAndGrayAlone) {
    LuminScene scene(-1);
    scene.go->SetActive(true);
    // Raises the gray global to 0.7 first, so that a reset by SetDefault would show.
    scene.lumin->SetGray();
    // Sets the fields to 1 and the globals to 1 - 1 = 0. It is narrower than disabling, which also
    // changes the baked minimum and the gray: here they keep 0.3 and 0.7.
    scene.lumin->SetDefault();
    EXPECT_EQ(scene.lumin->SceneLumin, 1.0f);
    EXPECT_EQ(scene.lumin->PlayerLumin, 1.0f);
    EXPECT_EQ(scene.lumin->SceneUILumin, 1.0f);
    for (const char* g : {"_SceneLumin", "_PlayerLumin", "_SceneUILumin", "_BloomLumin"})
        EXPECT_EQ(ShaderGlobals::GetFloat(g), 0.0f) << g;
    EXPECT_FLOAT_EQ(ShaderGlobals::GetFloat("_BakedMinLumin"), 0.3f);
    EXPECT_FLOAT_EQ(ShaderGlobals::GetFloat("_OpenGray"), 0.7f);
}

}  // namespace
}  // namespace facade_test
