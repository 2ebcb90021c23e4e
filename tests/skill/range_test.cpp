// Attack ranges and side-view facing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "presentation/skill/attack_range.h"
#include "presentation/skill/math_tool.h"

namespace {

using engine::Vector3;
using vorne::AttackRange;
using vorne::MathTool;

// Yaw is in degrees, and 0 faces +Z. The caller gets a bare pointer and does not free the object.
engine::Transform* At(Vector3 p, float yaw = 0) {
    engine::Transform* t = engine::SceneObject::Create("unit")->transform();
    t->set_position(p);
    t->set_euler({0, yaw, 0});
    return t;
}

// A point `distance` away from the origin, `degrees` off the +Z axis towards +X.
Vector3 Off(float degrees, float distance) {
    // sin gives x and cos gives z, so 0 degrees lies on +Z, and Off(90, 3) is about (3, 0, 0).
    float r = degrees * MathTool::piDivide180;
    return {std::sin(r) * distance, 0, std::cos(r) * distance};
}

// The angle counts to each side of the facing direction: with 45, a target 30 degrees off is
// inside and one 50 degrees off is outside, so the sector is 90 degrees wide in all. A target on
// the attacker has no direction and counts as 90 degrees off, which is why 45 rejects it and 91
// accepts it.
TEST(AttackRangeTest, Sectors) {
    engine::Transform* attacker = At({0, 0, 0});
    struct Case {
        const char* label;
        Vector3 target;
        bool inside;
    };
    for (const Case& c : {Case{"30 degrees off, near", Off(30, 3), true}, Case{"50 degrees off", Off(50, 3), false},
                          Case{"straight ahead, too far", Off(0, 6), false}, Case{"behind", Off(180, 1), false},
                          Case{"on the attacker: 90 degrees off", {0, 0, 0}, false}})
        EXPECT_EQ(AttackRange::IsInSector(attacker, At(c.target), 5, 45), c.inside) << c.label;
    EXPECT_TRUE(AttackRange::IsInSector(attacker, At({0, 0, 0}), 5, 91)) << "90 degrees is inside a wider sector";
    // The attacker's own turn counts: facing +X, a target on +X is straight ahead.
    EXPECT_TRUE(AttackRange::IsInSector(At({0, 0, 0}, 90), At({3, 0, 0}), 5, 10));
}

TEST(AttackRangeTest, CirclesAndRectangles) {
    // The attacker stands away from the origin, so a check that forgot to subtract its position
    // would fail.
    engine::Transform* attacker = At({1, 0, 1});
    EXPECT_TRUE(AttackRange::IsInCircle(attacker, At({2, 0, 1}), 1.5f));
    // The distance is exactly 2.5 - 1 = 1.5, so the circle's edge is outside.
    EXPECT_FALSE(AttackRange::IsInCircle(attacker, At({2.5f, 0, 1}), 1.5f));
    struct Case {
        const char* label;
        Vector3 offset;
        bool inside;
    };
    // The rectangle is 5 long and reaches 1 to each side. Its far and side edges are inside, but
    // the line through the attacker, 0 ahead, is not.
    for (const Case& c : {Case{"4 ahead, 0.5 aside", {0.5f, 0, 4}, true}, Case{"4 behind", {0, 0, -4}, false},
                          Case{"at the far edge", {0, 0, 5}, true}, Case{"level with the attacker", {0.2f, 0, 0}, false},
                          Case{"too wide", {1.5f, 0, 2}, false}, Case{"on the side edge", {-1, 0, 2}, true}})
        EXPECT_EQ(AttackRange::IsInRectangle(attacker, At({1 + c.offset.x, 0, 1 + c.offset.z}), 5, 1), c.inside) << c.label;
}

TEST(MathToolTest, FacingAndFlatDistances) {
    engine::Transform* t = At({0, 0, 0});
    MathTool::FacingLeft(t);
    EXPECT_FALSE(MathTool::IsFacingRight(t));
    MathTool::FacingRight(t);
    EXPECT_TRUE(MathTool::IsFacingRight(t));
    // Height is ignored: the offsets 3 and 4 give 5, although the points are 7 apart in y.
    EXPECT_FLOAT_EQ(MathTool::GetDistance({0, 5, 0}, {3, -2, 4}), 5.0f);
    // The result is target minus start, not normalised: 4 - 1 = 3 and -3 - 1 = -4. World z lands
    // in the y of the Vector2.
    engine::Vector2 d = MathTool::GetDirection({1, 9, 1}, {4, 0, -3});
    EXPECT_FLOAT_EQ(d.x, 3);
    EXPECT_FLOAT_EQ(d.y, -4);
    engine::Vector2 v = MathTool::GetVector2({1, 2, 3});
    EXPECT_FLOAT_EQ(v.x, 1);
    EXPECT_FLOAT_EQ(v.y, 3);
}

}  // namespace
