#pragma once
// UIButtonExtend: the button of scripted screens. Click debouncing (0.2 s of real time between
// accepted clicks), press-scale feedback, a repeating long press that needs a finger on the
// screen, and bubbling (events it handles go on to the element behind it). Main thread only.
#include <cstdint>

#include "engine/ui/pointer_event.h"
#include "engine/ui/ui_component.h"
#include "script/state/function.h"

namespace vorne {

class UIButtonExtend : public engine::Cloneable<UIButtonExtend, engine::ui::UiComponent>,
                       public engine::ui::PointerReceiver {
public:
    // Script callbacks, each taking the pointer event.
    script::Function OnClick;
    script::Function OnDown;
    script::Function OnUp;
    script::Function OnEnter;
    script::Function OnExit;

    bool isScale = false;
    bool isBubble = false;
    bool isNotBeBubble = false;
    // Pressed on this element: set on down, cleared on up, exit and disable.
    bool m_IsPointerEnter = false;

    // Long press: the callback takes no arguments; max -1 repeats without end.
    script::Function m_LongPressAction;
    float m_LongPressInterval = 0;
    float m_LongPressStartTime = 0;  // scaled game time
    int m_LongPressCurCount = 0;
    int m_LongPressMaxCount = 0;
    bool m_NoFristLongPress = false;
    bool m_OnLongPress = false;  // a long-press call happened during the current press

    float clickTimeInterval = 0.2f;
    // Real time since start-up of the last accepted click; none yet at start-up.
    float lastClickTime = kNever;
    float m_SourceScale = 1;

    static constexpr float kNever = -1.0e30f;

    void SetLongPressAction(script::Function action, float interval, int max, bool noFirst);
    // False when go carries a UIButtonExtend or a UIDragListener that refuses passed-on events.
    static bool IsCanBeBubble(const engine::SceneObject* go);

    std::uint32_t pointerKinds() const override;
    void OnPointer(engine::ui::PointerKind kind, engine::ui::PointerEvent& event) override;
    void Start() override;
    void Update() override;
    void OnDeactivated() override;

private:
    void Handle(const script::Function& f, const char* what, engine::ui::PointerKind kind,
                engine::ui::PointerEvent& event);
};

// The uniform press-scale animation the listeners share (0.1 s).
void ScaleElement(engine::Transform* t, float scale);

}  // namespace vorne
