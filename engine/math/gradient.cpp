/*
 * Samples a colour ramp by looking up two independent key lists, RGB and alpha, at the same time
 * value and joining the results. SetKeys establishes what the lookup relies on: times free of NaN,
 * within [0, 1] and ascending. Evaluate cleans its own time the same way and passes each non-empty
 * list to Sample.
 */
#include "engine/math/gradient.h"

#include <algorithm>
#include <cmath>

#include "engine/math/math_util.h"

namespace engine {

namespace {

// NaN has to be caught first: Clamp01 would hand it back, and a NaN time would break the ordering
// that the sort and the binary search need.
float CleanTime(float t) { return std::isnan(t) ? 0.0f : MathUtil::Clamp01(t); }

// Value of sorted keys at t, for any key type with a time; `get` reads a key's value, `mix`
// interpolates two values.
template <class Key, class Get, class Mix>
auto Sample(const std::vector<Key>& keys, float t, Gradient::Mode mode, Get get, Mix mix) {
    // Needs at least one key. Returning here also means the search below cannot yield begin(), so
    // it - 1 is valid.
    if (t <= keys.front().time) return get(keys.front());
    // First key after t: the segment is [it - 1, it].
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    if (it == keys.end()) return get(keys.back());
    // Now a.time <= t < b.time. With keys at 0.2 and 0.6, t = 0.3 gives the weight 0.1 / 0.4 =
    // 0.25.
    const Key& a = *(it - 1);
    const Key& b = *it;
    if (mode == Gradient::Mode::Fixed) return get(a);
    const float span = b.time - a.time;
    return mix(get(a), get(b), span > 0.0f ? (t - a.time) / span : 0.0f);
}

}  // namespace

Gradient::Gradient()
    : colorKeys_{{Color::white(), 0.0f}, {Color::white(), 1.0f}}, alphaKeys_{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

Gradient::Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys, Mode mode) : mode_(mode) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys) {
    for (auto& k : colorKeys) k.time = CleanTime(k.time);
    for (auto& k : alphaKeys) k.time = CleanTime(k.time);
    // Stability matters for a hard step: of two keys at 0.5, the first given ends the segment
    // before and the last given starts the one after.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](const AlphaKey& a, const AlphaKey& b) { return a.time < b.time; });
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
    const float t = CleanTime(time);
    Color rgb = Color::white();
    if (!colorKeys_.empty())
        rgb = Sample(colorKeys_, t, mode_, [](const ColorKey& k) { return k.color; },
                     [](Color a, Color b, float s) { return Color::LerpFree(a, b, s); });
    float alpha = 1.0f;
    if (!alphaKeys_.empty())
        alpha = Sample(alphaKeys_, t, mode_, [](const AlphaKey& k) { return k.alpha; },
                       [](float a, float b, float s) { return a + (b - a) * s; });
    return {rgb.r, rgb.g, rgb.b, alpha};
}

}  // namespace engine
