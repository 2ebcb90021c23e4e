// Native.Engine types of the render pipeline: the current asset with its quality settings and
// renderers, each renderer's feature list, features and the engine-wide render settings.
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_store.h"
#include "engine/render/pipeline.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"
#include "script/engine/bindings.h"

namespace script {

using engine::PipelineAsset;
using engine::PipelineRenderer;
using engine::RendererFeature;
using engine::RenderObjectsFeature;

// Lets scripts tune the render pipeline while it runs. PipelineAsset.current leads to the asset,
// which carries quality settings and hands out renderers by index; each renderer has a feature
// list that scripts can read, extend and trim. Features share an isActive switch, and
// RenderObjectsFeature is the kind a script can create here. RenderQuality stands apart, since its
// setting is static and belongs to no asset.
void RegisterPipelineAsset(Env& env) {
    // current is a static property with a setter, so assigning it changes engine state and not
    // just one script's view. GetRenderer without an index passes -1, which makes GetRenderer()
    // and GetRenderer(-1) the same request; what -1 selects is up to renderer().
    Class<PipelineAsset>(env, "Engine.PipelineAsset")
        .Base<engine::Object>()
        .StaticProperty("current", &PipelineAsset::current, &PipelineAsset::set_current)
        .Property("rendererCount", &PipelineAsset::rendererCount)
        .Method("GetRenderer", [](const PipelineAsset& a, std::optional<int> i) { return a.renderer(i.value_or(-1)); })
        .Property("defaultRendererIndex", &PipelineAsset::defaultRendererIndex, &PipelineAsset::set_defaultRendererIndex)
        .Property("renderScale", &PipelineAsset::renderScale, &PipelineAsset::set_renderScale)
        .Property("shadowDistance", &PipelineAsset::shadowDistance, &PipelineAsset::set_shadowDistance)
        .Property("shadowCascadeCount", &PipelineAsset::shadowCascadeCount, &PipelineAsset::set_shadowCascadeCount)
        .Property("mainLightShadowmapResolution", &PipelineAsset::mainLightShadowmapResolution,
                  &PipelineAsset::set_mainLightShadowmapResolution)
        .Property("msaaSampleCount", &PipelineAsset::msaaSampleCount, &PipelineAsset::set_msaaSampleCount)
        .Property("supportsHDR", &PipelineAsset::supportsHDR, &PipelineAsset::set_supportsHDR);
}

void RegisterPipelineRenderer(Env& env) {
    // features hands the script a list of its own, so adding to or removing from that list does
    // not touch the renderer. Changes go through AddFeature, RemoveFeature, RemoveFeatures or
    // ClearFeatures. RemoveFeatures and FindFeature go by name.
    Class<PipelineRenderer>(env, "Engine.PipelineRenderer")
        .Base<engine::Object>()
        .Property("features", [](const PipelineRenderer& r) { return r.features(); })
        .Property("featureCount", &PipelineRenderer::featureCount)
        .Method("AddFeature", &PipelineRenderer::AddFeature)
        .Method("RemoveFeature", &PipelineRenderer::RemoveFeature)
        .Method("RemoveFeatures", [](PipelineRenderer& r, const std::string& name) { return r.RemoveFeatures(name); })
        .Method("ClearFeatures", &PipelineRenderer::ClearFeatures)
        .Method("FindFeature", [](const PipelineRenderer& r, const std::string& name) { return r.FindFeature(name); })
        .Method("SetDirty", &PipelineRenderer::SetDirty);
}

void RegisterRendererFeature(Env& env) {
    // The common base has no script constructor. Scripts meet features through a renderer's list
    // or by creating a RenderObjectsFeature, and isActive works on either.
    Class<RendererFeature>(env, "Engine.RendererFeature")
        .Base<engine::Object>()
        .Property("isActive", &RendererFeature::isActive, &RendererFeature::set_isActive);
}

void RegisterRenderObjectsFeature(Env& env) {
    Class<RenderObjectsFeature>(env, "Engine.RenderObjectsFeature")
        .Base<RendererFeature>()
        // Native.Engine.RenderObjectsFeature(name); the engine owns the new feature.
        .Constructor([](std::optional<std::string> name) {
            // The name falls back to "RenderObjects" when left out. Creating the feature attaches
            // it to no renderer; that takes a separate AddFeature call on a PipelineRenderer.
            return engine::AssetStore::Create<RenderObjectsFeature>(name.value_or("RenderObjects"));
        })
        .Property("layerMask", &RenderObjectsFeature::layerMask, &RenderObjectsFeature::set_layerMask);
}

void RegisterRenderQuality(Env& env) {
    // Getter and setter are both static, so scripts read and assign
    // RenderQuality.lodCrossFadeDuration on the type itself and need no instance.
    Class<engine::RenderQuality>(env, "Engine.RenderQuality")
        .StaticProperty("lodCrossFadeDuration", &engine::RenderQuality::lodCrossFadeDuration,
                        &engine::RenderQuality::set_lodCrossFadeDuration);
}

}  // namespace script
