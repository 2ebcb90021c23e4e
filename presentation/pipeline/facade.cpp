/*
 * Turns static script calls into changes on the current pipeline asset and its default renderer.
 * Both are looked up again on use, so a swapped asset is picked up by the next call. Feature calls
 * go through Renderer(), while the quality setters write to the asset itself, apart from the
 * cross-fade time, which goes to the engine's LOD groups. The outline calls share one cached
 * feature, which is checked against the renderer's list before use, and the four layer calls all
 * end in ChangeOutlineMask.
 */
#include "presentation/pipeline/facade.h"

#include <algorithm>
#include <cmath>

#include "core/log/debugger.h"
#include "engine/render/lod_group.h"
#include "engine/render/pipeline.h"

namespace vorne {

engine::Ref<engine::RenderObjectsFeature> RenderFeatureManager::m_outlineRenderObjects;

namespace {

// Compares pointers, not names, so a different feature with the same name does not keep the cached
// one valid.
bool Listed(const engine::PipelineRenderer& renderer, const engine::RendererFeature* feature) {
    const std::vector<engine::RendererFeature*> features = renderer.features();
    return std::find(features.begin(), features.end(), feature) != features.end();
}

}  // namespace

// Null both without a current asset and when the asset has no renderer, so one test in the callers
// covers the two cases.
engine::PipelineRenderer* RenderFeatureManager::Renderer() {
    engine::PipelineAsset* asset = engine::PipelineAsset::current();
    return asset ? asset->renderer() : nullptr;
}

// ---- features ----

void RenderFeatureManager::SetFeatureActive(const std::string& name, bool isActive) {
    if (engine::PipelineRenderer* r = Renderer())
        if (engine::RendererFeature* f = r->FindFeature(name)) f->set_isActive(isActive);
}

void RenderFeatureManager::AddRendererFeature(engine::RendererFeature* feature) {
    engine::PipelineRenderer* r = Renderer();
    if (!r || !feature || feature->IsDestroyed()) return;
    // Only the name counts here: a different object under a listed name is not added, and the
    // listed one is switched on even if it had been hidden.
    if (engine::RendererFeature* listed = r->FindFeature(feature->name())) {
        listed->set_isActive(true);
        return;
    }
    r->AddFeature(feature);
}

void RenderFeatureManager::RemoveRendererFeature(const std::string& name) {
    if (engine::PipelineRenderer* r = Renderer()) r->RemoveFeatures(name);
}

void RenderFeatureManager::HideAllRendererFeature() {
    if (engine::PipelineRenderer* r = Renderer())
        for (engine::RendererFeature* f : r->features()) f->set_isActive(false);
}

// The outline cache is left alone; CachedOutline drops it on its next call because the feature is
// no longer listed.
void RenderFeatureManager::RemoveAllRendererFeature() {
    if (engine::PipelineRenderer* r = Renderer()) r->ClearFeatures();
}

// ---- quality ----

void RenderFeatureManager::SetShadowDistance(float distance) {
    if (engine::PipelineAsset* a = engine::PipelineAsset::current()) a->set_shadowDistance(distance);
}

void RenderFeatureManager::SetRenderScale(float scale) {
    engine::PipelineAsset* a = engine::PipelineAsset::current();
    if (!a) return;
    // A scale of 0 or NaN would size the camera targets to nothing or to garbage, a huge one
    // would ask for targets no phone holds: the asset keeps what it has.
    if (!(scale > 0.0f && scale <= kMaxRenderScale)) {
        Debugger::LogError("RenderFeatureManager.SetRenderScale refused {0}", scale);
        return;
    }
    a->set_renderScale(scale);
}

void RenderFeatureManager::SetShadowMapResolution(int resolution) {
    if (engine::PipelineAsset* a = engine::PipelineAsset::current()) a->set_mainLightShadowmapResolution(resolution);
}

void RenderFeatureManager::SetMSAA(int sampleCount) {
    if (engine::PipelineAsset* a = engine::PipelineAsset::current()) a->set_msaaSampleCount(sampleCount);
}

void RenderFeatureManager::SetLODCrossFadeTime(float seconds) { engine::LodGroup::set_crossFadeTime(seconds); }

// ---- outline ----

void RenderFeatureManager::ClearOutlineLayerRenderObjects() { m_outlineRenderObjects.reset(); }

void RenderFeatureManager::SetOutlineLayerRenderObjects(engine::RenderObjectsFeature* feature) {
    m_outlineRenderObjects = engine::Ref<engine::RenderObjectsFeature>(feature);
}

engine::RenderObjectsFeature* RenderFeatureManager::CachedOutline() {
    engine::RenderObjectsFeature* cached = m_outlineRenderObjects.get();
    if (!cached) return nullptr;
    engine::PipelineRenderer* r = Renderer();
    // Without a renderer there is no list to check against, so the cache is dropped then too and a
    // later search must fill it again.
    if (!r || !Listed(*r, cached)) {
        m_outlineRenderObjects.reset();
        return nullptr;
    }
    return cached;
}

engine::RenderObjectsFeature* RenderFeatureManager::GetOutlineLayerRenderObjects() {
    if (engine::RenderObjectsFeature* cached = CachedOutline()) return cached;
    engine::PipelineRenderer* r = Renderer();
    if (!r) return nullptr;
    for (engine::RendererFeature* f : r->features()) {
        // The first name match settles the search: if it is not a render-objects feature, null is
        // returned and nothing is cached, even when a later feature would fit.
        if (f->name().find(kOutlineMark) == std::string::npos) continue;
        auto* outline = dynamic_cast<engine::RenderObjectsFeature*>(f);
        if (outline) m_outlineRenderObjects = engine::Ref<engine::RenderObjectsFeature>(outline);
        return outline;
    }
    return nullptr;
}

void RenderFeatureManager::ChangeOutlineMask(const std::vector<int>& layers, bool add, const char* failure) {
    engine::RenderObjectsFeature* outline = GetOutlineLayerRenderObjects();
    if (!outline) {
        Debugger::LogError(failure);
        return;
    }
    // Unsigned, so that work on bit 31 does not touch a sign bit. From mask 5, adding layer 1
    // gives 7 and removing layer 2 gives 1.
    auto mask = static_cast<unsigned>(outline->layerMask());
    for (int layer : layers) {
        const unsigned bit = 1u << (static_cast<unsigned>(layer) & 31u);
        mask = add ? (mask | bit) : (mask & ~bit);
    }
    // Written once after the loop, so the feature gets the finished mask; an empty list writes the
    // old value back and still marks the renderer dirty.
    outline->set_layerMask(static_cast<int>(mask));
    if (engine::PipelineRenderer* r = Renderer()) r->SetDirty();
}

void RenderFeatureManager::AddOutlineLayerMask(int layer) { AddOutlineLayerMasks({layer}); }

void RenderFeatureManager::AddOutlineLayerMasks(const std::vector<int>& layers) {
    ChangeOutlineMask(layers, true, "RenderFeatureManager.AddOutlineLayerMasks outlineFeature is null");
}

void RenderFeatureManager::RemoveOutlineLayerMask(int layer) { RemoveOutlineLayerMasks({layer}); }

void RenderFeatureManager::RemoveOutlineLayerMasks(const std::vector<int>& layers) {
    ChangeOutlineMask(layers, false, "RenderFeatureManager.RemoveOutlineLayerMasks outlineFeature is null");
}

void RenderFeatureManager::Reset() {
    curEffectTimeTime = 0.0f;
    m_outlineRenderObjects.reset();
}

}  // namespace vorne
