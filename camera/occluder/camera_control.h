#pragma once
// CameraControl: a plain orbit camera around a target. The scripts set its angles and distances;
// each late step eases the distance, places the camera and then sends the bus event
// afterCameraControlLateUpdate. Main thread only.
#include "engine/math/vector.h"
#include "engine/object/object.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"

namespace vorne {

class CameraControl : public engine::Cloneable<CameraControl> {
public:
    static constexpr float DEAD_ZONE = 0.01f;

    float _desireDistance = 16;
    float _distance = 16;
    float _DistanceSmoothTime = 0.2f;
    float _farDistance = 30;
    float _heightOffset = 1.69f;
    float _mouseWheelSensityvity = 50;
    float _mouseX = 30;  // yaw, degrees
    float _mouseXSensitivity = 3;
    float _mouseY = 43;  // pitch, degrees
    float _mouseYSensitivity = 3;
    float _nearDistance = 1;
    engine::Ref<engine::Transform> _target;

    CameraControl() = default;
    CameraControl(const CameraControl&) = default;

    engine::Vector3 desirePos() const noexcept { return _desirePos; }

    void OnCreated() override;
    void LateUpdate() override;

private:
    engine::Vector3 _desirePos;
    engine::Ref<engine::Transform> _t;
};

}  // namespace vorne
