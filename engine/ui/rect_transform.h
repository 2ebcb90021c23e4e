#pragma once
// The placement of a UI element: a rectangle laid out against its parent's rectangle.
//
//   auto* rt = new RectTransform();                       // or ui::CreateElement("Panel", parent)
//   SceneObject* go = SceneObject::Create("Panel", std::unique_ptr<Transform>(rt));
//   rt->set_anchorMin({0, 0}); rt->set_anchorMax({1, 1});  // stretch over the parent
//   rt->set_sizeDelta({-20, -20});                        // 10 units inside each edge
//
// Terms. Anchors (min, max) are fractions of the parent's rectangle; with equal anchors the
// element has a fixed size, with different ones it stretches. The pivot is the fraction of the
// element's own rectangle that sits at the local origin. The size delta is the element's size
// minus the distance between its anchors. The anchored position is where the pivot sits,
// measured from the anchor reference point: the point of the parent's rectangle at the anchors
// interpolated by the pivot. A parent without a rectangle (a plain Transform) counts as a
// zero-size rectangle at its origin.
//
// The anchored position (with the local z) is the stored truth: when the parent's rectangle
// changes, the local position follows it. Setting the local or world position through Transform
// re-derives the anchored position from the new local position.
//
// Dimension notices: whenever the element's rectangle changes size (its own values or, with
// stretching anchors, its parent's), every ui::UiComponent on its object gets OnRectResized, and
// each child rect transform re-places itself. Main thread only.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/object/transform.h"

namespace engine {

namespace ui {
class Rebuilds;
}

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class RectEdge { Left = 0, Right = 1, Bottom = 2, Top = 3 };

// The values a layout controller currently sets on an element; they are still writable, but the
// controller overwrites them on its next pass (tools show them as read-only).
enum DrivenValue : std::uint32_t {
    kDrivesNothing = 0,
    kDrivesAnchoredX = 1u << 0,
    kDrivesAnchoredY = 1u << 1,
    kDrivesAnchorMinX = 1u << 2,
    kDrivesAnchorMinY = 1u << 3,
    kDrivesAnchorMaxX = 1u << 4,
    kDrivesAnchorMaxY = 1u << 5,
    kDrivesSizeX = 1u << 6,
    kDrivesSizeY = 1u << 7,
    kDrivesPivotX = 1u << 8,
    kDrivesPivotY = 1u << 9,
    kDrivesScale = 1u << 10,
};

class RectTransform : public Transform {
public:
    RectTransform();
    ~RectTransform() override;

    Vector2 anchorMin() const noexcept { return anchor_min_; }
    void set_anchorMin(Vector2 v);
    Vector2 anchorMax() const noexcept { return anchor_max_; }
    void set_anchorMax(Vector2 v);
    Vector2 pivot() const noexcept { return pivot_; }
    // Keeps the anchored position, so the rectangle moves around the new pivot.
    void set_pivot(Vector2 v);
    Vector2 sizeDelta() const noexcept { return size_delta_; }
    void set_sizeDelta(Vector2 v);
    Vector2 anchoredPosition() const noexcept { return anchored_; }
    void set_anchoredPosition(Vector2 v);
    // The anchored position with the local z as depth.
    Vector3 anchoredPosition3D() const noexcept { return {anchored_.x, anchored_.y, localPosition().z}; }
    void set_anchoredPosition3D(Vector3 v);

    // Offsets of the lower-left and upper-right corners from their anchors (in the parent's
    // units). Setting one keeps the other corner where it is.
    Vector2 lowerLeftOffset() const;
    void set_lowerLeftOffset(Vector2 v);
    Vector2 upperRightOffset() const;
    void set_upperRightOffset(Vector2 v);

    // The element's rectangle in its own local space (the pivot at the origin).
    Rect rect() const;
    // The parent's rectangle in the parent's local space (zero size at the origin for a parent
    // without one, or for a root).
    Rect parentRect() const;

    // Corners lower-left, upper-left, upper-right, lower-right, in local and in world space.
    std::array<Vector3, 4> LocalCorners() const;
    std::array<Vector3, 4> WorldCorners() const;

    // Makes the size along the axis `size` with the current anchors (only the size delta changes).
    void SetSizeAlong(Axis axis, float size);
    // Anchors the element to one parent edge, `inset` from it, with `size` along that axis.
    void PlaceAtEdge(RectEdge edge, float inset, float size);

    // Layout controllers mark what they drive (bits of DrivenValue); one controller per element.
    std::uint32_t drivenValues() const noexcept { return driven_; }
    const Object* drivenBy() const noexcept { return driven_by_.get(); }
    void SetDriven(const Object* by, std::uint32_t values);
    void ClearDriven(const Object* by);

    // Re-places this element against its parent's rectangle (done on every parent change; public
    // for tools that moved things behind its back).
    void Refresh();

    std::unique_ptr<Component> Clone() const override { return std::unique_ptr<Component>(new RectTransform(*this)); }

protected:
    RectTransform(const RectTransform& other);
    void OnPlacementChanged() override;
    void OnParentChanging() override { reparenting_ = true; }
    void OnParentChanged(Transform* oldParent, bool keptWorld) override;
    void OnSiblingOrderChanged() override;
    void OnActiveInTreeChanged() override;

private:
    // The point of the parent's rectangle the anchored position is measured from.
    Vector2 AnchorReference() const;
    Vector2 SizeNow() const;
    // Puts the local position where the anchored position says and sends the notices when the
    // size changed since the last time.
    void Place();
    void SizeMaybeChanged();

    Vector2 anchor_min_{0.5f, 0.5f};
    Vector2 anchor_max_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 size_delta_{100, 100};
    Vector2 anchored_{0, 0};
    Rect last_rect_;
    bool placing_ = false;
    bool reparenting_ = false;  // between the two parent-change notices
    std::uint32_t driven_ = 0;
    Ref<const Object> driven_by_;
    // The layout queue's marks, kept on the element so that queueing allocates nothing: waiting
    // in the queue, and the layout pass that last laid it out.
    friend class ui::Rebuilds;
    bool layout_queued_ = false;
    std::uint64_t layout_pass_ = 0;
};

}  // namespace engine
