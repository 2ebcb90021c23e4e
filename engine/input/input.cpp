/*
 * Turns each frame's list of input events into state that the rest of the frame can query.
 * BeginFrame first clears what lasts one frame (key edges, mouse movement, scroll, typed text) and
 * ages the touches, then applies the events in order. Held keys, mouse position, gyroscope and
 * unfinished touches carry over between frames. Mouse buttons share the key bitsets through their
 * key codes, so key and button queries read the same bits.
 */
#include "engine/input/input.h"

#include <bitset>
#include <set>
#include <string>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/utf8.h"

namespace engine {

namespace {

constexpr int kMaxTouches = 32;
constexpr int kMouseButtons = 7;  // MouseLeft .. MouseButton6

struct State {
    // held lasts until a release; down and up mark changes within the current frame.
    std::bitset<Keys::MaxCode> held, down, up;
    Vector2 mouse;
    Vector2 mouse_delta;
    Vector2 scroll;
    std::vector<Touch> touches;  // in the order their fingers went down
    bool multi_touch = true;
    Gyroscope gyro;
    std::set<std::string, std::less<>> unknown_axes;
    std::string typed;  // this frame's characters, UTF-8
};

State& S() {
    static auto* s = new State();
    return *s;
}

bool InRange(int code) { return code >= 0 && code < Keys::MaxCode; }

// Button 0 gives 323 and 6 gives 329; others give -1, which Press and Release ignore.
int MouseCode(int button) { return button >= 0 && button < kMouseButtons ? Keys::MouseLeft + button : -1; }

void Press(State& s, int code) {
    if (!InRange(code)) return;
    // Tested before held is set, so a repeated key-down while the key is held is no new press.
    // Press and release in one frame leave down and up both set and held clear.
    if (!s.held[code]) s.down[code] = true;
    s.held[code] = true;
}

void Release(State& s, int code) {
    if (!InRange(code)) return;
    if (s.held[code]) s.up[code] = true;
    s.held[code] = false;
}

Touch* FindTouch(State& s, int finger) {
    // Finished touches are skipped: a finger that lifts and lands again within a frame gets a
    // second entry, and its Ended one stays visible.
    for (auto& t : s.touches)
        if (t.fingerId == finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

// Typed characters without the control ones (backspace and enter arrive as keys).
void AppendCodePoint(std::string& out, int cp) {
    // Surrogates and values past 0x10FFFF are not valid code points and have no UTF-8 form.
    if (cp < 0x20 || cp == 0x7F || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return;
    AppendUtf8(out, static_cast<char32_t>(cp));
}

// Two keys of one direction count once and opposite directions cancel: Right with D gives 1, Right
// with Left gives 0. The codes index the bitset unchecked, so pass only valid ones.
float KeyAxis(const State& s, int plus1, int plus2, int minus1, int minus2) {
    float v = 0;
    if (s.held[plus1] || s.held[plus2]) v += 1;
    if (s.held[minus1] || s.held[minus2]) v -= 1;
    return v;
}

}  // namespace

bool Input::KeyHeld(int keyCode) { return InRange(keyCode) && S().held[keyCode]; }
bool Input::KeyPressed(int keyCode) { return InRange(keyCode) && S().down[keyCode]; }
bool Input::KeyReleased(int keyCode) { return InRange(keyCode) && S().up[keyCode]; }
// Limited to three buttons; the further ones can be read through KeyHeld with their key codes.
bool Input::ButtonHeld(int button) { return button >= 0 && button <= 2 && KeyHeld(MouseCode(button)); }
bool Input::ButtonPressed(int button) { return button >= 0 && button <= 2 && KeyPressed(MouseCode(button)); }
bool Input::ButtonReleased(int button) { return button >= 0 && button <= 2 && KeyReleased(MouseCode(button)); }
bool Input::anyHeld() { return S().held.any(); }
bool Input::anyPressed() { return S().down.any(); }

Vector3 Input::mousePosition() { return {S().mouse.x, S().mouse.y, 0}; }
Vector2 Input::scrollDelta() { return S().scroll; }

float Input::RawAxisValue(std::string_view axisName) {
    State& s = S();
    // A movement of 25 pixels reads as 2.5.
    if (axisName == "PointerX") return s.mouse_delta.x * 0.1f;
    if (axisName == "PointerY") return s.mouse_delta.y * 0.1f;
    if (axisName == "Scroll") return s.scroll.y * 0.1f;
    if (axisName == "Horizontal") return KeyAxis(s, Keys::Right, Keys::D, Keys::Left, Keys::A);
    if (axisName == "Vertical") return KeyAxis(s, Keys::Up, Keys::W, Keys::Down, Keys::S);
    // Once per name, so a per-frame query does not flood the log.
    if (s.unknown_axes.insert(std::string(axisName)).second)
        Log::Error(Format("Unknown input axis {0}", axisName));
    return 0.0f;
}

float Input::AxisValue(std::string_view axisName) { return RawAxisValue(axisName); }

int Input::touchCount() {
    int n = static_cast<int>(S().touches.size());
    // Only the report is limited; the other touches are still tracked and show up once multi-touch
    // is on again.
    return S().multi_touch ? n : (n > 0 ? 1 : 0);
}

Touch Input::TouchAt(int index) {
    if (index < 0 || index >= touchCount()) return Touch{};
    return S().touches[static_cast<std::size_t>(index)];
}

bool Input::multiTouch() { return S().multi_touch; }
void Input::set_multiTouch(bool value) { S().multi_touch = value; }
Gyroscope& Input::gyro() { return S().gyro; }
// Refers to the live buffer, which the next BeginFrame clears; copy the text to keep it.
const std::string& Input::typedText() { return S().typed; }

void Input::BeginFrame(const std::vector<InputEvent>& events, float deltaTime) {
    State& s = S();
    s.down.reset();
    s.up.reset();
    s.mouse_delta = {};
    s.scroll = {};
    s.typed.clear();
    // Dropped a frame late, so that callers had one whole frame to see the Ended or Canceled
    // phase.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.movement = {};
        t.deltaTime = deltaTime;
    }
    for (const InputEvent& e : events) {
        switch (e.type) {
            case InputEvent::Type::KeyDown: Press(s, e.code); break;
            case InputEvent::Type::KeyUp: Release(s, e.code); break;
            case InputEvent::Type::MouseDown: Press(s, MouseCode(e.code)); break;
            case InputEvent::Type::MouseUp: Release(s, MouseCode(e.code)); break;
            case InputEvent::Type::MouseMove: {
                Vector2 p(e.x, e.y);
                // Adds up over several moves: x from 10 to 15 to 12 gives 5 - 3 = 2.
                s.mouse_delta += p - s.mouse;
                s.mouse = p;
                break;
            }
            case InputEvent::Type::Scroll: s.scroll += Vector2(e.x, e.y); break;
            case InputEvent::Type::TouchBegan: {
                Vector2 p(e.x, e.y);
                if (Touch* t = FindTouch(s, e.finger)) {
                    // The finger went down again without lifting: start it over.
                    t->position = t->unclampedPosition = p;
                    t->movement = {};
                    t->phase = TouchPhase::Began;
                    break;
                }
                // Touches beyond the limit are dropped, and their later events find no entry and
                // are ignored.
                if (static_cast<int>(s.touches.size()) >= kMaxTouches) break;
                Touch t;
                t.fingerId = e.finger;
                t.position = t.unclampedPosition = p;
                t.deltaTime = deltaTime;
                t.phase = TouchPhase::Began;
                s.touches.push_back(t);
                break;
            }
            case InputEvent::Type::TouchMoved:
            case InputEvent::Type::TouchEnded:
            case InputEvent::Type::TouchCanceled: {
                Touch* t = FindTouch(s, e.finger);
                if (!t) break;
                Vector2 p(e.x, e.y);
                // Must run before position is overwritten; steps 100 to 104 to 110 add up to 10.
                t->movement += p - t->position;
                t->position = t->unclampedPosition = p;
                if (e.type == InputEvent::Type::TouchEnded) {
                    t->phase = TouchPhase::Ended;
                } else if (e.type == InputEvent::Type::TouchCanceled) {
                    // A touch that began this frame keeps Began even if it also moved, so its
                    // start is not missed.
                    t->phase = TouchPhase::Canceled;
                } else if (t->phase != TouchPhase::Began) {
                    t->phase = TouchPhase::Moved;
                }
                break;
            }
            case InputEvent::Type::Gyro:
                s.gyro.attitude = Quaternion(e.x, e.y, e.z, e.w).normalized();
                break;
            case InputEvent::Type::Character: AppendCodePoint(s.typed, e.code); break;
        }
    }
}

// Clears held keys without setting up, so no release is reported for them.
void Input::Reset() {
    State& s = S();
    s.held.reset();
    s.down.reset();
    s.up.reset();
    s.mouse = s.mouse_delta = s.scroll = {};
    s.touches.clear();
    s.multi_touch = true;
    s.gyro = Gyroscope{};
    s.unknown_axes.clear();
    s.typed.clear();
}

}  // namespace engine
