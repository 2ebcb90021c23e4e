/*
 * Half-lines in 3D and 2D whose constructors normalise the direction, so At takes a true distance;
 * a direction no longer than 1e-5 turns into zero, leaving At at the origin.
 */
#pragma once
#include "engine/math/vector.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};  // always normalised

    constexpr Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 At(float distance) const { return origin + direction * distance; }
};

struct Ray2 {
    Vector2 origin;
    Vector2 direction{1, 0};
    Ray2() = default;
    Ray2(Vector2 o, Vector2 d) : origin(o), direction(d.normalized()) {}
    Vector2 At(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
