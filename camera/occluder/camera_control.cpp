/*
 * Turns the script-set yaw and pitch into a point behind the target at the eased distance, then
 * places and aims the camera there. Without a target the step ends early and the event is not
 * sent.
 */
#include "camera/occluder/camera_control.h"

#include <cmath>

#include "core/bus/event_manager.h"
#include "engine/math/math_util.h"
#include "engine/math/quaternion.h"

namespace vorne {

namespace {

bool Finite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void CameraControl::OnCreated() { _t = transform(); }

void CameraControl::LateUpdate() {
    engine::Transform* target = _target.get();
    engine::Transform* self = _t ? _t.get() : transform();
    if (!target || !self) return;
    // _DistanceSmoothTime serves as a blend fraction for one step, clamped to 0..1, not as
    // seconds.
    float next = engine::MathUtil::SmoothStep(_distance, _desireDistance, engine::MathUtil::Clamp01(_DistanceSmoothTime));
    if (std::isfinite(next)) _distance = next;
    engine::Vector3 focus = target->position();
    engine::Vector3 pos = focus + engine::Quaternion::Euler(_mouseY, _mouseX, 0) * engine::Vector3(0, 0, -_distance);
    // Raising the camera and its aim point by the same amount keeps the pitch given by _mouseY.
    // _desirePos is stored without this lift.
    engine::Vector3 lift(0, _heightOffset, 0);
    // A broken target position or script value leaves the camera where it was.
    if (Finite(pos + lift) && Finite(focus + lift)) {
        _desirePos = pos;
        self->set_position(pos + lift);
        self->LookAt(focus + lift);
    }
    EventManager::Send(EventEnum::afterCameraControlLateUpdate);
}

}  // namespace vorne
