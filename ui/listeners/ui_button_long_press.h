#pragma once
// UIButtonLongPress: hold to repeat. The action runs first `m_delay` seconds after the press,
// then every `m_LongPressInterval` seconds while a finger stays on the element; a short tap
// counts as one call, made at the release. A press that is given up (a drag of the list behind
// takes it over, the touch is cancelled) is no tap. Main thread only.
#include <cstdint>

#include "engine/ui/pointer_event.h"
#include "engine/ui/ui_component.h"
#include "script/state/function.h"

namespace vorne {

class UIButtonLongPress : public engine::Cloneable<UIButtonLongPress, engine::ui::UiComponent>,
                          public engine::ui::PointerReceiver {
public:
    bool isScale = false;
    bool isBubble = false;
    bool m_IsPointerEnter = false;  // the pointer is over the element
    bool m_IsPointerDown = false;   // pressed

    script::Function m_LongPressAction;  // no arguments
    float m_delay = 0;                   // seconds before the first call
    float m_LongPressInterval = 0;       // seconds between later calls
    float m_LongPressStartTime = 0;      // scaled game time
    int m_LongPressCurCount = 0;
    int m_LongPressMaxCount = 0;  // -1: unlimited
    bool m_alreadyCallback = false;  // the action ran during this press

    void SetLongPressAction(script::Function action, float firstDelay, float interval, int max);

    std::uint32_t pointerKinds() const override;
    void OnPointer(engine::ui::PointerKind kind, engine::ui::PointerEvent& event) override;
    void Update() override;
    void OnDeactivated() override;
};

}  // namespace vorne
