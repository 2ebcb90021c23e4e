/*
 * Turns pointer events into hover, press and selection flags, and builds buttons and grouped
 * toggles on top of them. The derived controls take Click for themselves and hand the other kinds
 * to Selectable::OnPointer, whose flags look() combines on demand. A toggle's state changes in
 * Toggle::Apply, which asks its group for permission, stores the state, lets the group switch the
 * others off and notifies last. Group and toggle refer to each other: the toggle joins when it
 * goes live and leaves when it stops, but remembers its group in between.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

// ---- Selectable

Selectable::~Selectable() = default;

// Hover, press and selection are left out: they belong to the original's pointer history, so a
// copy starts with all three off.
Selectable::Selectable(const Selectable& other)
    : UiComponent(other), PointerReceiver(other), interactable_(other.interactable_), target_(other.target_) {}

bool Selectable::IsInteractable() const {
    return isLive() && interactable_ && CanvasGroup::InteractableAt(transform());
}

Selectable::Look Selectable::look() const {
    if (!IsInteractable()) return Look::Disabled;
    // A held control shows as pressed only while the pointer is over it. Sliding off keeps down_,
    // so sliding back on shows it pressed again.
    if (down_ && inside_) return Look::Pressed;
    if (selected_) return Look::Selected;
    if (inside_) return Look::Highlighted;
    return Look::Normal;
}

std::uint32_t Selectable::pointerKinds() const {
    return KindBit(PointerKind::Enter) | KindBit(PointerKind::Exit) | KindBit(PointerKind::Down) |
           KindBit(PointerKind::Up) | KindBit(PointerKind::Select) | KindBit(PointerKind::Deselect);
}

void Selectable::OnPointer(PointerKind kind, PointerEvent& e) {
    switch (kind) {
        case PointerKind::Enter: inside_ = true; break;
        case PointerKind::Exit: inside_ = false; break;
        case PointerKind::Down:
            if (!IsPressButton(e)) break;
            down_ = true;
            // The flags follow the pointer even while the control is disabled, so look() is right
            // once it is enabled again; only taking the selection needs an interactable control.
            if (IsInteractable())
                if (EventSystem* es = EventSystem::current()) es->SetSelected(sceneObject());
            break;
        case PointerKind::Up:
            if (IsPressButton(e)) down_ = false;
            break;
        case PointerKind::Select: selected_ = true; break;
        case PointerKind::Deselect: selected_ = false; break;
        default: break;
    }
}

// Without this reset, a control switched off under the pointer could come back looking pressed or
// highlighted.
void Selectable::OnDeactivated() {
    inside_ = false;
    down_ = false;
    selected_ = false;
}

void Selectable::RetargetCopiedReferences(const CopyMap& copies) { target_ = Retarget(copies, target_); }

// ---- Button

std::uint32_t Button::pointerKinds() const { return Selectable::pointerKinds() | KindBit(PointerKind::Click); }

void Button::OnPointer(PointerKind kind, PointerEvent& e) {
    if (kind != PointerKind::Click) {
        Selectable::OnPointer(kind, e);
        return;
    }
    if (!IsPressButton(e) || !IsInteractable()) return;
    onClick();
}

// ---- Toggle

std::uint32_t Toggle::pointerKinds() const { return Selectable::pointerKinds() | KindBit(PointerKind::Click); }

void Toggle::OnPointer(PointerKind kind, PointerEvent& e) {
    if (kind != PointerKind::Click) {
        Selectable::OnPointer(kind, e);
        return;
    }
    if (!IsPressButton(e) || !IsInteractable()) return;
    set_isOn(!on_);
}

void Toggle::set_isOn(bool on) { Apply(on, true); }
void Toggle::SetIsOnQuietly(bool on) { Apply(on, false); }

void Toggle::Apply(bool on, bool notify) {
    if (on == on_) return;
    ToggleGroup* g = group_.get();
    // Group rules bind only while both sides are live; otherwise the toggle changes freely.
    if (g && g->isLive() && isLive()) {
        if (!on && !g->allowSwitchOff()) {
            bool otherOn = false;
            for (Toggle* t : g->OnToggles())
                if (t != this) otherOn = true;
            if (!otherOn) return;  // the group keeps one on
        }
    }
    // The state is stored before the group and the listeners hear of it. When B goes on while A is
    // on, A goes off and sends its notice first, then B sends its own, and by then isOn() is right
    // for both.
    on_ = on;
    ShowMark();
    if (on && g && g->isLive() && isLive()) g->TurnedOn(this);
    if (notify) onValueChanged(on_);
}

void Toggle::set_checkmark(Graphic* g) {
    mark_ = Ref<Graphic>(g);
    ShowMark();
}

void Toggle::ShowMark() {
    if (Graphic* m = mark_.get()) m->set_enabled(on_);
}

void Toggle::set_group(ToggleGroup* g) {
    // Leaves the old group first, so that it holds no stale entry. A toggle that is not live joins
    // later, in OnActivated.
    if (ToggleGroup* old = group_.get()) old->Leave(this);
    group_ = Ref<ToggleGroup>(g);
    if (g && isLive()) g->Join(this);
}

void Toggle::OnActivated() {
    if (ToggleGroup* g = group_.get()) g->Join(this);
    ShowMark();
}

void Toggle::OnDeactivated() {
    Selectable::OnDeactivated();
    // group_ itself is kept, so OnActivated can join the same group again.
    if (ToggleGroup* g = group_.get()) g->Leave(this);
}

void Toggle::RetargetCopiedReferences(const CopyMap& copies) {
    Selectable::RetargetCopiedReferences(copies);
    mark_ = Retarget(copies, mark_);
    group_ = Retarget(copies, group_);
}

// ---- ToggleGroup

std::vector<Toggle*> ToggleGroup::Members() const {
    // Entries whose toggle is gone, inactive or assigned to another group are skipped, not erased;
    // Join and Leave do the erasing of empty ones.
    std::vector<Toggle*> out;
    for (auto& r : members_)
        if (r && r->isLive() && r->group() == this) out.push_back(r.get());
    return out;
}

std::vector<Toggle*> ToggleGroup::OnToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Members())
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SwitchAllOff() {
    bool was = allow_off_;
    // Raised for the duration of the loop, since Apply would otherwise refuse to switch off the
    // last toggle that is on.
    allow_off_ = true;
    // Listeners run inside the loop and may destroy toggles or change the membership, so it walks
    // its own list of references and tests each before use.
    std::vector<Ref<Toggle>> all;
    for (Toggle* t : Members()) all.emplace_back(t);
    for (auto& keep : all)
        if (keep) keep->set_isOn(false);
    allow_off_ = was;
}

void ToggleGroup::Join(Toggle* t) {
    std::erase_if(members_, [](const Ref<Toggle>& r) { return !r; });
    // Joining twice is harmless: set_group and OnActivated may both call this, and the second call
    // adds nothing.
    for (auto& r : members_)
        if (r.get() == t) return;
    members_.emplace_back(t);
    // A toggle joining while on wins over the one that was on.
    if (t->isOn()) TurnedOn(t);
}

void ToggleGroup::Leave(Toggle* t) {
    std::erase_if(members_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::TurnedOn(Toggle* t) {
    bool was = allow_off_;
    allow_off_ = true;
    std::vector<Ref<Toggle>> others;
    for (Toggle* other : Members())
        if (other != t) others.emplace_back(other);
    // The others go off through set_isOn, so they send notices even when `t` itself was switched
    // on quietly. The state is checked again because an earlier listener may already have changed
    // it. Switching off does not lead back into this method.
    for (auto& keep : others)
        if (keep && keep->isOn()) keep->set_isOn(false);
    allow_off_ = was;
}

}  // namespace engine::ui
