#pragma once
// StartViewCtr: shows the template's layout object while the component is enabled (from before
// its first frame until it is disabled). Main thread only.
#include "engine/object/scene_object.h"

namespace vorne {

class StartViewCtr : public engine::Cloneable<StartViewCtr> {
public:
    void Start() override;
    void OnDeactivated() override;
    void RetargetCopiedReferences(const engine::CopyMap& copies) override {
        layoutGo = engine::Retarget(copies, layoutGo);
    }

    engine::Ref<engine::SceneObject> layoutGo;
};

}  // namespace vorne
