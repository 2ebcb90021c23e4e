/*
 * Edits and evaluates a keyframed curve. Every change to keys_ keeps the key times finite and
 * strictly increasing, which the binary searches and the division by a segment's span rely on.
 * Evaluate maps a time outside the keys back into their range by the wrap mode, and EvaluateInside
 * finds the segment and interpolates it.
 */
#include "engine/math/curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/math_util.h"

namespace engine {

namespace {

bool ByTime(const CurveKey& a, const CurveKey& b) { return a.time < b.time; }

float Slope(const CurveKey& a, const CurveKey& b) {
    const float d = b.time - a.time;
    return d != 0.0f ? (b.value - a.value) / d : 0.0f;
}

}  // namespace

Curve::Curve(std::initializer_list<CurveKey> keys) { SetKeys(std::vector<CurveKey>(keys)); }

Curve::Curve(std::vector<CurveKey> keys) { SetKeys(std::move(keys)); }

void Curve::SetKeys(std::vector<CurveKey> keys) {
    // Must go before the sort: a NaN time would break the ordering that stable_sort requires. The
    // stable sort then leaves keys of equal time in input order, so unique keeps the first given.
    std::erase_if(keys, [](const CurveKey& k) { return !std::isfinite(k.time); });
    std::stable_sort(keys.begin(), keys.end(), ByTime);
    keys.erase(std::unique(keys.begin(), keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time == b.time; }),
               keys.end());
    keys_ = std::move(keys);
}

Curve Curve::Line(float t0, float v0, float t1, float v1) {
    // With t1 == t0 the slope is 0 and SetKeys drops the second key, leaving a constant v0.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve{CurveKey(t0, v0, slope, slope), CurveKey(t1, v1, slope, slope)};
}

Curve Curve::Smooth(float t0, float v0, float t1, float v1) { return Curve{CurveKey(t0, v0), CurveKey(t1, v1)}; }

Curve Curve::Flat(float t0, float t1, float value) { return Curve{CurveKey(t0, value), CurveKey(t1, value)}; }

int Curve::IndexOfTime(float time) const {
    // The search key's value of 0 plays no part, as ByTime compares times only.
    auto it = std::lower_bound(keys_.begin(), keys_.end(), CurveKey(time, 0), ByTime);
    if (it != keys_.end() && it->time == time) return static_cast<int>(it - keys_.begin());
    return -1;
}

int Curve::AddKey(CurveKey key) {
    if (!std::isfinite(key.time) || IndexOfTime(key.time) >= 0) return -1;
    const auto at = std::upper_bound(keys_.begin(), keys_.end(), key, ByTime) - keys_.begin();
    keys_.insert(keys_.begin() + at, key);
    return static_cast<int>(at);
}

bool Curve::RemoveKey(std::size_t index) {
    if (index >= keys_.size()) return false;
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

int Curve::MoveKey(std::size_t index, CurveKey key) {
    if (index >= keys_.size()) return -1;
    // A time that is not finite is given the key's own index here, so it skips the clash rule and
    // gets the old time back just below.
    const int clash = std::isfinite(key.time) ? IndexOfTime(key.time) : static_cast<int>(index);
    if (clash >= 0 && clash != static_cast<int>(index)) key.time = keys_[index].time;
    if (!std::isfinite(key.time)) key.time = keys_[index].time;
    // Erased before the search so that at is the final index. Moving key 0 of times 0, 1, 2 to 1.5
    // leaves 1, 2, and the key goes in at index 1.
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
    const auto at = std::upper_bound(keys_.begin(), keys_.end(), key, ByTime) - keys_.begin();
    keys_.insert(keys_.begin() + at, key);
    return static_cast<int>(at);
}

void Curve::SetLinearTangents(std::size_t index) {
    if (index >= keys_.size() || keys_.size() < 2) return;
    CurveKey& k = keys_[index];
    // The first key has no earlier neighbour and takes its outgoing slope for both tangents.
    const float in = index > 0 ? Slope(keys_[index - 1], k) : Slope(k, keys_[index + 1]);
    const float out = index + 1 < keys_.size() ? Slope(k, keys_[index + 1]) : in;
    k.inTangent = in;
    k.outTangent = out;
}

float Curve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1) return keys_.front().value;
    // NaN fails both range comparisons below and would reach the segment search, so it is passed
    // back first.
    if (std::isnan(time)) return time;
    const float first = keys_.front().time, last = keys_.back().time, span = last - first;
    auto wrap = [&](CurveWrap mode, float endValue) -> float {
        if (mode == CurveWrap::Clamp || !std::isfinite(time)) return endValue;
        // With keys over 0..2, time 2.5 reads the curve at 0.5 in Loop and at 1.5 in Bounce.
        const float t = mode == CurveWrap::Loop ? MathUtil::Wrap(time - first, span) : MathUtil::Bounce(time - first, span);
        return EvaluateInside(first + t);
    };
    if (time < first) return wrap(wrapBefore_, keys_.front().value);
    if (time > last) return wrap(wrapAfter_, keys_.back().value);
    return EvaluateInside(time);
}

float Curve::EvaluateInside(float time) const {
    // Adding first + t in Evaluate can round slightly past the last key.
    time = MathUtil::Clamp(time, keys_.front().time, keys_.back().time);
    // The segment starts at the last key not later than time; at the final key there is no next
    // one, and its value is returned.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), CurveKey(time, 0), ByTime);
    std::size_t i = static_cast<std::size_t>(it - keys_.begin());
    i = i == 0 ? 0 : i - 1;
    if (i + 1 >= keys_.size()) return keys_.back().value;
    const CurveKey& a = keys_[i];
    const CurveKey& b = keys_[i + 1];
    // Handled apart because an infinite tangent times a zero weight would give NaN.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return time >= b.time ? b.value : a.value;
    const float d = b.time - a.time;
    const float s = (time - a.time) / d;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs 0 to 1, hence the factor d. Smooth(0, 0,
    // 1, 10) at 0.25 has h01 = 0.15625 and gives 1.5625.
    return h00 * a.value + h10 * d * a.outTangent + h01 * b.value + h11 * d * b.inTangent;
}

}  // namespace engine
