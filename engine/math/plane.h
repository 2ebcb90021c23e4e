#pragma once
// Plane of points p with Dot(normal, p) + distance == 0.
#include <cmath>

#include "engine/math/ray.h"
#include "engine/math/vector.h"

namespace engine {

struct Plane {
    Vector3 normal{0, 1, 0};
    float distance = 0;

    constexpr Plane() = default;
    Plane(Vector3 inNormal, Vector3 inPoint) : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint)) {}
    Plane(Vector3 inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
    Plane(Vector3 a, Vector3 b, Vector3 c)
        : normal(Vector3::Cross(b - a, c - a).normalized()), distance(-Vector3::Dot(normal, a)) {}

    float SignedDistance(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
    bool InFront(Vector3 p) const { return SignedDistance(p) > 0.0f; }
    bool SameSideOf(Vector3 a, Vector3 b) const { return InFront(a) == InFront(b); }
    Vector3 Nearest(Vector3 p) const { return p - normal * SignedDistance(p); }
    void Place(Vector3 n, Vector3 p) {
        normal = n.normalized();
        distance = -Vector3::Dot(normal, p);
    }
    Plane reversed() const { return Plane(-normal, -distance); }
    void Reverse() { *this = reversed(); }
    // Distance along the ray to the plane; false when parallel or behind (enter is then the
    // signed distance, 0 when parallel).
    bool Hit(const Ray& ray, float& enter) const {
        float vdot = Vector3::Dot(ray.direction, normal);
        float ndot = -Vector3::Dot(ray.origin, normal) - distance;
        if (std::fabs(vdot) < 1e-6f) {
            enter = 0.0f;
            return false;
        }
        enter = ndot / vdot;
        return enter > 0.0f;
    }
};

}  // namespace engine
