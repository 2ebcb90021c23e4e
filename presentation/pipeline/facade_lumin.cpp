// The luminance half of RenderFeatureManager and the scan start time: shader globals only, no
// pipeline asset needed.
#include "presentation/pipeline/facade.h"

#include "engine/render/property_ids.h"
#include "engine/render/shader.h"

namespace vorne {

// Starts below ScanRenderPass's threshold of 0.01, so no scan is drawn until a script sets a start
// time.
float RenderFeatureManager::curEffectTimeTime = 0.0f;

// ---- luminance ----

int RenderFeatureManager::BloomLuminId() {
    // The function-local static is filled on the first call, not at program start, so the engine's
    // id table is not needed during static initialisation.
    static const int id = engine::PropertyIds::Of("_BloomLumin");
    return id;
}
int RenderFeatureManager::SceneLuminId() {
    static const int id = engine::PropertyIds::Of("_SceneLumin");
    return id;
}
int RenderFeatureManager::PlayerLuminId() {
    static const int id = engine::PropertyIds::Of("_PlayerLumin");
    return id;
}
int RenderFeatureManager::SceneUILuminId() {
    static const int id = engine::PropertyIds::Of("_SceneUILumin");
    return id;
}

void RenderFeatureManager::SetGlobalLumin(float scene, float player, float sceneUI, float bloom) {
    // The shaders get the distance below 1: bloom 0.75 is stored as 0.25. Nothing is clamped, so
    // 1.5 becomes -0.5.
    engine::ShaderGlobals::SetFloat(BloomLuminId(), 1.0f - bloom);
    engine::ShaderGlobals::SetFloat(SceneLuminId(), 1.0f - scene);
    engine::ShaderGlobals::SetFloat(PlayerLuminId(), 1.0f - player);
    engine::ShaderGlobals::SetFloat(SceneUILuminId(), 1.0f - sceneUI);
}

}  // namespace vorne
