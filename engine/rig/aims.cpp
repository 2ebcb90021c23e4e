#include "engine/rig/aims.h"

#include <cmath>

#include "engine/device/screen.h"
#include "engine/math/math_util.h"
#include "engine/math/smooth_damp.h"
#include "engine/object/transform.h"
#include "engine/rig/virtual_camera.h"

namespace engine::rig {

namespace {

float Aspect() {
    int w = Screen::width(), h = Screen::height();
    return h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

// The rotation from `from` looking along `dir` that shows the point along dir at screen point
// `at` (0..1 view fractions).
Quaternion Framing(Vector3 dir, Vector2 at, float tanHalfH, float tanHalfV) {
    float yaw = std::atan((at.x - 0.5f) * 2.0f * tanHalfH) * MathUtil::kDegPerRad;
    float pitch = std::atan((at.y - 0.5f) * 2.0f * tanHalfV) * MathUtil::kDegPerRad;
    // Turning the camera left puts the point right of centre; pitching it down puts it above.
    return Quaternion::Facing(dir) * Quaternion::Euler(pitch, -yaw, 0.0f);
}

// One axis of the framing error: free inside the dead zone, damped back to its edge outside,
// never beyond the soft zone.
float Settle(float error, float dead, float soft, float damping, float& velocity, float dt) {
    float halfDead = MathUtil::Max(0.0f, dead) * 0.5f;
    float halfSoft = MathUtil::Max(halfDead, soft * 0.5f);
    if (std::fabs(error) <= halfDead) {
        velocity = 0.0f;
        return error;
    }
    float edge = error > 0.0f ? halfDead : -halfDead;
    float excess = error - edge;
    if (damping > 0.0f && std::isfinite(damping))
        excess = SmoothDamp(excess, 0.0f, velocity, damping, dt);
    else
        excess = 0.0f, velocity = 0.0f;
    return MathUtil::Clamp(edge + excess, -halfSoft, halfSoft);
}

}  // namespace

void Composer::Turn(VirtualCamera& vcam, CameraState& state, float deltaTime, bool previousValid) {
    if (!state.hasLookAt) return;
    Vector3 target = state.lookAtPoint;
    if (Transform* t = vcam.lookAt.get()) target = target + t->rotation() * trackedObjectOffset;
    else target = target + trackedObjectOffset;
    Vector3 dir = target - state.position;
    if (!IsFinite(dir) || dir.lengthSquared() < 1e-10f) return;
    float fov = MathUtil::Clamp(state.lens.fieldOfView, 1.0f, 179.0f);
    float tanHalfV = std::tan(fov * 0.5f * MathUtil::kRadPerDeg);
    float tanHalfH = tanHalfV * Aspect();
    Vector2 at(std::isfinite(screen.x) ? screen.x : 0.5f, std::isfinite(screen.y) ? screen.y : 0.5f);
    Quaternion result = Framing(dir, at, tanHalfH, tanHalfV);
    if (previousValid && has_previous_) {
        // Where the target appears through last step's rotation.
        Vector3 local = Quaternion::Inverse(previous_) * dir;
        if (local.z > 1e-4f) {
            Vector2 seen(0.5f + local.x / local.z / tanHalfH * 0.5f, 0.5f + local.y / local.z / tanHalfV * 0.5f);
            Vector2 error(seen.x - at.x, seen.y - at.y);
            error.x = Settle(error.x, deadZone.x, softZone.x, horizontalDamping, velocity_.x, deltaTime);
            error.y = Settle(error.y, deadZone.y, softZone.y, verticalDamping, velocity_.y, deltaTime);
            result = Framing(dir, Vector2(at.x + error.x, at.y + error.y), tanHalfH, tanHalfV);
        } else {
            velocity_ = Vector2::zero();
        }
    } else {
        velocity_ = Vector2::zero();
    }
    if (!IsFinite(result)) return;
    previous_ = result;
    has_previous_ = true;
    state.rotation = result;
}

}  // namespace engine::rig
