// Script surface of RenderFeatureManager: every operation, the scan start time and the cached
// outline feature (read through the same check the outline operations make).
#include "presentation/pipeline/facade_bindings.h"

#include <vector>

#include "engine/render/pipeline.h"
#include "presentation/pipeline/facade.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"

namespace vorne {

// Binds static members only, so scripts call them on the class and need no instance. The strings
// are the names scripts use: renaming a C++ member is harmless as long as its string stays the
// same.
void RegisterRenderFeatureManager(script::Env& env) {
    using M = RenderFeatureManager;
    // The start time is bound to the static itself, so a script's write is what the scan pass
    // reads next. The outline property reads through CachedOutline, which may empty a stale cache
    // but does not search; a script that wants the search calls GetOutlineLayerRenderObjects.
    // Writing the property does the same as SetOutlineLayerRenderObjects, with no check that the
    // feature is listed until the next read.
    script::Class<M>(env, "RenderFeatureManager")
        .StaticField("curEffectTimeTime", &M::curEffectTimeTime)
        .StaticProperty("m_outlineRenderObjects", &M::CachedOutline, &M::SetOutlineLayerRenderObjects)
        .StaticMethod("SetFeatureActive", &M::SetFeatureActive)
        .StaticMethod("AddRendererFeature", &M::AddRendererFeature)
        .StaticMethod("RemoveRendererFeature", &M::RemoveRendererFeature)
        .StaticMethod("HideAllRendererFeature", &M::HideAllRendererFeature)
        .StaticMethod("RemoveAllRendererFeature", &M::RemoveAllRendererFeature)
        .StaticMethod("SetShadowDistance", &M::SetShadowDistance)
        .StaticMethod("SetRenderScale", &M::SetRenderScale)
        .StaticMethod("SetShadowMapResolution", &M::SetShadowMapResolution)
        .StaticMethod("SetMSAA", &M::SetMSAA)
        .StaticMethod("SetGlobalLumin", &M::SetGlobalLumin)
        .StaticMethod("SetLODCrossFadeTime", &M::SetLODCrossFadeTime)
        .StaticMethod("ClearOutlineLayerRenderObjects", &M::ClearOutlineLayerRenderObjects)
        .StaticMethod("SetOutlineLayerRenderObjects", &M::SetOutlineLayerRenderObjects)
        .StaticMethod("GetOutlineLayerRenderObjects", &M::GetOutlineLayerRenderObjects)
        .StaticMethod("AddOutlineLayerMask", &M::AddOutlineLayerMask)
        .StaticMethod("AddOutlineLayerMasks", &M::AddOutlineLayerMasks)
        .StaticMethod("RemoveOutlineLayerMask", &M::RemoveOutlineLayerMask)
        .StaticMethod("RemoveOutlineLayerMasks", &M::RemoveOutlineLayerMasks);
}

}  // namespace vorne
