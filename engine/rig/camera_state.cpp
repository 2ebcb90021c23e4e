/*
 * Blends and repairs lenses, and tests whether a camera state can be used. Sanitised replaces bad
 * numbers field by field, while IsFinite only reports, so a caller can refuse the whole state.
 * Roll stays in the lens and joins the rotation only in finalRotation.
 */
#include "engine/rig/camera_state.h"

#include <cmath>

#include "engine/math/math_util.h"
#include "engine/math/smooth_damp.h"

namespace engine::rig {

namespace {
float Pick(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

Lens Lens::Lerp(const Lens& a, const Lens& b, float t) {
    Lens out;
    out.fieldOfView = MathUtil::LerpFree(a.fieldOfView, b.fieldOfView, t);
    out.orthographicSize = MathUtil::LerpFree(a.orthographicSize, b.orthographicSize, t);
    out.nearClip = MathUtil::LerpFree(a.nearClip, b.nearClip, t);
    out.farClip = MathUtil::LerpFree(a.farClip, b.farClip, t);
    // Roll is an angle, so it moves by the AngleDiff of the two rolls instead of straight between
    // the raw numbers.
    out.dutch = MathUtil::LerpFree(a.dutch, a.dutch + MathUtil::AngleDiff(a.dutch, b.dutch), t);
    out.orthographic = t < 0.5f ? a.orthographic : b.orthographic;
    return out;
}

Lens Lens::Sanitised(const Lens& fallback) const {
    Lens out = *this;
    // Pick runs before the clamp, so with a fallback of 60 an infinite angle gives 60, while 200
    // gives 179.
    out.fieldOfView = MathUtil::Clamp(Pick(fieldOfView, fallback.fieldOfView), 0.00001f, 179.0f);
    out.orthographicSize = Pick(orthographicSize, fallback.orthographicSize);
    out.nearClip = Pick(nearClip, fallback.nearClip);
    out.farClip = Pick(farClip, fallback.farClip);
    out.dutch = Pick(dutch, fallback.dutch);
    return out;
}

Quaternion CameraState::finalRotation() const {
    // A non-finite roll is ignored here so that it cannot spoil the whole quaternion.
    if (lens.dutch == 0.0f || !std::isfinite(lens.dutch)) return rotation;
    return rotation * Quaternion::Euler(0.0f, 0.0f, lens.dutch);
}

// lookAtPoint is not tested; UpdateState checks the target's position before storing it.
bool CameraState::IsFinite() const {
    return engine::IsFinite(position) && engine::IsFinite(rotation) && engine::IsFinite(impulseOffset) &&
           std::isfinite(lens.fieldOfView) && std::isfinite(lens.orthographicSize) && std::isfinite(lens.nearClip) &&
           std::isfinite(lens.farClip) && std::isfinite(lens.dutch);
}

}  // namespace engine::rig
