/*
 * Implements the longer vector operations: angles, capped steps, turning, projection and the
 * spring. Slerp and TurnToward treat length and direction apart, taking the angle from Angle and
 * the axis from Cross and turning with a quaternion. Parallel and opposite inputs get their own
 * branches, because their cross product vanishes.
 */
#include "engine/math/vector.h"

#include <algorithm>
#include <cmath>

#include "engine/math/quaternion.h"

namespace engine {

namespace {
// Compared with the product of two lengths in the Angle functions; below it there is no usable
// direction and the angle reads 0.
constexpr float kMinLengthSquared = 1e-12f;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    float denominator = std::sqrt(from.lengthSquared() * to.lengthSquared());
    if (denominator < kMinLengthSquared) return 0.0f;
    // Rounding can push the quotient just past 1 or -1, where acos returns NaN.
    float dot = MathUtil::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(dot) * MathUtil::kDegPerRad;
}

// Counterclockwise is positive with +X right and +Y up: (1, 0) to (0, 1) gives 1 * 1 - 0 * 0 = 1,
// hence +90.
float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    float angle = Angle(from, to);
    float sign = MathUtil::Sign(from.x * to.y - from.y * to.x);
    return angle * sign;
}

Vector2 Vector2::StepToward(Vector2 current, Vector2 target, float maxDistanceDelta) {
    Vector2 d = target - current;
    float sq = d.lengthSquared();
    // Returning the target itself lands on it exactly and keeps a zero distance out of the
    // division below. A negative delta skips the second test and moves away from the target.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    float dist = std::sqrt(sq);
    return current + d / dist * maxDistanceDelta;
}

Vector2 Vector2::ClampLength(Vector2 v, float maxLength) {
    float sq = v.lengthSquared();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

Vector2 Vector2::Spring(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    // With z at 0 in position, target and velocity, the 3D spring stays in the plane.
    Vector3 v(currentVelocity.x, currentVelocity.y, 0);
    Vector3 r = Vector3::Spring(Vector3(current), Vector3(target), v, smoothTime, maxSpeed, deltaTime);
    currentVelocity = {v.x, v.y};
    return {r.x, r.y};
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    float denominator = std::sqrt(from.lengthSquared() * to.lengthSquared());
    if (denominator < kMinLengthSquared) return 0.0f;
    float dot = MathUtil::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(dot) * MathUtil::kDegPerRad;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float angle = Angle(from, to);
    Vector3 c = Cross(from, to);
    // Just the sign of the dot product counts, so axis need not be of unit length.
    return Dot(axis, c) < 0.0f ? -angle : angle;
}

Vector3 Vector3::StepToward(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float sq = d.lengthSquared();
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    float dist = std::sqrt(sq);
    return current + d / dist * maxDistanceDelta;
}

Vector3 Vector3::ClampLength(Vector3 v, float maxLength) {
    float sq = v.lengthSquared();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    float sq = Dot(onNormal, onNormal);
    if (sq < MathUtil::kTiny) return zero();
    // Dividing by the squared length allows a normal of any length: (3, 4, 0) on (2, 0, 0) gives 6
    // / 4 = 1.5, hence (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    t = MathUtil::Clamp01(t);
    float ma = a.magnitude(), mb = b.magnitude();
    if (ma < 1e-6f || mb < 1e-6f) return LerpFree(a, b, t);
    float angle = Angle(a, b);
    // Length is blended linearly beside the turn: from length 2 to length 4 at t = 0.5 the result
    // has length 3.
    float length = ma + (mb - ma) * t;
    if (angle < 1e-4f) return Lerp(a, b, t);
    Vector3 axis = Cross(a, b);
    if (axis.lengthSquared() < 1e-12f) {
        // Opposite directions: turn about any axis at right angles to a.
        axis = Cross(a, std::fabs(a.x) < 0.9f * ma ? right() : up());
    }
    Vector3 dir = Quaternion::FromAxisAngle(angle * t, axis) * (a / ma);
    return dir * length;
}

Vector3 Vector3::TurnToward(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta) {
    float mc = current.magnitude(), mt = target.magnitude();
    if (mc < 1e-6f || mt < 1e-6f) return StepToward(current, target, maxMagnitudeDelta);
    float angle = Angle(current, target) * MathUtil::kRadPerDeg;
    float newLength = MathUtil::StepToward(mc, mt, maxMagnitudeDelta);
    if (angle < 1e-6f) return current / mc * newLength;
    float step = MathUtil::Min(angle, maxRadiansDelta);
    Vector3 axis = Cross(current, target);
    // For opposite vectors a helper axis is crossed in. When x dominates, right() would be nearly
    // parallel to current, so up() is taken.
    if (axis.lengthSquared() < 1e-12f) axis = Cross(current, std::fabs(current.x) < 0.9f * mc ? right() : up());
    Vector3 dir = Quaternion::FromAxisAngle(step * MathUtil::kDegPerRad, axis) * (current / mc);
    return dir * newLength;
}

Vector3 Vector3::Spring(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    // Written as a negation so that NaN returns here too; it also keeps zero out of the division
    // by deltaTime below.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = MathUtil::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates e^-x without calling exp: x = 1 gives 1 / 2.715 = 0.3683 against 0.3679.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 originalTo = target;
    // Limits speed by limiting the distance the spring sees; the overshoot test below still uses
    // the real target.
    float maxChange = maxSpeed * smoothTime;
    change = ClampLength(change, maxChange);
    target = current - change;
    Vector3 temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * exp;
    Vector3 output = target + (change + temp) * exp;
    // Both differences pointing the same way means that the step went past the target, so it stops
    // there and the velocity becomes zero.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        currentVelocity = (output - originalTo) / deltaTime;
    }
    return output;
}

}  // namespace engine
