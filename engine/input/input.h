#pragma once
// Input state of the current frame, filled by the Player in phase 1 from its input source.
// Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_source.h"
#include "engine/input/keys.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 unclampedPosition;
    Vector2 movement;  // since the previous frame
    float deltaTime = 0;
    int taps = 1;
    TouchPhase phase = TouchPhase::Began;
};

struct Gyroscope {
    bool enabled = false;
    Quaternion attitude;
    Vector3 gravity{0, -1, 0};
    Vector3 turnRate;
    Vector3 acceleration;
    float interval = 0.0167f;
};

class Input {
public:
    // Held this frame / pressed this frame / released this frame. Codes outside 0..511 read
    // false; MouseLeft, MouseRight and MouseMiddle read the mouse buttons.
    static bool KeyHeld(int keyCode);
    static bool KeyPressed(int keyCode);
    static bool KeyReleased(int keyCode);
    // Buttons 0 left, 1 right, 2 middle; others read false.
    static bool ButtonHeld(int button);
    static bool ButtonPressed(int button);
    static bool ButtonReleased(int button);
    static bool anyHeld();
    static bool anyPressed();

    // Pixels from the bottom-left corner; z is 0.
    static Vector3 mousePosition();
    static Vector2 scrollDelta();
    // "PointerX", "PointerY" (mouse movement x 0.1), "Scroll" (scroll x 0.1),
    // "Horizontal", "Vertical" (arrow keys and WASD, -1..1). Unknown names log an error and read 0.
    static float AxisValue(std::string_view axisName);
    static float RawAxisValue(std::string_view axisName);

    // Current touches in the order their fingers went down. With multi-touch off only the first
    // finger is reported.
    static int touchCount();
    // A default Touch for an index out of range.
    static Touch TouchAt(int index);
    static bool multiTouch();
    static void set_multiTouch(bool value);
    static Gyroscope& gyro();

    // The characters typed this frame, in order, as UTF-8. Control characters are left out
    // (Backspace and Enter arrive as keys).
    static const std::string& typedText();

    // Phase 1: this frame's events. Touches that ended last frame are dropped, touches without
    // an event become stationary.
    static void BeginFrame(const std::vector<InputEvent>& events, float deltaTime);
    // Empties every state (the Player does it when it ends).
    static void Reset();
};

}  // namespace engine
