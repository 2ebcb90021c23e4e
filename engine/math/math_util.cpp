/*
 * Advances a damped spring whose only state is the caller's velocity, and rounds ints to powers of
 * two.
 */
#include "engine/math/math_util.h"

namespace engine {

float MathUtil::Spring(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // No time passed: nothing moves, and the overshoot fix below would divide by zero.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance caps the speed; the working target moves along with it, so the true
    // one stays in originalTo.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        currentVelocity = (output - originalTo) / deltaTime;
    }
    return output;
}

int MathUtil::PowerOfTwoAbove(int v) {
    if (v <= 1) return 1;
    if (v > (1 << 30)) return 1 << 30;
    // Subtracting 1 keeps exact powers: 8 becomes 7, fills to 7 and returns 8, while 5 becomes 4,
    // fills to 7 and also returns 8.
    unsigned u = static_cast<unsigned>(v - 1);
    u |= u >> 1;
    u |= u >> 2;
    u |= u >> 4;
    u |= u >> 8;
    u |= u >> 16;
    return static_cast<int>(u + 1);
}

int MathUtil::NearestPowerOfTwo(int v) {
    if (v <= 1) return 1;
    int next = PowerOfTwoAbove(v);
    int prev = next >> 1;
    // A tie goes up: 6 lies 2 away from both 4 and 8 and gives 8.
    return (v - prev) < (next - v) ? prev : next;
}

}  // namespace engine
