#pragma once
// Masks. A Mask limits the object's descendants to the shape its graphic draws (a stencil:
// each graphic records how many masks it lies under, see Graphic::stencilDepth). A RectMask
// clips its descendants to its rectangle, with an optional soft edge, and needs no graphic.
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/ui/ui_component.h"

namespace engine::ui {

class Graphic;

class Mask : public Cloneable<Mask, UiComponent> {
public:
    // Whether the masking graphic itself is drawn (it masks either way).
    bool showMaskGraphic() const noexcept { return show_graphic_; }
    void set_showMaskGraphic(bool v);
    // The graphic on the same object; a mask without one masks nothing.
    Graphic* graphic() const;
    bool masking() const;
    // Whether a world point is inside the masking shape (its graphic's rectangle).
    bool Contains(Vector2 worldPoint) const;

    void OnActivated() override { Touch(); }
    void OnDeactivated() override { Touch(); }

private:
    void Touch();
    bool show_graphic_ = true;
};

class RectMask : public Cloneable<RectMask, UiComponent> {
public:
    // Soft edge width in units along x and y (0: a hard edge); negative values count as 0.
    Vector2 softness() const noexcept { return softness_; }
    void set_softness(Vector2 v);
    // The rectangle in world x and y (axis-aligned around the world corners).
    Rect worldRect() const;
    // How visible a world point is: 1 inside, 0 outside, ramping over the soft edge inside the
    // rectangle.
    float VisibilityAt(Vector2 worldPoint) const;

    void OnActivated() override { Touch(); }
    void OnDeactivated() override { Touch(); }

private:
    void Touch();
    Vector2 softness_{0, 0};
};

}  // namespace engine::ui
