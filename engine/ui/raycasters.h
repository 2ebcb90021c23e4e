#pragma once
// Raycasters: what turns a screen point into the things under it. The event system asks every
// live raycaster and sorts the hits front to back (event_system.h says how).
//
// CanvasRaycaster sits on a canvas: it tests the canvas's graphics (and those of nested canvases
// that have no raycaster of their own). A graphic is hit when it is live, a raycast target, not
// cut away by a canvas group that stops raycasts, and the point lies inside its rectangle and
// inside every rect mask and stencil mask above it. A canvas without a raycaster gets no events.
//
// PhysicsRaycaster sits on a camera: it casts the camera's ray through the point against the
// 3D colliders on layers both the camera and its mask see. Main thread only.
#include <vector>

#include "engine/math/ray.h"
#include "engine/math/vector.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/ui_component.h"

namespace engine {
class Camera;
}

namespace engine::ui {

class Canvas;
class Graphic;

class PointerRaycaster : public UiComponent {
public:
    ~PointerRaycaster() override;
    // Appends what lies under event.position.
    virtual void Cast(const PointerEvent& event, std::vector<PointerHit>& out) = 0;
    // The camera whose view the hits are in; null for screen-overlay canvases.
    virtual Camera* eventCamera() const = 0;
    // Ranks raycasters before sorting layers: overlay canvases draw over every camera.
    virtual bool overlay() const { return false; }

    void OnActivated() override;
    void OnDeactivated() override;

    // Every live raycaster in activation order.
    static std::vector<PointerRaycaster*> Live();
    // The same into a list the caller reuses (cleared first).
    static void Live(std::vector<PointerRaycaster*>& out);

protected:
    PointerRaycaster() = default;
    PointerRaycaster(const PointerRaycaster& other) : UiComponent(other) {}
};

class CanvasRaycaster : public Cloneable<CanvasRaycaster, PointerRaycaster> {
public:
    // Graphics turned away from the event camera are skipped when set.
    bool ignoreBackFacing() const noexcept { return ignore_back_; }
    void set_ignoreBackFacing(bool v) noexcept { ignore_back_ = v; }

    Canvas* canvas() const;
    void Cast(const PointerEvent& event, std::vector<PointerHit>& out) override;
    Camera* eventCamera() const override;
    bool overlay() const override;

private:
    bool ignore_back_ = false;
};

class PhysicsRaycaster : public Cloneable<PhysicsRaycaster, PointerRaycaster> {
public:
    // Layers tested besides the camera's own visible layers; every layer by default.
    int layerMask() const noexcept { return mask_; }
    void set_layerMask(int mask) noexcept { mask_ = mask; }

    void Cast(const PointerEvent& event, std::vector<PointerHit>& out) override;
    Camera* eventCamera() const override;

private:
    int mask_ = -1;
};

// The ray the event camera casts through a screen point; without a camera the overlay ray, which
// runs along +Z through (x, y) from far in front of the screen plane.
Ray PointerRay(Camera* cam, Vector2 screen);
// The point of `rt`'s plane under the screen point, in rt's local space; false when the ray runs
// parallel to the plane or meets it behind the camera.
bool ScreenToLocalPoint(const RectTransform* rt, Vector2 screen, Camera* cam, Vector2& local);
// Whether the graphic would take a pointer at `screen` seen through `cam`, with the world point
// and the distance along the ray when it does (no sorting, no canvas-group test).
bool GraphicUnderPoint(const Graphic* g, Vector2 screen, Camera* cam, bool ignoreBackFacing, Vector3& worldPoint,
                       float& distance);

}  // namespace engine::ui
