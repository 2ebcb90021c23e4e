/*
 * Hit tests on world positions: each one returns false for a null transform, then compares a
 * distance, an angle or projected extents with its limits. Distance is measured in three
 * dimensions, so a height difference counts against the sector and the circle.
 */
#include "presentation/skill/attack_range.h"

#include <algorithm>
#include <cmath>

namespace vorne {

using engine::Vector3;

bool AttackRange::IsInSector(const engine::Transform* attacker, const engine::Transform* target, float attackDistance,
                             float attackAngle) {
    if (!attacker || !target) return false;
    Vector3 a = attacker->position(), t = target->position();
    if (!(Vector3::Distance(a, t) < attackDistance)) return false;
    Vector3 forward = attacker->forward().normalized();
    Vector3 direction = Vector3(t.x - a.x, t.y - a.y, t.z - a.z).normalized();
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN and
    // a target dead ahead would fail the test.
    double cosine = std::clamp(static_cast<double>(Vector3::Dot(forward, direction)), -1.0, 1.0);
    double degrees = std::acos(cosine) * 180.0 / 3.14159265358979323846;
    return degrees < attackAngle;
}

bool AttackRange::IsInCircle(const engine::Transform* attacker, const engine::Transform* target, float radius) {
    if (!attacker || !target) return false;
    return Vector3::Distance(attacker->position(), target->position()) < radius;
}

bool AttackRange::IsInRectangle(const engine::Transform* attacker, const engine::Transform* target, float length,
                                float width) {
    if (!attacker || !target) return false;
    Vector3 a = attacker->position(), t = target->position();
    Vector3 v(t.x - a.x, t.y - a.y, t.z - a.z);
    float d = Vector3::Dot(v, attacker->forward().normalized());
    float s = Vector3::Dot(v, attacker->right().normalized());
    // width is measured to either side, so a width of 2 covers a strip 4 across.
    return d > 0 && d <= length && std::fabs(s) <= width;
}

}  // namespace vorne
