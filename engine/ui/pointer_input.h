#pragma once
// The input module: turns pointer state into pointer notices, once per frame, from the event
// system's frame hook.
//
// Pointers come from the engine input (every touch when any finger is down, otherwise the mouse
// as three pointers, one per button, sharing one position) or from a feed installed with
// set_feed, which replaces the engine input until it is cleared.
//
// Order of notices for one pointer within one frame:
//   enter / exit   when the front-most hit changed (at a press: before Down);
//   Down           at a press, to the hit or its first ancestor that takes Down;
//   PotentialDrag  at a press, to the object that would take a drag;
//   BeginDrag      once the pointer is dragThreshold pixels away from the press;
//   Drag           on every frame the pointer moves while a drag is on (the first time the
//                  pressed object is not the dragged one, it gets Up and can no longer click);
//   Up             at the release, to the pressed object;
//   Click          at the release, when still possible and the release is over the pressed object;
//   EndDrag        at the release, to the dragged object when a drag was on;
//   Drop           at the release after a drag, to the hit or its first ancestor that takes it;
//   Exit           for a finger, after its release, to everything it was over;
//   Scroll         when the scroll delta is not zero.
// Only the left mouse pointer and fingers enter and exit. A finger that disappears without its
// release is released without Click. Main thread only.
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/math/vector.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/ui_component.h"

namespace engine::ui {

class EventSystem;

// One pointer's state for one frame, as a feed reports it.
struct PointerSample {
    int id = -1;
    Vector2 position;
    Vector2 scroll;
    PointerButton button = PointerButton::Left;
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame (both: a tap within one frame)
    bool finger = false;    // a touch: it exits everything at its release and is then forgotten
};

using PointerFeed = std::function<void(std::vector<PointerSample>& out)>;

class PointerInput : public Cloneable<PointerInput, UiComponent> {
public:
    PointerInput();
    PointerInput(const PointerInput& other);
    ~PointerInput() override;

    // Seconds within which a press on the same object counts as one more click.
    float multiClickWindow() const noexcept { return multi_click_window_; }
    void set_multiClickWindow(float s) noexcept { multi_click_window_ = s; }

    // Replaces the engine input; an empty function restores it.
    void set_feed(PointerFeed feed) { feed_ = std::move(feed); }
    bool hasFeed() const noexcept { return static_cast<bool>(feed_); }

    // One frame of pointer work for `system` (its frame hook calls this).
    void Process(EventSystem& system);
    // The state of a known pointer, or null.
    const PointerEvent* pointer(int id) const;
    // Forgets every pointer: pressed objects get Up, drags end, hovered objects get Exit.
    void ReleaseAll();

    void OnDeactivated() override { ReleaseAll(); }

    // The engine input as samples (what is used without a feed).
    static void ReadEngineInput(std::vector<PointerSample>& out);

private:
    struct Pointer {
        PointerEvent event;
        bool down = false;
        bool finger = false;
        Ref<SceneObject> lastPressed;
    };
    void Step(EventSystem& system, const PointerSample& s);
    void Press(EventSystem& system, Pointer& p, const Ref<SceneObject>& target);
    void Release(Pointer& p, const Ref<SceneObject>& target, bool allowClick);
    void Drag(EventSystem& system, Pointer& p);
    void Hover(PointerEvent& e, SceneObject* target);
    // The record of a pointer, made (from a spare record when there is one) when new; true then.
    std::pair<std::map<int, Pointer>::iterator, bool> Find(int id);
    // Drops a released finger's record, keeping it as a spare for the next finger.
    void Forget(int id);
    static constexpr std::size_t kSpareFingers = 4;

    float multi_click_window_ = 0.3f;
    PointerFeed feed_;
    std::map<int, Pointer> pointers_;
    std::vector<PointerSample> samples_;
    std::vector<PointerHit> hits_;
    std::vector<int> seen_;
    std::vector<std::map<int, Pointer>::node_type> spare_fingers_;
    bool processing_ = false;
    bool release_pending_ = false;
};

}  // namespace engine::ui
