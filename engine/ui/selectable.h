#pragma once
// Controls that react to the pointer: the shared base (hover, press and selection state), the
// button, and toggles with their groups. Sliders and scrollbars are in slider.h.
//
// A control reacts only while it is live and interactable: its own flag on, and no live canvas
// group above it switching interaction off. Only the left mouse button (or a finger) presses it.
// Listeners of the change notices are kept by copies of the control. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/notice.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/ui_component.h"

namespace engine::ui {

class ToggleGroup;

class Selectable : public UiComponent, public PointerReceiver {
public:
    enum class Look { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    ~Selectable() override;

    bool interactable() const noexcept { return interactable_; }
    void set_interactable(bool v) noexcept { interactable_ = v; }
    // Live, own flag on and allowed by the canvas groups above.
    bool IsInteractable() const;
    // The graphic that shows the control (a picture behind a button, a toggle's box).
    Graphic* targetGraphic() const noexcept { return target_.get(); }
    void set_targetGraphic(Graphic* g) { target_ = Ref<Graphic>(g); }

    // What the control shows now: disabled beats pressed beats selected beats highlighted.
    Look look() const;
    bool pointerInside() const noexcept { return inside_; }
    bool pointerDown() const noexcept { return down_; }
    bool selected() const noexcept { return selected_; }

    std::uint32_t pointerKinds() const override;
    void OnPointer(PointerKind kind, PointerEvent& event) override;
    void OnDeactivated() override;
    void RetargetCopiedReferences(const CopyMap& copies) override;

protected:
    Selectable() = default;
    Selectable(const Selectable& other);
    static bool IsPressButton(const PointerEvent& e) { return e.pointerId >= 0 || e.button == PointerButton::Left; }

private:
    bool interactable_ = true;
    Ref<Graphic> target_;
    bool inside_ = false;
    bool down_ = false;
    bool selected_ = false;
};

class Button : public Cloneable<Button, Selectable> {
public:
    // A press released over the button (while interactable).
    Notice<> onClick;

    std::uint32_t pointerKinds() const override;
    void OnPointer(PointerKind kind, PointerEvent& event) override;
};

class Toggle : public Cloneable<Toggle, Selectable> {
public:
    bool isOn() const noexcept { return on_; }
    // Reports through onValueChanged when the state changes; a group may refuse switching off its
    // last toggle that is on, and switches the others off when this one goes on.
    void set_isOn(bool on);
    // The same without the notice.
    void SetIsOnQuietly(bool on);
    // Shown while on (enabled), hidden while off.
    Graphic* checkmark() const noexcept { return mark_.get(); }
    void set_checkmark(Graphic* g);
    ToggleGroup* group() const noexcept { return group_.get(); }
    void set_group(ToggleGroup* g);

    Notice<bool> onValueChanged;

    std::uint32_t pointerKinds() const override;
    void OnPointer(PointerKind kind, PointerEvent& event) override;
    void OnActivated() override;
    void OnDeactivated() override;
    void RetargetCopiedReferences(const CopyMap& copies) override;

private:
    void Apply(bool on, bool notify);
    void ShowMark();
    bool on_ = false;
    Ref<Graphic> mark_;
    Ref<ToggleGroup> group_;
};

// At most one toggle of the group is on; with allowSwitchOff off, the one that is on cannot be
// switched off by itself (another one going on switches it off).
class ToggleGroup : public Cloneable<ToggleGroup, UiComponent> {
public:
    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& other) : Cloneable(other), allow_off_(other.allow_off_) {}

    bool allowSwitchOff() const noexcept { return allow_off_; }
    void set_allowSwitchOff(bool v) noexcept { allow_off_ = v; }
    // Live member toggles in the order they joined.
    std::vector<Toggle*> Members() const;
    std::vector<Toggle*> OnToggles() const;
    bool AnyOn() const { return !OnToggles().empty(); }
    // Switches every member off (with notices), allowed or not.
    void SwitchAllOff();

private:
    friend class Toggle;
    void Join(Toggle* t);
    void Leave(Toggle* t);
    // `t` went on: the others go off.
    void TurnedOn(Toggle* t);
    bool allow_off_ = false;
    std::vector<Ref<Toggle>> members_;
};

}  // namespace engine::ui
