/*
 * Turns one frame's pointer samples into enter, exit, press, click, drag, drop and scroll notices.
 * Process takes the samples from the feed or the engine's input and hands each to Step, which
 * raycasts and then runs Press or Hover, Drag and Release on that pointer's record. The records
 * stay in pointers_ between frames, so movement, hover and press are judged against the previous
 * state. Handlers run in the middle of this, so processing_ blocks nested passes and puts off
 * ReleaseAll until the pass is over.
 */
#include "engine/ui/pointer_input.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/object/scratch_lists.h"
#include "engine/runtime/time.h"
#include "engine/ui/event_system.h"

namespace engine::ui {

namespace {

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

PointerInput::PointerInput() = default;
// A clone takes the settings only; gestures in progress stay with the object it was copied from.
PointerInput::PointerInput(const PointerInput& other)
    : Cloneable(other), multi_click_window_(other.multi_click_window_), feed_(other.feed_) {}
PointerInput::~PointerInput() = default;

// The result points into the map. A finger's record leaves it at the end of the frame of its
// release, so don't keep the pointer across frames.
const PointerEvent* PointerInput::pointer(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : &it->second.event;
}

// While a finger is reported the mouse is not read at all. Otherwise each of the three buttons
// becomes a pointer of its own: left -1, right -2, middle -3.
void PointerInput::ReadEngineInput(std::vector<PointerSample>& out) {
    int touches = Input::touchCount();
    if (touches > 0) {
        for (int i = 0; i < touches; ++i) {
            Touch t = Input::TouchAt(i);
            PointerSample s;
            s.id = t.fingerId;
            s.position = t.position;
            s.finger = true;
            s.pressed = t.phase == TouchPhase::Began;
            s.released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            out.push_back(s);
        }
        return;
    }
    Vector3 m = Input::mousePosition();
    for (int b = 0; b < 3; ++b) {
        PointerSample s;
        s.id = -1 - b;
        s.position = {m.x, m.y};
        s.button = static_cast<PointerButton>(b);
        s.pressed = Input::ButtonPressed(b);
        s.released = Input::ButtonReleased(b);
        // Only the left button's sample carries the wheel; on all three, one turn would send three
        // Scroll notices.
        if (b == 0) s.scroll = Input::scrollDelta();
        out.push_back(s);
    }
}

void PointerInput::Process(EventSystem& system) {
    // A handler that runs a frame by hand must not start a second pass over the same pointers.
    if (processing_) return;
    processing_ = true;
    samples_.clear();
    if (feed_) {
        try {
            feed_(samples_);
        } catch (...) {
            // Samples added before the throw are dropped too, so the frame counts as empty and
            // tracked fingers are let go below without a click.
            samples_.clear();
        }
    } else {
        ReadEngineInput(samples_);
    }
    // Ids seen this frame, in a reused list: a frame has a handful of pointers.
    std::vector<int>& seen = seen_;
    seen.clear();
    auto wasSeen = [&seen](int id) { return std::find(seen.begin(), seen.end(), id) != seen.end(); };
    for (const PointerSample& s : samples_) {
        if (wasSeen(s.id)) continue;  // one sample per pointer and frame
        seen.push_back(s.id);
        Step(system, s);
    }
    // Fingers the source no longer reports went away without a release.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        // Mouse records are kept when unreported, along with their hover and click count.
        if (it->second.finger && !wasSeen(it->first)) {
            // Taken out of the map before any handler runs, so pointer(id) already gives null to
            // the handlers called here.
            Pointer p = std::move(it->second);
            it = pointers_.erase(it);
            Release(p, Ref<SceneObject>(), false);
            Hover(p.event, nullptr);
        } else {
            ++it;
        }
    }
    // Must be cleared before the ReleaseAll below, which would otherwise only set release_pending_
    // again.
    processing_ = false;
    if (release_pending_) {
        release_pending_ = false;
        ReleaseAll();
    }
}

// The flag is true for a new record, which Step uses to start with a zero delta. A spare node is
// given the new id and put back into the map.
std::pair<std::map<int, PointerInput::Pointer>::iterator, bool> PointerInput::Find(int id) {
    if (auto it = pointers_.find(id); it != pointers_.end()) return {it, false};
    if (spare_fingers_.empty()) return pointers_.try_emplace(id);
    auto node = std::move(spare_fingers_.back());
    spare_fingers_.pop_back();
    node.key() = id;
    return {pointers_.insert(std::move(node)).position, true};
}

// Keeps the map node for Find to reuse, up to kSpareFingers; beyond that it is freed on return.
void PointerInput::Forget(int id) {
    auto node = pointers_.extract(id);
    if (node.empty()) return;
    if (spare_fingers_.size() >= kSpareFingers) return;
    // A fresh record in the old node, with the old hover list's storage: the next finger
    // allocates nothing.
    std::vector<Ref<SceneObject>> hovered = std::move(node.mapped().event.hovered);
    hovered.clear();
    node.mapped() = Pointer{};
    node.mapped().event.hovered = std::move(hovered);
    spare_fingers_.push_back(std::move(node));
}

void PointerInput::Step(EventSystem& system, const PointerSample& s) {
    auto [it, fresh] = Find(s.id);
    Pointer* p = &it->second;
    PointerEvent& e = p->event;
    p->finger = s.finger;
    // A position that is NaN or infinite leaves the pointer where it was, so it reports no
    // movement.
    Vector2 pos = Finite(s.position) ? s.position : e.position;
    e.pointerId = s.id;
    e.delta = fresh ? Vector2::zero() : pos - e.position;
    e.position = pos;
    e.button = s.button;
    e.scrollDelta = Finite(s.scroll) ? s.scroll : Vector2::zero();
    system.RaycastAll(e, hits_);
    e.hit = hits_.empty() ? PointerHit{} : hits_.front();
    Ref<SceneObject> target = e.hit.object;
    // The right and middle buttons share the left one's position; if they hovered too, every
    // object would get its Enter and Exit three times.
    const bool hovers = s.finger || s.button == PointerButton::Left;

    if (s.pressed) {
        if (p->down) Release(*p, target, false);  // a second press without a release
        Press(system, *p, target);
    } else if (hovers && !(s.finger && s.released)) {
        Hover(e, target.get());
    }
    // Runs before Release so that movement in the release frame still reaches the dragged object
    // ahead of EndDrag.
    Drag(system, *p);
    if (s.released) Release(*p, target, true);
    if (e.scrollDelta != Vector2::zero()) {
        e.used = false;
        ExecuteUpward(target.get(), PointerKind::Scroll, e);
    }
    // A lifted finger is over nothing, so everything it hovered gets Exit. Forget has to come
    // last, as p and e refer to the record it takes away.
    if (s.finger && s.released) {
        Hover(e, nullptr);
        Forget(s.id);
    }
}

void PointerInput::Press(EventSystem& system, Pointer& p, const Ref<SceneObject>& target) {
    PointerEvent& e = p.event;
    e.used = false;
    e.clickPossible = true;
    e.dragging = false;
    e.pressPoint = e.position;
    e.pressHit = e.hit;
    e.pressTarget = target;
    p.down = true;
    // Hover is updated before Down is sent, so an object gets its Enter ahead of the press.
    if (e.pointerId >= 0 || e.button == PointerButton::Left) Hover(e, target.get());

    // Pressing elsewhere than on the selection takes the selection away.
    if (FindHandler(target.get(), PointerKind::Select) != system.selectedObject()) system.SetSelected(nullptr);

    // The nearest ancestor taking Down becomes the pressed object; if there is none, the nearest
    // one taking Click does, without a Down notice.
    Ref<SceneObject> pressed(ExecuteUpward(target.get(), PointerKind::Down, e));
    if (!pressed) pressed = Ref<SceneObject>(FindHandler(target.get(), PointerKind::Click));
    float now = Time::unscaledElapsed();
    // Each press is timed against the one before it, on the same object. With a window of 0.3 s,
    // presses at 1.0, 1.2 and 1.6 count 1, 2 and 1.
    if (pressed && pressed == p.lastPressed && now - e.lastPressTime < multi_click_window_)
        ++e.clicks;
    else
        e.clicks = 1;
    e.lastPressTime = now;
    e.pressedObject = pressed;
    p.lastPressed = pressed;

    // Chosen once at the press, so the drag stays with this object wherever the pointer goes.
    e.draggedObject = Ref<SceneObject>(FindHandler(target.get(), PointerKind::Drag));
    if (e.draggedObject) {
        e.used = false;
        Execute(e.draggedObject.get(), PointerKind::PotentialDrag, e);
    }
}

void PointerInput::Drag(EventSystem& system, Pointer& p) {
    PointerEvent& e = p.event;
    if (!p.down || !e.draggedObject) return;
    if (!e.dragging) {
        float threshold = static_cast<float>(system.dragThreshold());
        // Measured from the press point, so slow movement adds up over frames. With a threshold of
        // 10, an offset of (6, 8) gives 100, which is not below 100, and the drag begins.
        if ((e.position - e.pressPoint).lengthSquared() < threshold * threshold) return;
        e.used = false;
        e.dragging = true;
        Execute(e.draggedObject.get(), PointerKind::BeginDrag, e);
    }
    if (e.delta == Vector2::zero()) return;
    // Example: a press on a button inside a draggable list. The button gets Up here and is
    // cleared, so Release later sends it neither a second Up nor a Click.
    if (e.pressedObject != e.draggedObject) {
        // The press turned into a drag of something else: the pressed object lets go.
        Ref<SceneObject> was = e.pressedObject;
        e.pressedObject = nullptr;
        e.clickPossible = false;
        if (was) {
            e.used = false;
            Execute(was.get(), PointerKind::Up, e);
        }
    }
    e.used = false;
    Execute(e.draggedObject.get(), PointerKind::Drag, e);
}

// Sends Up, Click, EndDrag and Drop in that order, as far as each applies. With allowClick false,
// for an interrupted gesture, Up and EndDrag still go out so handlers can reset, but Click and
// Drop do not.
void PointerInput::Release(Pointer& p, const Ref<SceneObject>& target, bool allowClick) {
    PointerEvent& e = p.event;
    if (!p.down) return;  // a release without a press does nothing
    p.down = false;
    Ref<SceneObject> pressed = e.pressedObject;
    if (pressed) {
        e.used = false;
        Execute(pressed.get(), PointerKind::Up, e);
    }
    // Compares handlers, not the objects hit: pressing a button's icon and releasing on its label
    // still clicks the button if neither child takes Click itself.
    if (allowClick && pressed && e.clickPossible && FindHandler(target.get(), PointerKind::Click) == pressed.get()) {
        e.used = false;
        Execute(pressed.get(), PointerKind::Click, e);
    }
    e.clickPossible = false;
    e.pressedObject = nullptr;
    e.pressTarget = nullptr;
    bool dragged = e.dragging;
    if (dragged && e.draggedObject) {
        e.used = false;
        Execute(e.draggedObject.get(), PointerKind::EndDrag, e);
    }
    if (dragged && allowClick && target) {
        e.used = false;
        ExecuteUpward(target.get(), PointerKind::Drop, e);
    }
    // Cleared only after Drop, so a drop handler can still read from the event what was dragged.
    e.dragging = false;
    e.draggedObject = nullptr;
}

// Compares the target and its ancestors with the previous hover list. Moving from button A to
// button B in one panel sends Exit to A and Enter to B, and nothing to the panel. A null target
// exits everything.
void PointerInput::Hover(PointerEvent& e, SceneObject* target) {
    if (target && target == e.enteredObject.get() && !e.hovered.empty()) return;
    // A finger dragged over a list changes target often: the lists are reused, one set per
    // nesting depth (enter and exit handlers may run pointer work of their own).
    static auto* pool = new ScratchLists<Ref<SceneObject>>();
    ScratchLists<Ref<SceneObject>>::Lease chain(*pool);
    ScratchLists<Ref<SceneObject>>::Lease left(*pool);
    ScratchLists<Ref<SceneObject>>::Lease before(*pool);
    if (target && !target->IsDestroyed())
        for (Transform* t = target->transform(); t; t = t->parent()) chain->emplace_back(t->sceneObject());
    auto inChain = [&](const SceneObject* go) {
        for (auto& c : *chain)
            if (c.get() == go) return true;
        return false;
    };
    // Exits innermost first, for everything the pointer left.
    for (auto& h : e.hovered)
        if (h && !inChain(h.get())) left->push_back(h);
    // The old list is saved because the event is overwritten next, before any notice, so that
    // handlers already see the new hover state; the Enter loop still needs the old one.
    before->assign(e.hovered.begin(), e.hovered.end());
    e.hovered.assign(chain->begin(), chain->end());
    e.enteredObject = Ref<SceneObject>(target);
    for (auto& h : *left) {
        e.used = false;
        Execute(h.get(), PointerKind::Exit, e);
    }
    // Enters innermost first, for everything newly under the pointer.
    for (auto& c : *chain) {
        bool had = false;
        for (auto& b : *before)
            if (b && b.get() == c.get()) had = true;
        if (had || !c) continue;
        e.used = false;
        Execute(c.get(), PointerKind::Enter, e);
    }
}

void PointerInput::ReleaseAll() {
    // From inside a handler the pointers are in use: let the pass finish first.
    if (processing_) {
        release_pending_ = true;
        return;
    }
    // The records move to a local map first, so a handler that starts a new pass or calls this
    // again cannot disturb the loop.
    auto all = std::move(pointers_);
    pointers_.clear();
    for (auto& [id, p] : all) {
        Release(p, Ref<SceneObject>(), false);
        Hover(p.event, nullptr);
    }
}

}  // namespace engine::ui
