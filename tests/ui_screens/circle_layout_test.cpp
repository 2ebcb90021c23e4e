// The circle layout: positions in the group's own space for both turning senses and both modes,
// turning towards the centre, and the moments it lays out.
#include <vector>

#include <gtest/gtest.h>

#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_component.h"
#include "tests/support/frame_driver.h"
#include "ui/layout/circle_layout_group.h"

namespace vorne {
namespace {

using engine::RectTransform;
using engine::Vector3;

// Places children around a group and checks the spot and rotation the circle layout gives them.
// The fixture builds the group without the layout component, so a test chooses whether the
// children or the component come first. Setters, child changes and ManualUpdateLayout are expected
// to act at once, since positions are read with no frame in between. Expected values are local to
// the group, with y pointing up, so its own offset of (300, -200) must not show in them.
class CircleLayoutTest : public vorne_test::SteppedTest {
protected:
    CircleLayoutTest() {
        engine::SceneObject* parent = engine::ui::CreateElement("Parent");
        group = engine::ui::CreateElement("Dial", parent->transform());
        // The group sits away from its parent's origin: its children must not move with that.
        static_cast<RectTransform*>(group->transform())->set_anchoredPosition({300, -200});
    }
    // Appends to both the group and the vector, so children[i] stays the i-th child across
    // repeated calls, which the index-based expectations rely on.
    void AddChildren(int n) {
        for (int i = 0; i < n; ++i)
            children.push_back(static_cast<RectTransform*>(engine::ui::CreateElement("c", group->transform())->transform()));
    }
    // The tolerance absorbs rounding from sine and cosine: a quarter turn rarely gives an exact 0.
    static void ExpectAt(const RectTransform* child, float x, float y) {
        EXPECT_NEAR(child->localPosition().x, x, 1e-4);
        EXPECT_NEAR(child->localPosition().y, y, 1e-4);
    }

    engine::SceneObject* group = nullptr;
    std::vector<RectTransform*> children;
};

TEST_F(CircleLayoutTest, FourChildrenCounterClockwiseStartStraightUp) {
    AddChildren(4);
    auto* circle = group->AddComponent<CircleLayoutGroup>();
    circle->set_Clockwise(false);
    circle->set_Radius(50);
    ExpectAt(children[0], 0, 50);
    // Four children stand 90 degrees apart, so index 1 is a quarter turn to the left of the top.
    ExpectAt(children[1], -50, 0);
    ExpectAt(children[2], 0, -50);
    ExpectAt(children[3], 50, 0);
}

TEST_F(CircleLayoutTest, ClockwiseRunsTheChildrenTheOtherWay) {
    AddChildren(4);
    auto* circle = group->AddComponent<CircleLayoutGroup>();
    circle->set_Radius(50);
    // The clockwise sense is the default here. It is no plain mirror image: index 0 starts a
    // quarter turn right of the top and index 3 ends at the top.
    ExpectAt(children[0], 50, 0);
    ExpectAt(children[3], 0, 50);
    ExpectAt(children[2], -50, 0);
}

TEST_F(CircleLayoutTest, FixedStepCoversOnlyItsAngles) {
    AddChildren(3);
    auto* circle = group->AddComponent<CircleLayoutGroup>();
    circle->set_Clockwise(false);
    circle->set_Mode(CircleLayoutGroup::EMode::FixedStep);
    circle->set_Spacing(30);
    circle->set_Offset(0);
    // The radius is never set in this test, so this must match the component's default.
    const float r = 10;
    for (int i = 0; i < 3; ++i) {
        // The angles are 0, 30 and 60 degrees, giving about (0, 10), (-5, 8.66) and (-8.66, 5).
        // Spreading three children over the full circle would put them 120 degrees apart instead.
        const float a = 30.0f * i * 3.14159265f / 180.0f;
        ExpectAt(children[i], -std::sin(a) * r, std::cos(a) * r);
    }
}

TEST_F(CircleLayoutTest, ChildrenTurnTheirUpAxisTowardsTheCentre) {
    AddChildren(4);
    auto* circle = group->AddComponent<CircleLayoutGroup>();
    circle->set_Clockwise(false);
    circle->set_Offset(45);
    circle->set_LookAtToPivot(true);
    for (RectTransform* c : children) {
        // The centre is the group's local origin, so the negated position points at it.
        // Normalizing makes it comparable with the rotated unit up vector.
        const Vector3 toCentre = (-c->localPosition()).normalized();
        const Vector3 up = c->localRotation() * Vector3::up();
        EXPECT_NEAR(up.x, toCentre.x, 1e-4);
        EXPECT_NEAR(up.y, toCentre.y, 1e-4);
    }
}

TEST_F(CircleLayoutTest, LaysOutWhenChildrenChangeAndSkipsIgnoredOnes) {
    auto* circle = group->AddComponent<CircleLayoutGroup>();
    circle->set_Clockwise(false);
    circle->ManualUpdateLayout();  // no children: nothing to do
    AddChildren(2);
    ExpectAt(children[0], 0, 10);
    ExpectAt(children[1], 0, -10);
    children[1]->sceneObject()->AddComponent<engine::ui::LayoutElement>()->set_ignoreLayout(true);
    AddChildren(1);
    circle->ManualUpdateLayout();
    ExpectAt(children[0], 0, 10);
    // The ignored child takes no slot: two children count, the step stays 180 degrees, and the
    // third object gets the second place.
    ExpectAt(children[2], 0, -10);
    Frame();  // the toolkit's own pass leaves the circle alone
    ExpectAt(children[2], 0, -10);
}

}  // namespace
}  // namespace vorne
