#pragma once
// RenderFeatureManager: the scripts' controls of the render pipeline at run time. They switch,
// add and remove the renderer features of the current pipeline asset's default renderer by name,
// change the asset's quality settings, set the four luminance globals the content's shaders read,
// and add or remove layers from the filter of the pipeline's outline feature. It also keeps the
// start time of the scan effect.
//
// Without a current pipeline asset the feature, quality and outline operations change nothing
// (the outline operations log that they found no outline feature). Names are compared exactly
// and features are searched in list order; the outline search takes the first feature whose name
// contains "Outline".
//
// The cached outline feature is used only while it is still in the feature list: once removed
// (by these operations or any other road) or destroyed, it is forgotten and the next outline
// operation searches again, so layers never go to a feature the pipeline no longer draws.
// A render scale that is not a finite number in (0, kMaxRenderScale] is refused with a log line
// and the asset keeps its scale. Changes to the asset are shared by every camera. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/object.h"

namespace engine {
class PipelineAsset;
class PipelineRenderer;
class RenderObjectsFeature;
class RendererFeature;
}  // namespace engine

namespace vorne {

class RenderFeatureManager {
public:
    static constexpr std::string_view kOutlineMark = "Outline";
    static constexpr float kMaxRenderScale = 2.0f;

    // Start time of the scan effect, set by the scripts and read by the scan pass.
    static float curEffectTimeTime;

    static void SetFeatureActive(const std::string& name, bool isActive);
    // A feature of the same name already listed is made active instead of adding this one.
    static void AddRendererFeature(engine::RendererFeature* feature);
    static void RemoveRendererFeature(const std::string& name);
    static void HideAllRendererFeature();
    static void RemoveAllRendererFeature();

    static void SetShadowDistance(float distance);
    static void SetRenderScale(float scale);
    static void SetShadowMapResolution(int resolution);
    static void SetMSAA(int sampleCount);
    // "_BloomLumin" = 1 - bloom, "_SceneLumin" = 1 - scene, "_PlayerLumin" = 1 - player,
    // "_SceneUILumin" = 1 - sceneUI, in this order.
    static void SetGlobalLumin(float scene, float player, float sceneUI, float bloom);
    // The engine's level-of-detail cross-fade seconds (negative or non-finite values refused).
    static void SetLODCrossFadeTime(float seconds);

    static void ClearOutlineLayerRenderObjects();
    static void SetOutlineLayerRenderObjects(engine::RenderObjectsFeature* feature);
    // The cached outline feature, else the first listed feature whose name contains "Outline"
    // when it is a render-objects feature (cached then); null otherwise.
    static engine::RenderObjectsFeature* GetOutlineLayerRenderObjects();
    // The cache as the scripts read m_outlineRenderObjects: null once it left the list.
    static engine::RenderObjectsFeature* CachedOutline();
    // Layers wrap at 32: layer 33 is bit 1, -1 is bit 31.
    static void AddOutlineLayerMask(int layer);
    static void AddOutlineLayerMasks(const std::vector<int>& layers);
    static void RemoveOutlineLayerMask(int layer);
    static void RemoveOutlineLayerMasks(const std::vector<int>& layers);

    // Property ids of the luminance globals, looked up once.
    static int BloomLuminId();
    static int SceneLuminId();
    static int PlayerLuminId();
    static int SceneUILuminId();

    // Static state back to its start (tests).
    static void Reset();

private:
    // The current asset's default renderer, or null.
    static engine::PipelineRenderer* Renderer();
    static void ChangeOutlineMask(const std::vector<int>& layers, bool add, const char* failure);

    static engine::Ref<engine::RenderObjectsFeature> m_outlineRenderObjects;
};

}  // namespace vorne
