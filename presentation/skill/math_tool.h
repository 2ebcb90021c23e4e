#pragma once
// MathTool: facing and flat-distance functions for side-view (2D) combat, where a unit faces
// right at yaw 0 and left at yaw 180. Stateless; not exposed to the scripts.
#include "engine/math/vector.h"
#include "engine/object/transform.h"

namespace vorne {

class MathTool {
public:
    static constexpr float piDivide180 = 0.017453292f;

    // The local yaw is <= 0, that is exactly 0 (yaws read back in [0, 360)).
    static bool IsFacingRight(const engine::Transform* transform);
    static void FacingRight(engine::Transform* transform);
    static void FacingLeft(engine::Transform* transform);
    // (v.x, v.z).
    static engine::Vector2 GetVector2(engine::Vector3 v);
    // The distance between the positions in the horizontal plane.
    static float GetDistance(engine::Vector3 a, engine::Vector3 b);
    // (b.x - a.x, b.z - a.z), not normalised.
    static engine::Vector2 GetDirection(engine::Vector3 a, engine::Vector3 b);
};

}  // namespace vorne
