/*
 * Copies a clip event's int, float and text into an EventData for the script callback.
 */
#include "presentation/animator/animation_event_sender.h"

namespace vorne {

void AnimationEventSender::NotifyAnimationEvent(const engine::ClipEvent& event) {
    if (!m_Action) return;
    EventData data{event.intParameter, event.floatParameter, event.stringParameter};
    m_Action.Call(data);
}

}  // namespace vorne
