/*
 * Turns pointer events into script callbacks, a press-scale animation and a repeating long press.
 * OnPointer records the press state and uses Handle to call the script and pass the event on;
 * Update polls that state and runs the long-press action. m_OnLongPress carries the outcome back,
 * so that OnPointer can drop the click ending such a press. Clicks are timed by the real clock,
 * long presses by scaled game time.
 */
#include "ui/listeners/ui_button_extend.h"

#include <utility>

#include "engine/input/input.h"
#include "engine/object/transform.h"
#include "engine/runtime/time.h"
#include "engine/tween/tween.h"
#include "ui/listeners/pointer_bubbling.h"
#include "ui/listeners/ui_drag_listener.h"

namespace vorne {

using engine::ui::KindBit;
using engine::ui::PointerEvent;
using engine::ui::PointerKind;

namespace {
constexpr float kPressScale = 0.95f;
constexpr float kScaleSeconds = 0.1f;
}  // namespace

void ScaleElement(engine::Transform* t, float scale) {
    if (t) engine::tween::ScaleTo(t, scale, kScaleSeconds);
}

void UIButtonExtend::SetLongPressAction(script::Function action, float interval, int max, bool noFirst) {
    m_LongPressAction = std::move(action);
    m_LongPressInterval = interval;
    m_LongPressMaxCount = max;
    m_NoFristLongPress = noFirst;
}

bool UIButtonExtend::IsCanBeBubble(const engine::SceneObject* go) {
    if (!go) return false;
    if (auto* b = go->GetComponent<UIButtonExtend>(); b && b->isNotBeBubble) return false;
    if (auto* d = go->GetComponent<UIDragListener>(); d && d->isNotBeBubble) return false;
    return true;
}

std::uint32_t UIButtonExtend::pointerKinds() const {
    return KindBit(PointerKind::Down) | KindBit(PointerKind::Up) | KindBit(PointerKind::Enter) |
           KindBit(PointerKind::Exit) | KindBit(PointerKind::Click) | KindBit(PointerKind::Select) |
           KindBit(PointerKind::Deselect);
}

// The event goes on to the element behind even when f is unset, since CallWithEvent then simply
// returns.
void UIButtonExtend::Handle(const script::Function& f, const char* what, PointerKind kind, PointerEvent& event) {
    PointerBubble bubble(isBubble, event);
    CallWithEvent(f, what, event);
    bubble.PassOn(sceneObject(), kind, event, true);
}

void UIButtonExtend::OnPointer(PointerKind kind, PointerEvent& event) {
    switch (kind) {
        case PointerKind::Down:
            m_OnLongPress = false;
            m_IsPointerEnter = true;
            if (isScale) ScaleElement(transform(), m_SourceScale * kPressScale);
            Handle(OnDown, "UIButtonExtend.OnDown", kind, event);
            break;
        case PointerKind::Up:
            m_IsPointerEnter = false;
            if (isScale) ScaleElement(transform(), m_SourceScale);
            Handle(OnUp, "UIButtonExtend.OnUp", kind, event);
            break;
        case PointerKind::Click: {
            // A click dropped here or by the interval check below is not passed on either, because
            // both return before Handle.
            if (m_OnLongPress && m_LongPressAction) return;
            const float now = engine::Time::clockSeconds();
            // Measured from the last accepted click, as dropped ones leave lastClickTime alone. At
            // 0.2 s, after a click accepted at 10.0, one at 10.15 is dropped and one at 10.25
            // accepted.
            if (now - lastClickTime < clickTimeInterval) return;
            lastClickTime = now;
            Handle(OnClick, "UIButtonExtend.OnClick", kind, event);
            break;
        }
        case PointerKind::Enter:
            Handle(OnEnter, "UIButtonExtend.OnEnter", kind, event);
            break;
        case PointerKind::Exit:
            m_IsPointerEnter = false;
            Handle(OnExit, "UIButtonExtend.OnExit", kind, event);
            break;
        default:
            break;  // select and deselect do nothing
    }
}

// Only x is read, because ScaleElement animates a uniform scale; a later change of the element's
// scale is not picked up here.
void UIButtonExtend::Start() { m_SourceScale = transform()->localScale().x; }

void UIButtonExtend::Update() {
    const float now = engine::Time::scaledElapsed();
    if (m_IsPointerEnter && engine::Input::touchCount() > 0) {
        // The count starts at 0, so a maximum of 3 allows three calls, until a frame without a
        // press resets it.
        if (now - m_LongPressStartTime > m_LongPressInterval &&
            (m_LongPressMaxCount == -1 || m_LongPressCurCount < m_LongPressMaxCount)) {
            m_OnLongPress = true;
            if (m_LongPressAction) m_LongPressAction.Call();
            m_LongPressStartTime = now;
            ++m_LongPressCurCount;
        }
    } else {
        // Keeps the start time level with now while idle, so the first call waits a full interval.
        // Without the flag the old time stays: with interval 0.5 and a last call at 3.0, a press
        // at 10.0 fires at the next Update.
        if (m_NoFristLongPress) m_LongPressStartTime = now;
        m_LongPressCurCount = 0;
    }
}

void UIButtonExtend::OnDeactivated() { m_IsPointerEnter = false; }

}  // namespace vorne
