#pragma once
// The distance-field text in world space: the same text, laid out in the object's XY plane
// (facing -Z like a sprite) in an area of size() world units around the origin (the pivot's
// share of it to the left and below), or in the object's rectangle when the object has a rect
// transform. Width 0 does not wrap. WorldBounds follows the object's placement.
//
// Cameras draw it through a QtxWorldTextRenderer on the same object, which the text adds when
// it is created and the object has none: the text's mesh in world space, sampling the text's
// texture, with a shared transparent material unless another is set. Both are copied with
// their object.
#include "engine/render/renderer.h"
#include "engine/text/qtx_text_base.h"

namespace engine::text {

class QtxWorldText : public Cloneable<QtxWorldText, QtxTextBase> {
public:
    void OnCreated() override;

    Vector2 size() const noexcept { return size_; }
    // Negative and non-finite sides read as 0.
    void set_size(Vector2 s);
    Vector2 pivot() const noexcept { return pivot_; }
    void set_pivot(Vector2 p);

protected:
    Vector2 LayoutExtents() const override;
    Vector2 LayoutPivot() const override;

private:
    Vector2 size_{0, 0};
    Vector2 pivot_{0.5f, 0.5f};
};

// Draws the QtxWorldText of its object (nothing without one).
class QtxWorldTextRenderer : public Cloneable<QtxWorldTextRenderer, Renderer> {
public:
    QtxWorldTextRenderer();
    QtxWorldText* text() const;
    Bounds worldBounds() const override;
    Bounds localBounds() const override;
    bool BuildGeometry(int slot, const DrawView& view, DrawGeometry& out) const override;
    void AdjustDrawState(int slot, RasterState& state) const override;
};

}  // namespace engine::text
