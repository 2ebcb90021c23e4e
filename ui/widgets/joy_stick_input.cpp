/*
 * Turns raw touches into down, drag and up calls for one finger at a time. Update takes a finger
 * that begins inside the rectangle, follows it by its id, and releases it when it ends or is
 * missing from the touch list.
 */
#include "ui/widgets/joy_stick_input.h"

#include "engine/base/log.h"

namespace vorne {

using engine::TouchPhase;

void JoyStickInput::SetCheckPos(float startX, float startY, float endX, float endY) {
    engine::Log::Info("SetCheckPos");
    sx = startX;
    sy = startY;
    ex = endX;
    ey = endY;
}

void JoyStickInput::Update() {
    const int count = engine::Input::touchCount();
    bool followedSeen = false;
    for (int i = 0; i < count; ++i) {
        const engine::Touch t = engine::Input::TouchAt(i);
        const engine::Vector2 p = t.position;
        if (!isClick && t.phase == TouchPhase::Began) {
            // The edges count as inside. state still holds the phase of the touch handled before
            // this one, so of two touches beginning in the same frame the second is not taken.
            if (p.x >= sx && p.x <= ex && p.y >= sy && p.y <= ey && state != TouchPhase::Began) {
                isClick = true;
                fingerID = t.fingerId;
                followedSeen = true;
                last_position_ = p;
                if (OnPointerDownEvent) OnPointerDownEvent.Call(p.x, p.y);
            }
        } else if (isClick && t.fingerId == fingerID) {
            followedSeen = true;
            last_position_ = p;
            if (t.phase == TouchPhase::Moved) {
                if (OnDragEvent) OnDragEvent.Call(p.x, p.y);
            } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
                // Reset before the callback, so a handler that reads isClick or fingerID already
                // sees the stick released.
                isClick = false;
                fingerID = -1;
                if (OnPointerUpEvent) OnPointerUpEvent.Call(p.x, p.y);
            }
        }
        state = t.phase;
    }
    // No touch is left to ask for a position, so the last one seen is reported.
    if (isClick && !followedSeen) {
        // The finger went away without a last phase (focus loss, the touch list reset).
        isClick = false;
        fingerID = -1;
        if (OnPointerUpEvent) OnPointerUpEvent.Call(last_position_.x, last_position_.y);
    }
}

}  // namespace vorne
