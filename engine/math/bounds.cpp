/*
 * Intersects a ray with a box by narrowing one interval of ray distances, tmin to tmax, axis by
 * axis.
 */
#include "engine/math/bounds.h"

#include <cmath>
#include <limits>
#include <utility>

namespace engine {

// distance is written only on a hit and counts in lengths of ray.direction.
bool Bounds::HitBy(const Ray& ray, float& distance) const {
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    Vector3 mn = min(), mx = max();
    for (int i = 0; i < 3; ++i) {
        float o = ray.origin[i], d = ray.direction[i];
        // A ray parallel to this slab cannot be divided by d; it misses unless its origin lies
        // between the two faces.
        if (std::fabs(d) < 1e-12f) {
            if (o < mn[i] || o > mx[i]) return false;
            continue;
        }
        float t1 = (mn[i] - o) / d, t2 = (mx[i] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        tmin = MathUtil::Max(tmin, t1);
        tmax = MathUtil::Min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // The whole box lies behind the origin.
    if (tmax < 0.0f) return false;
    distance = tmin > 0.0f ? tmin : 0.0f;
    return true;
}

}  // namespace engine
