#pragma once
// Critically damped smoothing and the angle helpers of the camera code, as free functions.
// The smoothing is the engine's spring (MathUtil::Spring): frame-rate independent, it never
// overshoots the target, and a step of no time moves nothing. A NaN or infinite target or
// current value is refused: the current value comes back and the velocity is zeroed, so no
// NaN travels on through a camera.
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    return SmoothDamp(current, target, velocity, smoothTime, MathUtil::kInf, deltaTime);
}
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float deltaTime);
inline Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime) {
    return SmoothDamp(current, target, velocity, smoothTime, MathUtil::kInf, deltaTime);
}
// Degrees; takes the short way round.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime);

// The angle in (-180, 180].
float WrapAngle180(float degrees);
// The angle in [0, 360).
float WrapAngle360(float degrees);
// Turns `from` towards `to` by at most maxDegrees (Quaternion::TurnToward).
inline Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    return Quaternion::TurnToward(from, to, maxDegrees);
}

bool IsFinite(Vector3 v);
bool IsFinite(Quaternion q);

}  // namespace engine
