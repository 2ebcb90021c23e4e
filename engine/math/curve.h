#pragma once
// A keyframed curve: keys (time, value, in and out tangents) sorted by time, evaluated with cubic
// Hermite segments, and wrap modes that say what happens before the first and after the last key.
//
// Between keys a and b (times ta < tb, span d = tb - ta, s = (t - ta) / d):
//   value = h00(s) a.value + h10(s) d a.outTangent + h01(s) b.value + h11(s) d b.inTangent
// with h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s, h01 = -2s^3 + 3s^2, h11 = s^3 - s^2.
// An infinite out tangent of a (or in tangent of b) makes the segment a step: a.value until b.
// No keys: 0 everywhere. One key: its value everywhere.
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key

    constexpr CurveKey() = default;
    constexpr CurveKey(float t, float v, float in = 0, float out = 0) : time(t), value(v), inTangent(in), outTangent(out) {}
    friend constexpr bool operator==(const CurveKey&, const CurveKey&) = default;
};

// Outside the keys' time range: hold the end value, repeat the range, or run it back and forth.
enum class CurveWrap { Clamp, Loop, Bounce };

class Curve {
public:
    Curve() = default;
    // Keys sorted by time; of keys with equal times the first is kept.
    Curve(std::initializer_list<CurveKey> keys);
    explicit Curve(std::vector<CurveKey> keys);

    // A straight line through two points (tangents the line's slope).
    static Curve Line(float t0, float v0, float t1, float v1);
    // An S-shaped ease between two points (flat tangents).
    static Curve Smooth(float t0, float v0, float t1, float v1);
    // A constant value from t0 to t1.
    static Curve Flat(float t0, float t1, float value);

    float Evaluate(float time) const;

    const std::vector<CurveKey>& keys() const { return keys_; }
    std::size_t length() const { return keys_.size(); }
    const CurveKey& operator[](std::size_t index) const { return keys_[index]; }
    // Replaces every key (sorted; of equal times the first is kept).
    void SetKeys(std::vector<CurveKey> keys);

    // Inserts a key in time order; -1 (nothing added) when a key already has that time.
    // The two-value form gives flat tangents. Returns the new key's index.
    int AddKey(CurveKey key);
    int AddKey(float time, float value) { return AddKey(CurveKey(time, value)); }
    // Removes the key at index; false when there is none.
    bool RemoveKey(std::size_t index);
    // Replaces the key at index, re-sorting. When another key already has the new time the key
    // keeps its old time (the other fields change). Returns the key's new index, or -1 when index
    // is out of range.
    int MoveKey(std::size_t index, CurveKey key);

    // Tangents of key index set to the slopes of the straight lines to its neighbours (in from
    // the previous key, out to the next key; an end key uses its one neighbour for both).
    void SetLinearTangents(std::size_t index);

    CurveWrap wrapBefore() const { return wrapBefore_; }
    CurveWrap wrapAfter() const { return wrapAfter_; }
    void set_wrapBefore(CurveWrap w) { wrapBefore_ = w; }
    void set_wrapAfter(CurveWrap w) { wrapAfter_ = w; }

    friend bool operator==(const Curve&, const Curve&) = default;

private:
    float EvaluateInside(float time) const;
    int IndexOfTime(float time) const;

    std::vector<CurveKey> keys_;
    CurveWrap wrapBefore_ = CurveWrap::Clamp;
    CurveWrap wrapAfter_ = CurveWrap::Clamp;
};

}  // namespace engine
