#pragma once
// The eased tweeners' 25 curves over a factor in 0..1 (clamped first). `steeper` changes the
// three plain eases only (EaseIn, EaseOut, EaseInOut). NaN counts as 0.
namespace vorne {

enum class TweenMethod {
    Linear = 0, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut, BounceInOut, BackIn, BackOut, BackInOut,
    CircIn, CircOut, CircInOut, CubicIn, CubicOut, CubicInOut, ElasticIn, ElasticOut, ElasticInOut,
    ExpoIn, ExpoOut, ExpoInOut, QuadIn, QuadOut, QuadInOut
};
inline constexpr int kTweenMethodCount = 25;

float BounceCurve(float v);
float EaseFactor(TweenMethod method, bool steeper, float factor);

}  // namespace vorne
