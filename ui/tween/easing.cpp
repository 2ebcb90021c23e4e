/*
 * Maps a linear progress factor to an eased one with a closed formula per method. The factor is
 * first clamped to 0..1, which keeps the square roots of the circular curves real; nothing is
 * stored, so a result depends on the arguments alone. In-out methods work on the doubled factor
 * and join two halves at 0.5. Back and elastic results leave 0..1 on the way, so a caller must
 * accept values beyond its two ends.
 */
#include "ui/tween/easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorne {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;
}  // namespace

// Four parabolas of equal steepness, each shifted to its own low point and raised so that
// neighbours meet near 1. For v = 0.5 the second applies: v becomes -0.045454, and 7.5625 x
// 0.002066 + 0.75 gives about 0.7656.
float BounceCurve(float v) {
    if (v < 0.363636f) return 7.5625f * v * v;
    if (v < 0.727272f) {
        v -= 0.545454f;
        return 7.5625f * v * v + 0.75f;
    }
    if (v < 0.90909f) {
        v -= 0.818181f;
        return 7.5625f * v * v + 0.9375f;
    }
    v -= 0.9545454f;
    return 7.5625f * v * v + 0.984375f;
}

float EaseFactor(TweenMethod method, bool steeper, float factor) {
    // The comparisons are ordered so that NaN fails the first one; std::clamp would pass it
    // through.
    const float a = factor > 0.0f ? (factor < 1.0f ? factor : 1.0f) : 0.0f;  // NaN counts as 0
    const float d = 2.0f * a;
    switch (method) {
        case TweenMethod::Linear: return a;
        case TweenMethod::EaseIn: {
            float e = 1.0f - std::cos(a * kPi / 2.0f);
            return steeper ? e * e : e;
        }
        case TweenMethod::EaseOut:
            return steeper ? 1.0f - (1.0f - a) * (1.0f - a) : std::sin(a * kPi / 2.0f);
        case TweenMethod::EaseInOut: {
            // At a = 0.25 this gives about 0.091, the steeper form below 0.125.
            if (!steeper) return a - std::sin(kTwoPi * a) / kTwoPi;
            float g = 2.0f * a - 1.0f;
            float h = 1.0f - std::fabs(g);
            return (g >= 0.0f ? 1.0f : -1.0f) * (1.0f - h * h) * 0.5f + 0.5f;
        }
        case TweenMethod::BounceIn: return BounceCurve(a);
        case TweenMethod::BounceOut: return 1.0f - BounceCurve(1.0f - a);
        case TweenMethod::BounceInOut:
            return a < 0.5f ? (1.0f - BounceCurve(1.0f - d)) * 0.5f : BounceCurve(d - 1.0f) * 0.5f + 0.5f;
        // Negative until a passes about 0.63: a = 0.5 gives about -0.088.
        case TweenMethod::BackIn: return a * a * (2.70158f * a - 1.70158f);
        case TweenMethod::BackOut: {
            float c = a - 1.0f;
            return c * c * (2.70158f * c + 1.70158f) + 1.0f;
        }
        case TweenMethod::BackInOut: {
            if (d >= 1.0f) {
                float f = d - 2.0f;
                return (f * f * (3.594909f * f + 2.594909f) + 2.0f) * 0.5f;
            }
            return d * d * (3.594909f * d - 2.594909f) * 0.5f;
        }
        case TweenMethod::CircIn: return 1.0f - std::sqrt(1.0f - a * a);
        case TweenMethod::CircOut: return std::sqrt(1.0f - (a - 1.0f) * (a - 1.0f));
        case TweenMethod::CircInOut:
            return d >= 1.0f ? (std::sqrt(1.0f - (d - 2.0f) * (d - 2.0f)) + 1.0f) * 0.5f
                             : (1.0f - std::sqrt(1.0f - d * d)) * 0.5f;
        case TweenMethod::CubicIn: return a * a * a;
        case TweenMethod::CubicOut: {
            float c = a - 1.0f;
            return c * c * c + 1.0f;
        }
        case TweenMethod::CubicInOut: {
            if (d >= 1.0f) {
                float f = d - 2.0f;
                return (f * f * f + 2.0f) * 0.5f;
            }
            return 0.5f * d * d * d;
        }
        case TweenMethod::ElasticIn:
            // The ends are returned as they are, because the decaying sine is not exactly 0 at a =
            // 0.
            if (!(a > 0.0f && a < 1.0f)) return a;
            return -std::exp2(10.0f * (a - 1.0f)) * std::sin((a - 1.0f - 0.075f) * kTwoPi / 0.3f);
        case TweenMethod::ElasticOut:
            if (!(a > 0.0f && a < 1.0f)) return a;
            return std::exp2(-10.0f * a) * std::sin((a - 0.075f) * kTwoPi / 0.3f) + 1.0f;
        case TweenMethod::ElasticInOut: {
            if (!(a > 0.0f && a < 1.0f)) return a;
            float v = d - 1.0f;
            float angle = (v - 0.1125f) * kTwoPi / 0.45f;
            return d >= 1.0f ? std::exp2(-10.0f * v) * std::sin(angle) * 0.5f + 1.0f
                             : -std::exp2(10.0f * v) * std::sin(angle) * 0.5f;
        }
        case TweenMethod::ExpoIn: return a > 0.0f ? std::exp2(10.0f * (a - 1.0f)) - 0.001f : a;
        // Without the test for 1 the curve would stop at 1 - 2^-10, just short of the end.
        case TweenMethod::ExpoOut: return a < 1.0f ? 1.0f - std::exp2(-10.0f * a) : a;
        case TweenMethod::ExpoInOut:
            if (!(a > 0.0f && a < 1.0f)) return a;
            return d >= 1.0f ? 1.0f - 0.5f * std::exp2(-10.0f * (d - 1.0f)) : 0.5f * std::exp2(10.0f * (d - 1.0f));
        case TweenMethod::QuadIn: return a * a;
        case TweenMethod::QuadOut: return a * (2.0f - a);
        case TweenMethod::QuadInOut: {
            // The second half restarts from v = 0: a = 0.75 gives v = 0.5 and 0.375 + 0.5 = 0.875.
            if (d < 1.0f) return 0.5f * d * d;
            float v = d - 1.0f;
            return 0.5f * v * (2.0f - v) + 0.5f;
        }
    }
    // Reached only by a value outside the enumeration, such as a cast integer, which then eases
    // linearly.
    return a;
}

}  // namespace vorne
