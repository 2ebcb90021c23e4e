#pragma once
// CircleLayoutGroup: places the laid-out children of a UI element on a circle (radial menus,
// dials). It is a layout group of the toolkit, but it lays out outside the toolkit's layout
// pass: when enabled, when its rectangle's size or its children change, when animated
// properties are applied, on ManualUpdateLayout, and whenever a property is set.
//
// Positions are in the group's own space (its children's parent space): the circle is centred
// on the group's pivot, wherever the group itself sits in its parent. Main thread only.
#include "engine/math/vector.h"
#include "engine/ui/layout.h"

namespace vorne {

class CircleLayoutGroup : public engine::Cloneable<CircleLayoutGroup, engine::ui::LayoutGroupBase> {
public:
    enum class EMode { AverageFill = 0, FixedStep = 1 };
    static constexpr float ONE_CIRCLE = 360.0f;

    float Radius() const noexcept { return radius; }
    void set_Radius(float v) { radius = v; UpdateLayout(); }
    float Spacing() const noexcept { return spacing; }
    void set_Spacing(float v) { spacing = v; UpdateLayout(); }
    float Offset() const noexcept { return offset; }
    void set_Offset(float v) { offset = v; UpdateLayout(); }
    bool LookAtToPivot() const noexcept { return lookAtToPivot; }
    void set_LookAtToPivot(bool v) { lookAtToPivot = v; UpdateLayout(); }
    EMode Mode() const noexcept { return mode; }
    void set_Mode(EMode v) { mode = v; UpdateLayout(); }
    bool Clockwise() const noexcept { return clockwise; }
    void set_Clockwise(bool v) { clockwise = v; UpdateLayout(); }

    void ManualUpdateLayout() { UpdateLayout(); }

    // The group's own steps, in slot order; the three layout-pass steps do nothing.
    void OnActivated() override;
    void OnRectResized() override;
    virtual void OnDidApplyAnimationProperties();
    void GatherVertical() override {}
    void ApplyHorizontal() override {}
    void ApplyVertical() override {}
    void OnChildrenChanged() override;

    float radius = 10.0f;
    float spacing = 10.0f;  // degrees between neighbours in FixedStep mode
    float offset = 0.0f;    // degrees of the first position
    bool lookAtToPivot = false;
    EMode mode = EMode::AverageFill;
    bool clockwise = true;

private:
    void UpdateLayout();
};

}  // namespace vorne
