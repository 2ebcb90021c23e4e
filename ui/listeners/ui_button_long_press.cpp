/*
 * Runs one script action both for a tap and repeatedly during a hold. Down sets the start time,
 * Update makes the repeated calls while the pointer is down and over the element, and Up makes the
 * tap call if none came before. m_alreadyCallback links them, so a hold that has fired adds no
 * extra call at release.
 */
#include "ui/listeners/ui_button_long_press.h"

#include <utility>

#include "engine/input/input.h"
#include "engine/object/transform.h"
#include "engine/runtime/time.h"
#include "ui/listeners/pointer_bubbling.h"
#include "ui/listeners/ui_button_extend.h"

namespace vorne {

using engine::ui::KindBit;
using engine::ui::PointerEvent;
using engine::ui::PointerKind;

void UIButtonLongPress::SetLongPressAction(script::Function action, float firstDelay, float interval, int max) {
    m_LongPressAction = std::move(action);
    m_delay = firstDelay;
    m_LongPressInterval = interval;
    m_LongPressMaxCount = max;
}

std::uint32_t UIButtonLongPress::pointerKinds() const {
    return KindBit(PointerKind::Down) | KindBit(PointerKind::Up) | KindBit(PointerKind::Enter) |
           KindBit(PointerKind::Exit) | KindBit(PointerKind::Click);
}

void UIButtonLongPress::OnPointer(PointerKind kind, PointerEvent& event) {
    switch (kind) {
        case PointerKind::Down: {
            if (sceneObject()->activeOwn()) m_IsPointerDown = true;
            m_alreadyCallback = false;
            // Absolute, not relative to the element's own scale.
            if (isScale) ScaleElement(transform(), 0.95f);
            PointerBubble bubble(isBubble, event);
            // Shifted so that the interval test in Update first passes after m_delay. With delay
            // 0.5, interval 0.1 and a press at 10.0 the start is 10.4, and the first call comes
            // once the time exceeds 10.5.
            m_LongPressStartTime = engine::Time::scaledElapsed() + m_delay - m_LongPressInterval;
            // With askTarget false, the event also reaches elements that refuse passed-on events,
            // unlike in UIButtonExtend.
            bubble.PassOn(sceneObject(), kind, event, false);
            break;
        }
        case PointerKind::Up: {
            if (isScale) ScaleElement(transform(), 1.0f);
            PointerBubble bubble(isBubble, event);
            if (!m_alreadyCallback && !PressWasCancelled(event)) {
                m_alreadyCallback = true;
                if (m_LongPressAction) m_LongPressAction.Call();
            }
            bubble.PassOn(sceneObject(), kind, event, false);
            m_IsPointerDown = false;
            break;
        }
        case PointerKind::Click:
            m_IsPointerDown = false;
            break;
        case PointerKind::Enter:
            m_IsPointerEnter = true;
            break;
        // Coming back over the element sets only m_IsPointerEnter, so the repeats do not resume
        // until a new Down.
        case PointerKind::Exit:
            m_IsPointerEnter = false;
            m_IsPointerDown = false;
            break;
        default:
            break;
    }
}

void UIButtonLongPress::Update() {
    if (m_IsPointerEnter && engine::Input::touchCount() > 0) {
        const float now = engine::Time::scaledElapsed();
        // A maximum of 0 blocks the repeats, yet the tap call in Up still happens because
        // m_alreadyCallback stays false.
        if (now - m_LongPressStartTime > m_LongPressInterval &&
            (m_LongPressMaxCount == -1 || m_LongPressCurCount < m_LongPressMaxCount) && m_IsPointerDown) {
            m_alreadyCallback = true;
            if (m_LongPressAction) m_LongPressAction.Call();
            m_LongPressStartTime = now;
            ++m_LongPressCurCount;
        }
    } else {
        m_LongPressCurCount = 0;
    }
}

// Clears both flags so that an element switched off in mid-press does not go on repeating when it
// is active again.
void UIButtonLongPress::OnDeactivated() {
    m_IsPointerEnter = false;
    m_IsPointerDown = false;
}

}  // namespace vorne
