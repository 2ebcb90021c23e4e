#pragma once
// JoyStickInput: a touch joystick area, a rectangle in screen pixels. Each frame it looks at the
// engine's touches in order and follows one finger that began inside the rectangle, reporting
// down, move and up positions to the scripts. A followed finger that disappears without an
// ended or cancelled phase is let go as if it had lifted, so the stick never stays held.
// Main thread only.
#include "engine/input/input.h"
#include "engine/object/scene_object.h"
#include "script/state/function.h"

namespace vorne {

class JoyStickInput : public engine::Cloneable<JoyStickInput> {
public:
    float sx = 0, sy = 0, ex = 0, ey = 0;

    // Callbacks with the touch's screen position (two floats).
    script::Function OnPointerDownEvent;
    script::Function OnDragEvent;
    script::Function OnPointerUpEvent;

    bool isClick = false;
    int fingerID = -1;
    // The phase of the touch processed last.
    engine::TouchPhase state = engine::TouchPhase::Canceled;

    void SetCheckPos(float startX, float startY, float endX, float endY);

    void Update() override;

private:
    engine::Vector2 last_position_;
};

}  // namespace vorne
