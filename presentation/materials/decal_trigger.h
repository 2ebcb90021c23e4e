#pragma once
// A trigger volume placed in scenes: while objects are inside it, their opaque material instances
// (queue 2000, or already moved to 2505 by another volume) draw in the later queue 2505 (where
// decals land on them), and go back when they leave. The
// counting across overlapping volumes is DecalTriggerManager's. Main thread only.
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/physics/trigger_listener.h"
#include "engine/render/material.h"

namespace vorne {

class DecalTrigger : public engine::Cloneable<DecalTrigger>, public engine::TriggerListener {
public:
    DecalTrigger() = default;
    // A copy moves nothing yet: its list starts empty.
    DecalTrigger(const DecalTrigger& other) : Cloneable(other) {}

    // The object's collider becomes a trigger and the object gets a body without gravity.
    void Start() override;
    void OnTriggerEntered(engine::Collider& other) override;
    void OnTriggerExited(engine::Collider& other) override;
    // Lets go of every material it moved that is still in queue 2505.
    void OnDeactivated() override;

    // The materials this volume has moved; made when the component starts.
    std::vector<engine::Ref<engine::Material>> rendererMats;

private:
    // The mesh renderers' material instances on the object and its active children.
    std::vector<engine::Material*>& MaterialsOf(engine::SceneObject& go);
    std::vector<engine::Material*> scratch_;
};

}  // namespace vorne
