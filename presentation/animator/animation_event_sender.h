#pragma once
// AnimationEventSender: hands the animation events of its object's clips whose function is
// "NotifyAnimationEvent" to one script callback, as an EventData with the event's int, float and
// text values. Without a callback an event does nothing. Main thread only.
#include <string>
#include <string_view>

#include "engine/animation/anim_clip.h"
#include "engine/object/scene_object.h"
#include "script/convert/stack.h"
#include "script/state/function.h"

namespace vorne {

class AnimationEventSender : public engine::Cloneable<AnimationEventSender>, public engine::ClipEventListener {
public:
    // The function name the content's clips give the events meant for this component.
    static constexpr std::string_view kEventFunction = "NotifyAnimationEvent";

    struct EventData {
        int intData = 0;
        float floatData = 0;
        std::string stringData;
    };

    // Called with one EventData; empty for none.
    script::Function m_Action;

    void SetAction(script::Function callback) { m_Action = std::move(callback); }
    void NotifyAnimationEvent(const engine::ClipEvent& event);

    bool TakesClipEvent(std::string_view function) const override { return function == kEventFunction; }
    void OnClipEvent(const engine::ClipEvent& event) override { NotifyAnimationEvent(event); }
};

}  // namespace vorne

namespace script {
// Handed to the callback as a copy with fields.
template <>
struct IsValueType<vorne::AnimationEventSender::EventData> : std::true_type {};
}  // namespace script
