#pragma once
// SysnCameraPosition: copies the main camera's position and angles onto its own object every
// frame. Main thread only.
#include "engine/object/object.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"

namespace vorne {

class SysnCameraPosition : public engine::Cloneable<SysnCameraPosition> {
public:
    engine::Ref<engine::Transform> mainCamera;

    SysnCameraPosition() = default;
    SysnCameraPosition(const SysnCameraPosition&) = default;

    void Start() override;
    void Update() override;
};

}  // namespace vorne
