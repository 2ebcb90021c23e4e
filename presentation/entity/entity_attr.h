#pragma once
// EntityAttr: identity fields of a game entity's model and the scripts' callback for when the
// model enters or leaves the cameras' view. CameraVisibleCheck sits on each skinned renderer's
// object and relays that renderer's visibility notices to the entity; all renderers of an entity
// share one in-view state, the latest change from any of them winning. Main thread only.
#include <string>

#include "engine/object/scene_object.h"
#include "engine/render/renderer.h"
#include "script/state/function.h"

namespace vorne {

class EntityAttr : public engine::Cloneable<EntityAttr> {
public:
    int EntityType = 0;
    int EntitySubType = 0;
    int uid = 0;
    int baseID = 0;
    int zoneID = 0;
    std::string platform;
    // Called with the new in-view state on every change.
    script::Function visibleEvent;
    bool _isInCamera = false;

    void SetIsInCamera(bool isInCamera);
    // Points a CameraVisibleCheck on every skinned renderer's object (inactive ones too) here.
    void Start() override;
};

class CameraVisibleCheck : public engine::Cloneable<CameraVisibleCheck>, public engine::RendererVisibilityReceiver {
public:
    engine::Ref<EntityAttr> attr;

    void OnRendererBecameVisible(engine::Renderer& renderer) override;
    void OnRendererBecameInvisible(engine::Renderer& renderer) override;
    void RetargetCopiedReferences(const engine::CopyMap& copies) override { attr = engine::Retarget(copies, attr); }
};

}  // namespace vorne
