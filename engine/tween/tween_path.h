#pragma once
// A path through points in 3D, travelled at constant speed.
//
// Shapes: CatmullRom runs a uniform Catmull-Rom curve through every point (the points before
// the first and after the last are the end points themselves, so the curve leaves the start
// towards the second point and arrives at the end from the one before it); Straight joins the
// points by straight lines. No axis is locked.
//
// Speed: each segment (point i to point i + 1) is measured by `resolution` samples; a fraction f
// of the way is the point at distance f x length along that measured polyline, mapped back onto
// the curve itself. Every point of the path is passed exactly, at fractionAtPoint(i).
#include <cstddef>
#include <span>
#include <vector>

#include "engine/math/vector.h"

namespace engine::tween {

enum class PathShape { CatmullRom, Straight };

class TweenPath {
public:
    static constexpr int kDefaultResolution = 10;
    static constexpr int kMaxResolution = 100;

    // Room for a path of this many points, so Build() of that size does not allocate.
    void Reserve(std::size_t points, int resolution);
    // Resolution is clamped to [1, kMaxResolution].
    void Build(std::span<const Vector3> points, PathShape shape = PathShape::CatmullRom,
               int resolution = kDefaultResolution);

    // Clamped to [0, 1]; NaN counts as 0. No points: (0, 0, 0).
    Vector3 PointAt(float fraction) const;
    // The fraction at which the path passes point i: 0 for the first, 1 for the last (and for an
    // index out of range); on a path of no length every other point is at 0.
    float fractionAtPoint(std::size_t index) const;
    // Length of the measured polyline.
    float length() const noexcept { return length_; }
    std::size_t pointCount() const noexcept { return points_.size(); }
    const std::vector<Vector3>& points() const noexcept { return points_; }
    PathShape shape() const noexcept { return shape_; }
    int resolution() const noexcept { return resolution_; }

    // One point of the Catmull-Rom segment from p1 to p2 (s in [0, 1]).
    static Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float s);

private:
    // Point at curve parameter u in [0, segments].
    Vector3 Evaluate(float u) const;

    std::vector<Vector3> points_;
    std::vector<float> distances_;  // measured distance at u = k / resolution_
    PathShape shape_ = PathShape::CatmullRom;
    int resolution_ = kDefaultResolution;
    float length_ = 0;
};

}  // namespace engine::tween
