/*
 * Puts finite checks in front of the engine's spring and angle functions. Bad positions or
 * velocity reset the caller's velocity, while bad time or speed parameters leave it alone and hand
 * back current. The angle version moves its target next to current and then runs the scalar one.
 */
#include "engine/math/smooth_damp.h"

#include <cmath>

#include "engine/math/math_util.h"

namespace engine {

namespace {
bool Finite(float v) { return std::isfinite(v); }
}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    if (!Finite(current) || !Finite(target) || !Finite(velocity)) {
        velocity = 0.0f;
        return Finite(current) ? current : (Finite(target) ? target : 0.0f);
    }
    // Infinity passes for maxSpeed, since the overloads without that parameter hand in kInf.
    if (std::isnan(smoothTime) || std::isnan(maxSpeed) || !Finite(deltaTime)) return current;
    return MathUtil::Spring(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
    if (!IsFinite(current) || !IsFinite(target) || !IsFinite(velocity)) {
        velocity = Vector3::zero();
        return IsFinite(current) ? current : (IsFinite(target) ? target : Vector3::zero());
    }
    if (std::isnan(smoothTime) || std::isnan(maxSpeed) || !Finite(deltaTime)) return current;
    return Vector3::Spring(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    if (!Finite(target)) return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
    if (!Finite(current)) return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
    // From 350 to 10 the difference is 20, so the spring heads for 370; the result is not wrapped
    // back into a range.
    return SmoothDamp(current, current + MathUtil::AngleDiff(current, target), velocity, smoothTime, maxSpeed,
                      deltaTime);
}

float WrapAngle180(float degrees) {
    if (!Finite(degrees)) return 0.0f;
    return MathUtil::AngleDiff(0.0f, degrees);
}

float WrapAngle360(float degrees) {
    if (!Finite(degrees)) return 0.0f;
    float w = MathUtil::Wrap(degrees, 360.0f);
    // A tiny negative angle such as -1e-8 plus 360 rounds to 360.0f, which must fold to 0 to keep
    // the range half-open.
    return w >= 360.0f ? 0.0f : w;
}

bool IsFinite(Vector3 v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
bool IsFinite(Quaternion q) { return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w); }

}  // namespace engine
