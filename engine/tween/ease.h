#pragma once
// Easing curves of the value animations: each maps the linear progress t in [0, 1] to the
// progress applied to the value. Every curve gives exactly 0 at t = 0 and exactly 1 at t = 1;
// the back and elastic curves leave [0, 1] in between (they overshoot), the others stay inside.
//
// The in/out/in-out forms are the usual ones: "In" starts slowly, "Out" ends slowly, "InOut" is
// the "In" curve over the first half and the "Out" curve over the second (0.5 at t = 0.5).
// Back curves overshoot by the classic factor 1.70158 (1.70158 x 1.525 for in-out); elastic
// curves swing with period 0.3 (0.45 for in-out); bounce curves are the four-arc bounce with
// coefficient 7.5625 and breakpoints at multiples of 1 / 2.75.
namespace engine::tween {

enum class EaseKind {
    Linear,
    SineIn, SineOut, SineInOut,
    QuadIn, QuadOut, QuadInOut,
    CubicIn, CubicOut, CubicInOut,
    QuartIn, QuartOut, QuartInOut,
    QuintIn, QuintOut, QuintInOut,
    ExpoIn, ExpoOut, ExpoInOut,
    CircIn, CircOut, CircInOut,
    BackIn, BackOut, BackInOut,
    ElasticIn, ElasticOut, ElasticInOut,
    BounceIn, BounceOut, BounceInOut,
};

// What a new value animation uses until told otherwise: a quadratic ease-out, so motion starts
// at full speed and settles into its end value.
inline constexpr EaseKind kDefaultEase = EaseKind::QuadOut;

// The eased progress. t is clamped to [0, 1]; NaN counts as 0; an unknown kind is linear.
float EaseAt(EaseKind kind, float t);

}  // namespace engine::tween
