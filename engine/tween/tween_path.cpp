/*
 * Turns a list of points into a curve that is travelled by distance instead of by curve parameter.
 * Build samples the curve at even parameter steps and stores the running length at each sample.
 * PointAt searches that table for a distance and goes back through Evaluate, so its results lie on
 * the curve and not on the chords between samples.
 */
#include "engine/tween/tween_path.h"

#include <algorithm>
#include <cmath>

namespace engine::tween {

namespace {
int ClampResolution(int r) { return r < 1 ? 1 : (r > TweenPath::kMaxResolution ? TweenPath::kMaxResolution : r); }
}  // namespace

void TweenPath::Reserve(std::size_t points, int resolution) {
    points_.reserve(points);
    const std::size_t segments = points > 1 ? points - 1 : 0;
    // One entry per sample plus the leading 0: 3 points at resolution 10 need 2 x 10 + 1 = 21.
    distances_.reserve(segments * static_cast<std::size_t>(ClampResolution(resolution)) + 1);
}

void TweenPath::Build(std::span<const Vector3> points, PathShape shape, int resolution) {
    points_.assign(points.begin(), points.end());
    shape_ = shape;
    resolution_ = ClampResolution(resolution);
    distances_.clear();
    length_ = 0;
    if (points_.size() < 2) {
        distances_.push_back(0);
        return;
    }
    const std::size_t samples = (points_.size() - 1) * static_cast<std::size_t>(resolution_);
    distances_.push_back(0);
    Vector3 last = points_[0];
    // Summed in double so that many short pieces do not pile up float rounding.
    double total = 0;
    for (std::size_t k = 1; k <= samples; ++k) {
        // With resolution 10 the parameter is a whole number at k = 10, 20 and so on, so those
        // samples are the points themselves; fractionAtPoint indexes the table on that basis.
        const Vector3 p = Evaluate(static_cast<float>(static_cast<double>(k) / resolution_));
        total += Vector3::Distance(last, p);
        distances_.push_back(static_cast<float>(total));
        last = p;
    }
    length_ = static_cast<float>(total);
}

Vector3 TweenPath::CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float s) {
    const float s2 = s * s, s3 = s2 * s;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * s + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * s2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * s3);
}

Vector3 TweenPath::Evaluate(float u) const {
    const std::size_t n = points_.size();
    if (n == 0) return Vector3::zero();
    if (n == 1) return points_[0];
    const std::size_t segments = n - 1;
    // Written as a negation so that NaN also ends here, before the cast to an index.
    if (!(u > 0)) return points_[0];
    if (u >= static_cast<float>(segments)) return points_[n - 1];
    std::size_t i = static_cast<std::size_t>(u);
    if (i >= segments) i = segments - 1;
    const float s = u - static_cast<float>(i);
    if (s == 0.0f) return points_[i];  // segment boundaries land exactly on the points
    const Vector3 p1 = points_[i], p2 = points_[i + 1];
    if (shape_ == PathShape::Straight) return Vector3::LerpFree(p1, p2, s);
    const Vector3 p0 = i > 0 ? points_[i - 1] : p1;
    const Vector3 p3 = i + 2 < n ? points_[i + 2] : p2;
    return CatmullRom(p0, p1, p2, p3, s);
}

Vector3 TweenPath::PointAt(float fraction) const {
    if (points_.empty()) return Vector3::zero();
    if (!(fraction > 0.0f)) return points_.front();
    if (fraction >= 1.0f) return points_.back();
    if (!(length_ > 0.0f)) return points_.front();
    const float d = fraction * length_;
    // First sample at or beyond d; the one before it starts the piece d lies in.
    auto it = std::lower_bound(distances_.begin() + 1, distances_.end(), d);
    if (it == distances_.end()) return points_.back();
    // Two points 4 apart, Straight, resolution 2: the distances are 0, 2, 4. Fraction 0.75 gives d
    // = 3, the search stops at 4, so j = 1, f = 0.5 and the parameter is 1.5 / 2 = 0.75.
    const std::size_t j = static_cast<std::size_t>(it - distances_.begin()) - 1;
    const float span = distances_[j + 1] - distances_[j];
    const float f = span > 0.0f ? (d - distances_[j]) / span : 0.0f;
    return Evaluate((static_cast<float>(j) + f) / static_cast<float>(resolution_));
}

float TweenPath::fractionAtPoint(std::size_t index) const {
    if (index >= points_.size()) return 1.0f;
    // Tested before the length, so the last point reports 1 even when all points coincide.
    if (index + 1 == points_.size()) return 1.0f;
    if (!(length_ > 0.0f)) return 0.0f;
    return distances_[index * static_cast<std::size_t>(resolution_)] / length_;
}

}  // namespace engine::tween
