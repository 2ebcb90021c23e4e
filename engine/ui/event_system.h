#pragma once
// The event system: the one place that knows what is under a pointer, which object is selected,
// and that runs the input module every frame.
//
//   SceneObject* es = SceneObject::Create("Events");
//   es->AddComponent<ui::EventSystem>();
//   es->AddComponent<ui::PointerInput>();      // reads touches, else the mouse
//   canvasObject->AddComponent<ui::CanvasRaycaster>();
//
// The current event system is the latest one that became live (the one before it takes over when
// it goes). Only the current one runs its input module, in its frame hook.
//
// Hit order, front to back: hits of screen-overlay canvases before those seen through a camera;
// then the camera that draws later; then the higher sorting layer, the higher sorting order;
// then canvas hits before 3D hits, and raycasters in the order they became live; then the
// graphic drawn later (deeper in the canvas tree); then the nearer hit. Main thread only.
#include <vector>

#include "engine/ui/pointer_event.h"
#include "engine/ui/ui_component.h"

namespace engine::ui {

class PointerInput;

class EventSystem : public Cloneable<EventSystem, UiComponent> {
public:
    // Pixels a pressed pointer must travel from where the press began before a drag begins.
    static constexpr int kDefaultDragThreshold = 10;

    EventSystem();
    EventSystem(const EventSystem& other);
    ~EventSystem() override;

    static EventSystem* current();

    int dragThreshold() const noexcept { return drag_threshold_; }
    // Negative values count as 0.
    void set_dragThreshold(int pixels) noexcept { drag_threshold_ = pixels < 0 ? 0 : pixels; }

    SceneObject* selectedObject() const noexcept { return selected_.get(); }
    // Sends Deselect to the old selection and Select to the new one. A change asked for from
    // inside a Select or Deselect handler is refused with a log line.
    void SetSelected(SceneObject* go);

    // Everything under the event's position, front to back (the list is cleared first).
    void RaycastAll(const PointerEvent& event, std::vector<PointerHit>& out) const;
    std::vector<PointerHit> RaycastAll(const PointerEvent& event) const;
    // Whether `a` lies in front of `b` (the order above).
    static bool InFront(const PointerHit& a, const PointerHit& b);

    // The input module on this object (null when it has none).
    PointerInput* inputModule() const;
    // Whether the pointer with that id is over a canvas graphic (false for unknown pointers).
    bool IsPointerOverUi(int pointerId) const;

    void OnActivated() override;
    void OnDeactivated() override;
    void Update() override;

private:
    int drag_threshold_ = kDefaultDragThreshold;
    Ref<SceneObject> selected_;
    bool selecting_ = false;
};

}  // namespace engine::ui
