/*
 * Spreads child elements around a circle by writing their local positions, and on request their
 * rotations, directly. The engine callbacks run the base class step first where there is one, then
 * all end in UpdateLayout, which fetches the children afresh and derives every angle from the
 * current settings, so running it again is harmless.
 */
#include "ui/layout/circle_layout_group.h"

#include <cmath>
#include <numbers>

#include "engine/math/quaternion.h"
#include "engine/ui/rect_transform.h"

namespace vorne {

void CircleLayoutGroup::OnActivated() {
    LayoutGroupBase::OnActivated();
    UpdateLayout();
}

void CircleLayoutGroup::OnRectResized() {
    LayoutGroupBase::OnRectResized();
    UpdateLayout();
}

void CircleLayoutGroup::OnDidApplyAnimationProperties() { UpdateLayout(); }

void CircleLayoutGroup::OnChildrenChanged() {
    LayoutGroupBase::OnChildrenChanged();
    UpdateLayout();
}

void CircleLayoutGroup::UpdateLayout() {
    const engine::RectTransform* self = rectTransform();
    if (!self) return;
    children_cache_ = engine::ui::LaidOutChildren(self);
    const int n = static_cast<int>(children_cache_.size());
    if (n == 0) return;
    // Four children in AverageFill stand 90 degrees apart; in FixedStep the spacing is used as it
    // is, whatever the count.
    const float step = mode == EMode::FixedStep ? spacing : ONE_CIRCLE / static_cast<float>(n);
    constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
    for (int i = 0; i < n; ++i) {
        // Angles always grow counter-clockwise, so clockwise order comes from walking the list
        // backwards: of three children, the last one gets the offset angle.
        engine::RectTransform* child = children_cache_[clockwise ? n - 1 - i : i];
        // The up vector turned counter-clockwise about z by the angle.
        const float a = (step * static_cast<float>(i) + offset) * kRadians;
        const engine::Vector3 direction{-std::sin(a), std::cos(a), 0.0f};
        // The children live in the group's space, whose origin is the group's own pivot: the
        // group's place in its parent must not be added again.
        const engine::Vector3 position = direction * radius;
        child->set_localPosition(position);
        if (lookAtToPivot) {
            const engine::Vector3 toCentre = -position;
            const float length = toCentre.magnitude();
            // With a radius of zero there is no direction to the centre, and dividing by the
            // length would give NaN.
            if (length < 0.00001f) {
                child->set_localRotation(engine::Quaternion::identity());
            } else {
                const engine::Vector3 up = toCentre / length;
                // Inverse of the direction formula above: a child at 90 degrees sits left of the
                // pivot, its up vector is (1, 0), and the angle is -90.
                const float angle = std::atan2(-up.x, up.y) / kRadians;
                child->set_localRotation(engine::Quaternion::Euler(0, 0, angle));
            }
        }
    }
    children_cache_.clear();
}

}  // namespace vorne
