/*
 * Copies baked lighting between renderers and hands LOD and terrain settings to the engine, each
 * in a single callback, so later changes to a source are not followed. LightmappedLOD looks for
 * its own renderer in the LOD group above it and then treats the whole level it was found in,
 * while StealLightmap copies from one assigned renderer.
 */
#include "presentation/entity/lightmapped_lod.h"

#include <string>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/math/vector.h"
#include "engine/render/lod_group.h"
#include "engine/render/shader.h"

namespace vorne {

void detail::CopyLightmap(const engine::Renderer& from, engine::Renderer& to) {
    to.set_lightmapIndex(from.lightmapIndex());
    to.set_lightmapScaleOffset(from.lightmapScaleOffset());
    to.set_realtimeLightmapIndex(from.realtimeLightmapIndex());
    to.set_realtimeLightmapScaleOffset(from.realtimeLightmapScaleOffset());
    to.set_probeLighting(from.probeLighting());
}

void CustomPigmentMap::OnActivated() {
    engine::Texture2D* map = pigmentMap.get();
    // Without a texture both shader globals keep their earlier values, so the placement is not
    // replaced without its map.
    if (!map) return;
    engine::Log::Info("pigmentMap params: " + engine::ToText(terrainsCorner.x) + ", " + engine::ToText(terrainsCorner.z) +
                      ", " + engine::ToText(terrainWidth) + ", " + engine::ToText(terrainLength));
    // A corner of (10, 5, 20) with width 100 and length 200 is published as (10, 20, 100, 200);
    // the corner's height is dropped.
    engine::ShaderGlobals::SetVector("_PigmentTrans", {terrainsCorner.x, terrainsCorner.z, terrainWidth, terrainLength});
    engine::ShaderGlobals::SetTexture("_PigmentMap", map);
}

void LightmappedLOD::OnCreated() {
    auto* mine = sceneObject()->GetComponent<engine::MeshRenderer>();
    currentRenderer = engine::Ref<engine::MeshRenderer>(mine);
    auto* group = sceneObject()->FindInParents<engine::LodGroup>(true);
    if (!mine || !group) return;
    const auto& levels = group->levels();
    int found = -1;
    // The search does not stop at the first match: a renderer listed in levels 1 and 2 ends with
    // found = 2.
    for (int i = 0; i < static_cast<int>(levels.size()); ++i)
        for (auto& r : levels[static_cast<std::size_t>(i)].renderers)
            if (r.get() == mine) found = i;
    if (found < 0) {
        engine::Log::Info("Lightmapped LOD : lod index not found on " + name());
        return;
    }
    const auto& level = levels[static_cast<std::size_t>(found)].renderers;
    const auto& base = levels[0].renderers;
    // Pairing is by list index. With three renderers here and two at level 0, index 2 has no
    // source and keeps its own lighting. If the level found is 0, each renderer is its own source
    // and nothing changes.
    for (std::size_t k = 0; k < level.size(); ++k) {
        engine::Renderer* target = level[k].get();
        if (!target) continue;
        engine::Renderer* source = k < base.size() ? base[k].get() : nullptr;
        if (!source) {
#ifndef NDEBUG
            engine::Log::Info("Lightmapped LOD : Error setting lightmap settings on " + name());
#endif
            continue;
        }
        // The Part's order: probe usage first, then the two lightmaps.
        target->set_probeLighting(source->probeLighting());
        target->set_lightmapIndex(source->lightmapIndex());
        target->set_lightmapScaleOffset(source->lightmapScaleOffset());
        target->set_realtimeLightmapIndex(source->realtimeLightmapIndex());
        target->set_realtimeLightmapScaleOffset(source->realtimeLightmapScaleOffset());
    }
}

void StealLightmap::Start() {
    auto* mine = sceneObject()->GetComponent<engine::MeshRenderer>();
    currentRenderer = engine::Ref<engine::MeshRenderer>(mine);
    engine::MeshRenderer* source = lightmappedObject.get();
    if (mine && source) detail::CopyLightmap(*source, *mine);
}

void LODGroupOverride::OnStart() {
    auto* group = sceneObject()->GetComponent<engine::LodGroup>();
    if (!group) return;
    group->set_size(lodSize);
    group->set_localReferencePoint(localReference);
}

}  // namespace vorne
