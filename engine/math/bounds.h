/*
 * Stores a box as centre and half size and derives its corners on demand, so the queries and the
 * growing methods work from min() and max() and write back through SetMinMax. The tests expect
 * halfSize to be non-negative; SetMinMax does not reorder swapped corners.
 */
#pragma once
// Axis-aligned box by centre and half size.
#include "engine/math/ray.h"
#include "engine/math/vector.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 halfSize;

    constexpr Bounds() = default;
    Bounds(Vector3 c, Vector3 size) : center(c), halfSize(size * 0.5f) {}

    Vector3 size() const { return halfSize * 2.0f; }
    // Resizes about the centre, which stays put.
    void set_size(Vector3 s) { halfSize = s * 0.5f; }
    Vector3 min() const { return center - halfSize; }
    Vector3 max() const { return center + halfSize; }
    void SetMinMax(Vector3 mn, Vector3 mx) {
        halfSize = (mx - mn) * 0.5f;
        center = mn + halfSize;
    }
    void Grow(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    // Adding two opposite corners is enough, since the box is axis-aligned.
    void Grow(const Bounds& b) {
        Grow(b.center - b.halfSize);
        Grow(b.center + b.halfSize);
    }
    // amount is added to the full size, so Expand(2) moves each face out by 1.
    void Expand(float amount) { halfSize += Vector3(amount, amount, amount) * 0.5f; }
    bool Contains(Vector3 p) const {
        Vector3 a = min(), b = max();
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
    }
    // Boxes that merely share a face count as intersecting.
    bool Intersects(const Bounds& o) const {
        Vector3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    // A point inside the box is returned unchanged, which makes DistanceSquared 0 there.
    Vector3 ClosestPoint(Vector3 p) const { return Vector3::Min(Vector3::Max(p, min()), max()); }
    float DistanceSquared(Vector3 p) const { return (ClosestPoint(p) - p).lengthSquared(); }
    // Slab test; distance along the ray to the entry point (0 when the origin is inside).
    bool HitBy(const Ray& ray, float& distance) const;
    bool HitBy(const Ray& ray) const {
        float d;
        return HitBy(ray, d);
    }

    friend bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.halfSize == b.halfSize; }
};

}  // namespace engine
