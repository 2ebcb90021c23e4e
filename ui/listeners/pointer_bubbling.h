#pragma once
// What the pointer listeners share: calling the scripts with a pointer event or a screen
// position, and bubbling, which passes an event a listener handled on to the element right
// behind it (so that a button inside a scroll view still lets the scroll view drag).
//
//   PointerBubble bubble(isBubble, event);       // raycasts before any script runs
//   CallWithEvent(OnClick, "UIDragListener.OnClick", event);
//   bubble.PassOn(sceneObject(), PointerKind::Click, event, /*askTarget*/ true);
//
// The target is the first hit behind the listener's own object that is neither that object nor
// inside it; an element already passing the same event on is never chosen again, so two
// listeners cannot hand one event back and forth. Main thread only.
#include <vector>

#include "engine/ui/pointer_event.h"
#include "script/state/function.h"

namespace engine {
class SceneObject;
}

namespace vorne {

// A script callback taking the pointer event; the event is lent for the call only (a script
// that keeps it finds it gone instead of dangling). Unset callbacks are skipped.
void CallWithEvent(const script::Function& f, const char* what, engine::ui::PointerEvent& event);
// A script callback taking the pointer's screen position as two floats.
void CallWithPosition(const script::Function& f, const engine::ui::PointerEvent& event);

class PointerBubble {
public:
    // With `bubble`, takes everything under the event's position now, before any script callback
    // can change the screen. Without a current event system nothing is taken.
    PointerBubble(bool bubble, const engine::ui::PointerEvent& event);

    // The element the event goes on to, or null (see the header comment).
    engine::SceneObject* Target(const engine::SceneObject* self) const;
    // Runs the target's handlers of `kind` on the target object only. With askTarget, a target
    // that refuses passed-on events (UIButtonExtend::IsCanBeBubble) gets nothing.
    void PassOn(engine::SceneObject* self, engine::ui::PointerKind kind, engine::ui::PointerEvent& event,
                bool askTarget) const;

    const std::vector<engine::ui::PointerHit>& hits() const noexcept { return hits_; }

private:
    bool bubble_ = false;
    std::vector<engine::ui::PointerHit> hits_;
};

// Whether the press that just ended was given up rather than released: a drag of another
// element took it over, or (with the engine's own input) the finger was cancelled or vanished,
// or the button is still held (the input module let every pointer go).
bool PressWasCancelled(const engine::ui::PointerEvent& event);

}  // namespace vorne
