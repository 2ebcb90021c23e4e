/*
 * Calls script callbacks with pointer data and hands an event on to the element behind its
 * listener. A PointerBubble takes its hits in the constructor, Target picks one of them, and
 * PassOn runs that element's handlers, which may pass the event on again through a PointerBubble
 * of their own. These nested calls share one static chain of the elements still passing something
 * on.
 */
#include "ui/listeners/pointer_bubbling.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_input.h"
#include "ui/listeners/ui_button_extend.h"

namespace vorne {

namespace {

using engine::SceneObject;
using engine::ui::PointerEvent;
using engine::ui::PointerKind;

// Elements passing an event on right now, outermost call first.
std::vector<const SceneObject*>& PassingChain() {
    static std::vector<const SceneObject*> chain;
    return chain;
}

// Counts an object as inside itself, since the walk up starts at its own transform; null on either
// side gives false.
bool Inside(const SceneObject* go, const SceneObject* ancestor) {
    if (!go || !ancestor) return false;
    for (const engine::Transform* t = go->transform(); t; t = t->parent())
        if (t->sceneObject() == ancestor) return true;
    return false;
}

bool Passing(const SceneObject* go) {
    const auto& chain = PassingChain();
    return std::find(chain.begin(), chain.end(), go) != chain.end();
}

}  // namespace

void CallWithEvent(const script::Function& f, const char* what, PointerEvent& event) {
    if (!f) return;
    f.CallLending<void>([what] { return what; }, &event);
}

void CallWithPosition(const script::Function& f, const PointerEvent& event) {
    if (!f) return;
    f.Call(event.position.x, event.position.y);
}

PointerBubble::PointerBubble(bool bubble, const PointerEvent& event) : bubble_(bubble) {
    if (!bubble_) return;
    if (engine::ui::EventSystem* system = engine::ui::EventSystem::current()) system->RaycastAll(event, hits_);
}

SceneObject* PointerBubble::Target(const SceneObject* self) const {
    if (!bubble_) return nullptr;
    // When self is not among the hits, the search starts at the first one. For hits A, child,
    // self, B the result is B, because A lies in front of self; without self in the list it would
    // be A.
    bool seenSelf = std::none_of(hits_.begin(), hits_.end(),
                                 [self](const engine::ui::PointerHit& h) { return h.object.get() == self; });
    for (const auto& h : hits_) {
        SceneObject* go = h.object.get();
        if (!go) continue;
        if (go == self) {
            seenSelf = true;
            continue;
        }
        // The listener's own children already had their chance: the event came up from them.
        if (!seenSelf || Inside(go, self) || Passing(go)) continue;
        return go;
    }
    return nullptr;
}

void PointerBubble::PassOn(SceneObject* self, PointerKind kind, PointerEvent& event, bool askTarget) const {
    SceneObject* target = Target(self);
    if (!target) return;
    if (askTarget && !UIButtonExtend::IsCanBeBubble(target)) return;
    auto& chain = PassingChain();
    // Pushed before Execute so that a nested Target skips this element; the destructor of Pop
    // takes it off again even if a handler throws.
    chain.push_back(self);
    struct Pop {
        std::vector<const SceneObject*>& c;
        ~Pop() { c.pop_back(); }
    } pop{chain};
    engine::ui::Execute(target, kind, event);
}

bool PressWasCancelled(const PointerEvent& event) {
    if (!event.clickPossible) return true;
    engine::ui::EventSystem* system = engine::ui::EventSystem::current();
    engine::ui::PointerInput* module = system ? system->inputModule() : nullptr;
    // A feed says nothing about cancelled touches; only the engine's own input does.
    if (module && module->hasFeed()) return false;
    // Ids from 0 up are matched against the current touches, others are judged by the mouse
    // button. For id 1, a touch 1 in phase Ended means a release, while any other phase or no such
    // touch means cancelled.
    if (event.pointerId >= 0) {
        for (int i = 0; i < engine::Input::touchCount(); ++i) {
            engine::Touch t = engine::Input::TouchAt(i);
            if (t.fingerId == event.pointerId) return t.phase != engine::TouchPhase::Ended;
        }
        return true;
    }
    return !engine::Input::ButtonReleased(static_cast<int>(event.button));
}

}  // namespace vorne
