/*
 * Offers a null test, an active switch and two writers that put one number into many materials of
 * an object tree. Each writer resolves its property id on the first call and keeps it in a
 * function static, so later calls skip the name lookup.
 */
#include "boot/game_object_util.h"

#include <vector>

#include "engine/object/object.h"
#include "engine/object/scene_object.h"
#include "engine/object/scratch_lists.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/property_ids.h"
#include "engine/render/subtree_renderers.h"

namespace vorne {

namespace {

engine::ScratchLists<engine::Material*>& MaterialLists() {
    static engine::ScratchLists<engine::Material*> pool;
    return pool;
}

}  // namespace

bool GameObjectUtil::IsNull(const engine::Object* object) { return !object || object->IsDestroyed(); }

void GameObjectUtil::SetActive(engine::SceneObject& go, bool isActive) { go.SetActive(isActive); }

// Materials are gathered over the whole tree first and written afterwards. Unlike SetUIModelAO,
// the write does not ask HasProperty; it passes over null entries only.
void GameObjectUtil::SetTransparent(engine::SceneObject& go, float alpha) {
    static const int cutoff = engine::PropertyIds::Of("_Cutoff");
    engine::ScratchLists<engine::Material*>::Lease materials(MaterialLists());
    engine::ForEachRendererInSubtree(go, true, [&](engine::Renderer* r) {
        if (dynamic_cast<engine::SkinnedMeshRenderer*>(r)) r->AppendOwnMaterials(*materials);
    });
    for (engine::Material* m : *materials)
        if (m) m->SetFloat(cutoff, alpha);
}

void GameObjectUtil::SetUIModelAO(engine::SceneObject& go, float ao) {
    static const int id = engine::PropertyIds::Of(kUIModelAOProperty);
    engine::SubtreeMaterials::ForEach(go, true, true, [&](engine::Material& m) {
        if (m.HasProperty(id)) m.SetFloat(id, ao);
    });
}

}  // namespace vorne
