/*
 * Evaluates the easing curves in double precision and returns floats. EaseAt settles the ends and
 * NaN first, so the formulas see only t strictly between 0 and 1. Many in-out curves are made from
 * their "in" curve by InOut, and the bounce curves all come from BounceOut. A kind outside the
 * enumerators falls through the switch and is linear.
 */
#include "engine/tween/ease.h"

#include <cmath>

namespace engine::tween {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBack = 1.70158;
constexpr double kBackInOut = kBack * 1.525;
constexpr double kElastic = 2.0 * kPi / 3.0;        // period 0.3
constexpr double kElasticInOut = 2.0 * kPi / 4.5;   // period 0.45

// Four parabolas of equal steepness, each shifted to its own centre and lifted so that neighbours
// meet at 1. For t = 0.5 the second applies: 0.5 - 1.5 / 2.75 is about -0.04545, its square times
// 7.5625 is 0.015625, and the result is 0.765625.
double BounceOut(double t) {
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// The first half is the "in" curve at double speed and half height, the second the same shape
// turned half a circle about (0.5, 0.5). For the square at t = 0.75: 1 - 0.5 * 0.5 / 2 = 0.875.
double InOut(double t, double (*in)(double)) {
    return t < 0.5 ? in(2.0 * t) / 2.0 : 1.0 - in(2.0 - 2.0 * t) / 2.0;
}

// Plain multiplication keeps the sign of a negative base for odd n, which BackOut needs for its t
// - 1.
double Pow(double t, int n) {
    double r = 1.0;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

double Evaluate(EaseKind kind, double t) {
    switch (kind) {
    case EaseKind::Linear: return t;
    case EaseKind::SineIn: return 1.0 - std::cos(t * kPi / 2.0);
    case EaseKind::SineOut: return std::sin(t * kPi / 2.0);
    case EaseKind::SineInOut: return -(std::cos(kPi * t) - 1.0) / 2.0;
    case EaseKind::QuadIn: return t * t;
    case EaseKind::QuadOut: return 1.0 - Pow(1.0 - t, 2);
    case EaseKind::QuadInOut: return InOut(t, [](double x) { return x * x; });
    case EaseKind::CubicIn: return Pow(t, 3);
    case EaseKind::CubicOut: return 1.0 - Pow(1.0 - t, 3);
    case EaseKind::CubicInOut: return InOut(t, [](double x) { return Pow(x, 3); });
    case EaseKind::QuartIn: return Pow(t, 4);
    case EaseKind::QuartOut: return 1.0 - Pow(1.0 - t, 4);
    case EaseKind::QuartInOut: return InOut(t, [](double x) { return Pow(x, 4); });
    case EaseKind::QuintIn: return Pow(t, 5);
    case EaseKind::QuintOut: return 1.0 - Pow(1.0 - t, 5);
    case EaseKind::QuintInOut: return InOut(t, [](double x) { return Pow(x, 5); });
    // At t = 0 this formula would give 2^-10, about 0.001; EaseAt's pinned ends keep that from
    // showing.
    case EaseKind::ExpoIn: return std::pow(2.0, 10.0 * t - 10.0);
    case EaseKind::ExpoOut: return 1.0 - std::pow(2.0, -10.0 * t);
    case EaseKind::ExpoInOut: return t < 0.5 ? std::pow(2.0, 20.0 * t - 10.0) / 2.0 : (2.0 - std::pow(2.0, -20.0 * t + 10.0)) / 2.0;
    case EaseKind::CircIn: return 1.0 - std::sqrt(1.0 - t * t);
    case EaseKind::CircOut: return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
    case EaseKind::CircInOut: return InOut(t, [](double x) { return 1.0 - std::sqrt(1.0 - x * x); });
    // Negative at first, because the square outweighs the cube: t = 0.5 gives about 0.3377 -
    // 0.4254 = -0.0877.
    case EaseKind::BackIn: return (kBack + 1.0) * t * t * t - kBack * t * t;
    case EaseKind::BackOut: return 1.0 + (kBack + 1.0) * Pow(t - 1.0, 3) + kBack * Pow(t - 1.0, 2);
    case EaseKind::BackInOut:
        return InOut(t, [](double x) { return (kBackInOut + 1.0) * x * x * x - kBackInOut * x * x; });
    // The offset 10.75 puts the angle at -pi/2 for t = 1, where the sine is -1 and the leading
    // minus makes the curve end at 1.
    case EaseKind::ElasticIn: return -std::pow(2.0, 10.0 * t - 10.0) * std::sin((10.0 * t - 10.75) * kElastic);
    case EaseKind::ElasticOut: return std::pow(2.0, -10.0 * t) * std::sin((10.0 * t - 0.75) * kElastic) + 1.0;
    case EaseKind::ElasticInOut:
        return t < 0.5 ? -(std::pow(2.0, 20.0 * t - 10.0) * std::sin((20.0 * t - 11.125) * kElasticInOut)) / 2.0
                       : std::pow(2.0, -20.0 * t + 10.0) * std::sin((20.0 * t - 11.125) * kElasticInOut) / 2.0 + 1.0;
    case EaseKind::BounceIn: return 1.0 - BounceOut(1.0 - t);
    case EaseKind::BounceOut: return BounceOut(t);
    case EaseKind::BounceInOut: return t < 0.5 ? (1.0 - BounceOut(1.0 - 2.0 * t)) / 2.0 : (1.0 + BounceOut(2.0 * t - 1.0)) / 2.0;
    }
    return t;
}

}  // namespace

float EaseAt(EaseKind kind, float t) {
    // The ends are pinned, so a finished animation lands exactly on its end value whatever
    // rounding the curve's formula has there.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return static_cast<float>(Evaluate(kind, t));
}

}  // namespace engine::tween
