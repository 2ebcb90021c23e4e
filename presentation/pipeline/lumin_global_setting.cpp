/*
 * Pushes the component's fields into shader globals, with the four luminance values going through
 * RenderFeatureManager, which stores one minus each.
 */
#include "presentation/pipeline/lumin_global_setting.h"

#include "engine/render/shader.h"
#include "engine/render/volume.h"
#include "presentation/pipeline/facade.h"

namespace vorne {

namespace {

// Without a bloom override in the stack the scene counts as unbloomed: threshold 1.
float CurrentBloomThreshold() {
    const engine::VolumeStack& stack = engine::VolumeStack::Current();
    if (const engine::Bloom* bloom = stack.Get<engine::Bloom>()) return bloom->threshold().floatValue();
    return 1.0f;
}

}  // namespace

void GlobalLuminSetting::SetGlobalLumin() {
    // The bloom threshold is read at this moment: a threshold of 0.75 ends up as 0.25 in
    // "_BloomLumin".
    RenderFeatureManager::SetGlobalLumin(SceneLumin, PlayerLumin, SceneUILumin, CurrentBloomThreshold());
    engine::ShaderGlobals::SetFloat(kBakedMinLumin, BakedMinLumin);
    engine::ShaderGlobals::SetFloat(kOpenGray, 0.0f);
}

void GlobalLuminSetting::OnDeactivated() {
    // Ones become zeros in the globals; the component's own fields are kept, so activating it
    // again restores the scene's values.
    RenderFeatureManager::SetGlobalLumin(1, 1, 1, 1);
    engine::ShaderGlobals::SetFloat(kBakedMinLumin, BakedDefaultMinLumin);
    engine::ShaderGlobals::SetFloat(kOpenGray, 0.0f);
}

void GlobalLuminSetting::SetDefault() {
    SceneLumin = PlayerLumin = SceneUILumin = 1.0f;
    RenderFeatureManager::SetGlobalLumin(1, 1, 1, 1);
}

void GlobalLuminSetting::SetGray() { engine::ShaderGlobals::SetFloat(kOpenGray, Gray); }

}  // namespace vorne
