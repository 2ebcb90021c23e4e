#pragma once
// The turning stages of a virtual camera.
//
// Composer: turns the camera towards the look-at target (plus trackedObjectOffset in the
// target's frame) so that the target appears at `screen` (0..1 of the view, 0.5 centred).
// Inside the dead zone (a rectangle of view fractions around `screen`) the camera does not
// turn; outside it the camera turns back towards the dead zone with critically damped
// smoothing (horizontalDamping, verticalDamping in seconds); the target never leaves the soft
// zone (the camera turns at once as far as needed).
#include <memory>

#include "engine/math/vector.h"
#include "engine/rig/camera_state.h"

namespace engine::rig {

class Composer : public Aim {
public:
    Vector2 screen{0.5f, 0.5f};
    Vector2 deadZone{0.0f, 0.0f};
    Vector2 softZone{0.8f, 0.8f};
    float horizontalDamping = 0.5f;
    float verticalDamping = 0.5f;
    Vector3 trackedObjectOffset;

    void Turn(VirtualCamera& vcam, CameraState& state, float deltaTime, bool previousValid) override;
    std::unique_ptr<Aim> Copy() const override { return std::make_unique<Composer>(*this); }

private:
    Quaternion previous_ = Quaternion::identity();
    bool has_previous_ = false;
    Vector2 velocity_;
};

}  // namespace engine::rig
