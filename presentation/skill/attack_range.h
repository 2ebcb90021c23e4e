#pragma once
// AttackRange: whether a target stands inside a sector, circle or rectangle in front of an
// attacker (world positions; the attacker's forward and right directions). Stateless; not
// exposed to the scripts.
#include "engine/object/transform.h"

namespace vorne {

class AttackRange {
public:
    // Closer than attackDistance and less than attackAngle degrees off the attacker's forward
    // direction (attackAngle is the half-opening). A target on the attacker's position is 90
    // degrees off.
    static bool IsInSector(const engine::Transform* attacker, const engine::Transform* target, float attackDistance,
                           float attackAngle);
    static bool IsInCircle(const engine::Transform* attacker, const engine::Transform* target, float radius);
    // 0 < forward extent <= length and |side extent| <= width.
    static bool IsInRectangle(const engine::Transform* attacker, const engine::Transform* target, float length,
                              float width);
};

}  // namespace vorne
