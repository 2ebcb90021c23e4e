#pragma once
// What the event system hands to pointer handlers, and how a component says which kinds of
// pointer notice it takes.
//
//   class Knob : public ui::UiComponent, public ui::PointerReceiver {
//       std::uint32_t pointerKinds() const override { return KindBit(PointerKind::Drag); }
//       void OnPointer(PointerKind kind, PointerEvent& e) override { ... e.delta ... }
//   };
//
// A receiver is asked only while its component is live (enabled on an active object).
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/math/vector.h"
#include "engine/object/scene_object.h"

namespace engine {
class Camera;
}

namespace engine::ui {

class PointerRaycaster;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// The notices a pointer gesture produces, in no particular order here (the input module fixes
// the order of dispatch).
enum class PointerKind : int {
    Enter = 0,
    Exit,
    Down,
    Up,
    Click,
    PotentialDrag,  // at the press, to the object that would take a drag
    BeginDrag,
    Drag,
    EndDrag,
    Drop,
    Scroll,
    Select,
    Deselect,
    Count
};

constexpr std::uint32_t KindBit(PointerKind k) { return 1u << static_cast<int>(k); }

// One thing under the pointer: a graphic of a canvas or a collider seen through a camera.
struct PointerHit {
    Ref<SceneObject> object;
    Ref<PointerRaycaster> raycaster;
    float distance = 0;        // along the ray from the event camera (0 for overlay canvases)
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;
    int depth = 0;             // draw position within its canvas tree (later draws higher)
    int sortingLayer = 0;      // sorting layer value
    int sortingOrder = 0;
    int index = 0;             // position among its raycaster's own hits

    bool valid() const { return object.alive(); }
};

// The state of one pointer (a finger or one mouse button) across its gesture.
class PointerEvent {
public:
    // Finger id for touches; -1, -2, -3 for the left, right and middle mouse buttons.
    int pointerId = -1;
    Vector2 position;
    // Movement since the previous frame.
    Vector2 delta;
    // Where the current press began.
    Vector2 pressPoint;
    PointerButton button = PointerButton::Left;
    // Presses on the same object in quick succession (1 for a single press).
    int clicks = 0;
    // Unscaled time of the latest press.
    float lastPressTime = -1000;
    bool dragging = false;
    // Still able to end in a click: no drag began since the press.
    bool clickPossible = false;
    Vector2 scrollDelta;

    // What the pointer is over, entered from the innermost outwards (the objects that got Enter
    // and not yet Exit).
    std::vector<Ref<SceneObject>> hovered;
    Ref<SceneObject> enteredObject;
    // The object that took the press (handles Down, or else Click).
    Ref<SceneObject> pressedObject;
    // The object the ray met at the press, whatever handles it.
    Ref<SceneObject> pressTarget;
    Ref<SceneObject> draggedObject;
    // The front-most hit this frame, and the one at the press.
    PointerHit hit;
    PointerHit pressHit;

    // A handler may mark the event as taken; the input module clears it before each notice.
    bool used = false;

    // The camera of the raycaster behind the current hit (null: an overlay canvas or no hit).
    Camera* eventCamera() const;
    Camera* pressCamera() const;
    bool IsHovering(const SceneObject* go) const;
};

class PointerReceiver {
public:
    virtual ~PointerReceiver() = default;
    // Bits of KindBit() for every kind OnPointer takes.
    virtual std::uint32_t pointerKinds() const = 0;
    virtual void OnPointer(PointerKind kind, PointerEvent& event) = 0;
};

// Runs the receivers of `kind` on the live components of `go` only (not its parents), in component
// order; true when at least one took it. Null or destroyed objects take nothing.
bool Execute(SceneObject* go, PointerKind kind, PointerEvent& event);
// Whether a live component of `go` takes `kind`.
bool Handles(const SceneObject* go, PointerKind kind);
// The object itself or its first ancestor that takes `kind`; null when none.
SceneObject* FindHandler(SceneObject* go, PointerKind kind);
// Execute on FindHandler(go, kind); returns the object that took it, or null.
SceneObject* ExecuteUpward(SceneObject* go, PointerKind kind, PointerEvent& event);

}  // namespace engine::ui
