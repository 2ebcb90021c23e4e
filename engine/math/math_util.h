/*
 * Collects stateless scalar functions: interpolation, wrapping, stepping, smoothing and guarded
 * conversion to int. The angle functions reduce to the plain ones by first taking the shortest
 * difference from AngleDiff, which itself rests on Wrap. The float-to-int functions round first
 * and then share SaturatingInt. Spring keeps no state of its own, so the caller must hold one
 * velocity variable per animated value and pass it back on each call.
 */
#pragma once
// Scalar helpers of the engine maths. Angles are in degrees unless a name says otherwise.
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

struct MathUtil {
    static constexpr float kPi = 3.14159265358979323846f;
    static constexpr float kRadPerDeg = kPi / 180.0f;
    static constexpr float kDegPerRad = 180.0f / kPi;
    static constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    static constexpr float kInf = std::numeric_limits<float>::infinity();
    static constexpr float kNegInf = -std::numeric_limits<float>::infinity();

    static float Abs(float v) { return std::fabs(v); }
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int Min(int a, int b) { return a < b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    // Zero counts as positive, so the result is 1 or -1 and never 0.
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    static float Sqrt(float v) { return std::sqrt(v); }
    static float Sin(float rad) { return std::sin(rad); }
    static float Cos(float rad) { return std::cos(rad); }
    static float Tan(float rad) { return std::tan(rad); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Pow(float b, float e) { return std::pow(b, e); }
    static float Floor(float v) { return std::floor(v); }
    static float Ceil(float v) { return std::ceil(v); }

    // NaN fails both comparisons and is returned unchanged.
    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    // Unlike Lerp, t outside [0, 1] extrapolates: from 0 to 10, t = 1.5 gives 15.
    static float LerpFree(float a, float b, float t) { return a + (b - a) * t; }
    // 0 when a == b (no division by zero).
    static float Fraction(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
    // Equal within 1e-5 of the larger magnitude, or within 1e-5 when both are below 1.
    static bool NearlyEqual(float a, float b) {
        return std::fabs(b - a) <= 1e-5f * Max(1.0f, Max(std::fabs(a), std::fabs(b)));
    }
    // t wrapped into [0, length).
    static float Wrap(float t, float length) {
        if (length == 0.0f) return 0.0f;
        // floor rather than a truncating remainder keeps negative input in range: -90 with length
        // 360 gives -90 + 360 = 270.
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    // Triangle wave between 0 and length: for length 3, t = 4 is one past the peak and gives 3 - 1
    // = 2.
    static float Bounce(float t, float length) {
        t = Wrap(t, length * 2.0f);
        return length - std::fabs(t - length);
    }
    // Shortest signed difference of two angles, in (-180, 180].
    static float AngleDiff(float current, float target) {
        // From 10 to 350 the wrapped difference is 340, which becomes -20, the short way round.
        float d = Wrap(target - current, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        return d;
    }
    // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
    static float LerpDegrees(float a, float b, float t) { return a + AngleDiff(a, b) * Clamp01(t); }
    static float StepToward(float current, float target, float maxDelta) {
        // Testing the remaining distance first prevents stepping past the target. A negative
        // maxDelta moves away from it.
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    static float StepDegrees(float current, float target, float maxDelta) {
        float d = AngleDiff(current, target);
        // Returns target as given, which may differ from current by whole turns. Otherwise the
        // step stays on current's own turn: 350 towards 10 by at most 5 gives 355.
        if (-maxDelta < d && d < maxDelta) return target;
        return StepToward(current, current + d, maxDelta);
    }
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        // 3t^2 - 2t^3 has zero slope at both ends; t = 0.25 becomes 0.15625.
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    // Critically damped spring towards target; velocity is carried between calls.
    static float Spring(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    static float Spring(float current, float target, float& currentVelocity, float smoothTime,
                            float deltaTime) {
        return Spring(current, target, currentVelocity, smoothTime, kInf, deltaTime);
    }
    static float SpringDegrees(float current, float target, float& currentVelocity, float smoothTime,
                                 float maxSpeed, float deltaTime) {
        // Re-expresses the target on current's turn so that the spring takes the short way: 350
        // towards 10 aims at 370.
        return Spring(current, current + AngleDiff(current, target), currentVelocity, smoothTime, maxSpeed,
                          deltaTime);
    }

    // Round half to even. NaN gives 0; values beyond the int range saturate.
    static int RoundInt(float v) { return SaturatingInt(std::nearbyint(v)); }
    static int FloorInt(float v) { return SaturatingInt(std::floor(v)); }
    static int CeilInt(float v) { return SaturatingInt(std::ceil(v)); }
    static float Round(float v) { return std::nearbyint(v); }

    // Guarded float -> int conversion: NaN is 0, out-of-range values saturate.
    static int SaturatingInt(double v) {
        if (std::isnan(v)) return 0;
        // Casting an out-of-range value to int is undefined, so the limits are tested first. The
        // parameter is double because float cannot represent 2147483647 exactly.
        if (v >= 2147483647.0) return std::numeric_limits<int>::max();
        if (v <= -2147483648.0) return std::numeric_limits<int>::min();
        return static_cast<int>(v);
    }
    // v & (v - 1) clears the lowest set bit: 8 & 7 is 0, but 6 & 5 leaves 4. Testing v > 0 first
    // rejects zero and keeps v - 1 from overflowing.
    static bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
    static int PowerOfTwoAbove(int v);
    static int NearestPowerOfTwo(int v);
};

}  // namespace engine
