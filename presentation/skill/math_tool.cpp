/*
 * Reads and sets facing through the local yaw, and measures in the x-z plane with y dropped.
 */
#include "presentation/skill/math_tool.h"

namespace vorne {

bool MathTool::IsFacingRight(const engine::Transform* transform) {
    // A null transform counts as not facing right.
    return transform && transform->localEuler().y <= 0.0f;
}

void MathTool::FacingRight(engine::Transform* transform) {
    if (transform) transform->set_localEuler({0, 0, 0});
}

void MathTool::FacingLeft(engine::Transform* transform) {
    if (transform) transform->set_localEuler({0, 180, 0});
}

engine::Vector2 MathTool::GetVector2(engine::Vector3 v) { return {v.x, v.z}; }

// Height does not count: (0, 5, 0) and (3, 9, 4) are 5 apart.
float MathTool::GetDistance(engine::Vector3 a, engine::Vector3 b) {
    return engine::Vector2::Distance(GetVector2(a), GetVector2(b));
}

engine::Vector2 MathTool::GetDirection(engine::Vector3 a, engine::Vector3 b) { return {b.x - a.x, b.z - a.z}; }

}  // namespace vorne
