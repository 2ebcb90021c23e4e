/*
 * Spreads relay components over a model's skinned renderers and funnels their visibility notices
 * through SetIsInCamera, which passes real changes on to the script callback.
 */
#include "presentation/entity/entity_attr.h"

#include "engine/render/mesh_renderer.h"

namespace vorne {

void EntityAttr::SetIsInCamera(bool isInCamera) {
    if (isInCamera == _isInCamera) return;
    // Stored before the call, so a script that calls SetIsInCamera again with the same value
    // returns at once instead of recursing.
    _isInCamera = isInCamera;
    if (visibleEvent) visibleEvent.Call(isInCamera);
}

void EntityAttr::Start() {
    for (auto* skinned : sceneObject()->FindAllInSubtree<engine::SkinnedMeshRenderer>(true)) {
        engine::SceneObject* host = skinned->sceneObject();
        auto* check = host->GetComponent<CameraVisibleCheck>();
        if (!check) check = host->AddComponent<CameraVisibleCheck>();
        if (check) check->attr = engine::Ref<EntityAttr>(this);
    }
}

void CameraVisibleCheck::OnRendererBecameVisible(engine::Renderer&) {
    EntityAttr* a = attr.get();
    if (a && !a->_isInCamera) a->SetIsInCamera(true);
}

void CameraVisibleCheck::OnRendererBecameInvisible(engine::Renderer&) {
    EntityAttr* a = attr.get();
    if (a && a->_isInCamera) a->SetIsInCamera(false);
}

}  // namespace vorne
