#pragma once
// What feeds Input: the Player asks its source once per frame, in phase 1, for that frame's events.
#include <cstddef>
#include <map>
#include <string_view>
#include <vector>

#include "engine/math/quaternion.h"

namespace engine {

struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        MouseDown,
        MouseUp,
        MouseMove,     // x, y: new mouse position in pixels
        Scroll,        // x, y: scroll delta of this frame
        TouchBegan,    // finger, x, y
        TouchMoved,    // finger, x, y: new position
        TouchEnded,    // finger, x, y
        TouchCanceled, // finger, x, y
        Gyro,          // x, y, z, w: attitude
        Character,     // code: one typed character (a Unicode code point)
    };
    Type type = Type::KeyDown;
    int code = 0;    // key code or mouse button
    int finger = 0;  // touch finger id
    float x = 0, y = 0, z = 0, w = 1;

    static InputEvent Key(Type t, int code) { return {t, code, 0, 0, 0, 0, 1}; }
    static InputEvent Mouse(Type t, int button) { return {t, button, 0, 0, 0, 0, 1}; }
    static InputEvent Touch(Type t, int finger, float x, float y) { return {t, 0, finger, x, y, 0, 1}; }
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends the events of `frame` (Time::frameNumber(), the first frame is 1) to `out`.
    virtual void Poll(int frame, std::vector<InputEvent>& out) = 0;
};

// Events queued in code, for tests. Without a frame number an event goes to the next frame
// polled.
class ScriptedInputSource : public InputSource {
public:
    void Queue(int frame, InputEvent event) { by_frame_[frame].push_back(event); }
    void Queue(InputEvent event) { next_.push_back(event); }

    void KeyDown(int code) { Queue(InputEvent::Key(InputEvent::Type::KeyDown, code)); }
    void KeyUp(int code) { Queue(InputEvent::Key(InputEvent::Type::KeyUp, code)); }
    void MouseDown(int button) { Queue(InputEvent::Mouse(InputEvent::Type::MouseDown, button)); }
    void MouseUp(int button) { Queue(InputEvent::Mouse(InputEvent::Type::MouseUp, button)); }
    void MouseMove(float x, float y) { Queue({InputEvent::Type::MouseMove, 0, 0, x, y, 0, 1}); }
    void Scroll(float dx, float dy) { Queue({InputEvent::Type::Scroll, 0, 0, dx, dy, 0, 1}); }
    void TouchBegan(int finger, float x, float y) { Queue(InputEvent::Touch(InputEvent::Type::TouchBegan, finger, x, y)); }
    void TouchMoved(int finger, float x, float y) { Queue(InputEvent::Touch(InputEvent::Type::TouchMoved, finger, x, y)); }
    void TouchEnded(int finger, float x, float y) { Queue(InputEvent::Touch(InputEvent::Type::TouchEnded, finger, x, y)); }
    void TouchCanceled(int finger, float x, float y) {
        Queue(InputEvent::Touch(InputEvent::Type::TouchCanceled, finger, x, y));
    }
    void Gyro(Quaternion q) { Queue({InputEvent::Type::Gyro, 0, 0, q.x, q.y, q.z, q.w}); }
    // One Character event per code point of the UTF-8 text (bytes that do not decode are skipped).
    void TypeText(std::string_view utf8);

    void Poll(int frame, std::vector<InputEvent>& out) override;
    std::size_t pending() const;

private:
    std::map<int, std::vector<InputEvent>> by_frame_;
    std::vector<InputEvent> next_;
};

}  // namespace engine
