/*
 * Turns engine input into calls on script functions, with all state held in statics. Keys and
 * mouse buttons are reported only for codes that scripts have registered, while touches are
 * reported without registration. Key events arrive by two routes, polling in Update and platform
 * events subscribed in Init, and both use the same lists and callbacks. Callbacks may change this
 * state while they run, so functions are copied before being called. Reset ends the subscriptions
 * and drops the lists and callbacks.
 */
#include "core/input/input_manager.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "core/util/bytes_packer.h"
#include "core/bus/event_manager.h"
#include "engine/input/input.h"
#include "engine/base/exception.h"

namespace vorne {

InputManager::TouchPosCallback InputManager::_touchBeganCallback;
InputManager::TouchPosCallback InputManager::_touchEndedCallback;
InputManager::TouchPosCallback InputManager::_touchCanceledCallback;
InputManager::TouchCallback InputManager::_touchStationaryCallback;
InputManager::TouchCallback InputManager::_touchMovedCallback;
// Keyed by finger id; these run in addition to the general callbacks, not in place of them.
std::unordered_map<int, InputManager::TouchCallback> InputManager::_fingerStationaryIdCallbackMap;
std::unordered_map<int, InputManager::TouchPosCallback> InputManager::_fingerMovedIdCallbackMap;
// One packer serves all fingers and stays in place across Reset.
std::shared_ptr<Vector2Packer> InputManager::_touchPacker = std::make_shared<Vector2Packer>();

std::vector<int> InputManager::_keyDownList;
std::vector<int> InputManager::_keyUpList;
std::vector<int> InputManager::_mouseDownList;
std::vector<int> InputManager::_mouseUpList;
InputManager::CodeCallback InputManager::_keyDownCallback;
InputManager::CodeCallback InputManager::_keyUpCallback;
InputManager::CodeCallback InputManager::_mouseDownCallback;
InputManager::CodeCallback InputManager::_mouseUpCallback;

namespace {

// Built anew on each call, so Init and Reset pass EventManager the same function and name.
EventCallback KeyDownHandler() {
    return EventCallback::Of<&InputManager::OnPlatformKeyDownEvent>("InputManager.OnPlatformKeyDownEvent");
}
EventCallback KeyUpHandler() {
    return EventCallback::Of<&InputManager::OnPlatformKeyUpEvent>("InputManager.OnPlatformKeyUpEvent");
}

// Removes a single entry: taking 5 from {5, 7, 5} leaves {7, 5}. A code registered twice must be
// unregistered twice; an absent code is ignored.
void RemoveFirst(std::vector<int>& list, int code) {
    auto it = std::find(list.begin(), list.end(), code);
    if (it != list.end()) list.erase(it);
}

// Calls `callback` for every entry of `list` the engine reports. The list and the callback are
// read afresh on every entry: a callback may change either, and that applies to the rest of
// this poll.
void PollList(const std::vector<int>& list, const script::Function& callback, bool (*query)(int)) {
    if (!callback) return;
    // An index stays usable when a callback appends to the vector and forces it to reallocate,
    // which would invalidate an iterator.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int code = list[i];
        if (!query(code)) continue;
        const script::Function f = callback;  // held for the call: the script may replace it
        // Checked again because an earlier call in this loop may have cleared the callback.
        if (f) f.Call(code);
    }
}

// A decimal int as the platform's parser reads it: surrounding white space and one sign allowed.
int ParseKeyCode(const std::string& text) {
    std::string_view s = text;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    // std::from_chars accepts a minus but no plus, so " +42 " is cut to "42". "+-5" keeps its plus
    // and is rejected, as is a lone "+".
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    int v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be consumed: "12a" stops early and throws, as do empty text and values
    // outside the int range.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        throw engine::FormatError("not a number: \"" + text + "\"");
    }
    return v;
}

void PlatformKey(const EventArg& arg, const std::vector<int>& list, const script::Function& callback) {
    // Parsed before the callback check, so malformed text throws even when no callback is set.
    const int code = ParseKeyCode(arg.ToString());
    if (!callback) return;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] != code) continue;
        const script::Function f = callback;
        if (f) f.Call(code);
    }
}

// Leaves out unchanged when no current touch has this id. Finger ids are not indexes, hence the
// search.
bool FindTouch(int fingerId, engine::Touch& out) {
    const int n = engine::Input::touchCount();
    for (int i = 0; i < n; ++i) {
        engine::Touch t = engine::Input::TouchAt(i);
        if (t.fingerId == fingerId) {
            out = t;
            return true;
        }
    }
    return false;
}

}  // namespace

// Subscribes the platform key route only; Update polls keys, mouse and touches without it.
void InputManager::Init() {
    EventManager::Regist(EventEnum::onPlatformKeyDownEvent, KeyDownHandler());
    EventManager::Regist(EventEnum::onPlatformKeyUpEvent, KeyUpHandler());
}

// Duplicates are kept, and a code listed twice triggers its callback twice per event.
void InputManager::RegistKeyDown(int code) { _keyDownList.push_back(code); }
void InputManager::RegistKeyUp(int code) { _keyUpList.push_back(code); }
void InputManager::RegistMouseButtonDown(int button) { _mouseDownList.push_back(button); }
void InputManager::RegistMouseButtonUp(int button) { _mouseUpList.push_back(button); }
void InputManager::UnRegistKeyDown(int code) { RemoveFirst(_keyDownList, code); }
void InputManager::UnRegistKeyUp(int code) { RemoveFirst(_keyUpList, code); }
void InputManager::UnRegistMouseButtonDown(int button) { RemoveFirst(_mouseDownList, button); }
void InputManager::UnRegistMouseButtonUp(int button) { RemoveFirst(_mouseUpList, button); }

// Passing an empty function silences key-down reports but keeps the registered codes for a later
// callback.
void InputManager::SetKeyDownCallback(CodeCallback callback) { _keyDownCallback = std::move(callback); }
void InputManager::SetKeyUpCallback(CodeCallback callback) { _keyUpCallback = std::move(callback); }
void InputManager::SetMouseDownCallback(CodeCallback callback) { _mouseDownCallback = std::move(callback); }
void InputManager::SetMouseUpCallback(CodeCallback callback) { _mouseUpCallback = std::move(callback); }

void InputManager::SetTouchBeganCallback(TouchPosCallback callback) { _touchBeganCallback = std::move(callback); }
void InputManager::SetTouchEndedCallback(TouchPosCallback callback) { _touchEndedCallback = std::move(callback); }
void InputManager::SetTouchCanceledCallback(TouchPosCallback callback) {
    _touchCanceledCallback = std::move(callback);
}
void InputManager::SetTouchStationaryCallback(TouchCallback callback) {
    _touchStationaryCallback = std::move(callback);
}
void InputManager::SetTouchMovedCallback(TouchCallback callback) { _touchMovedCallback = std::move(callback); }

void InputManager::SetTouchStationaryCallback(int fingerId, TouchCallback callback) {
    // An empty function removes the finger's entry instead of storing an empty one.
    if (callback) {
        _fingerStationaryIdCallbackMap[fingerId] = std::move(callback);
    } else {
        _fingerStationaryIdCallbackMap.erase(fingerId);
    }
}

// Unlike the general moved callback, which receives only the id, this one also receives the
// position.
void InputManager::SetTouchMovedCallback(int fingerId, TouchPosCallback callback) {
    if (callback) {
        _fingerMovedIdCallbackMap[fingerId] = std::move(callback);
    } else {
        _fingerMovedIdCallbackMap.erase(fingerId);
    }
}

void InputManager::GetMousePosXY(float& x, float& y) {
    const engine::Vector3 p = engine::Input::mousePosition();
    x = p.x;
    y = p.y;
}

// A finger that is not touching yields (0, 0), the same as a real touch at that point.
// GetVector2Packer tells the two apart by returning null.
void InputManager::GetTouchPosXY(int fingerId, float& x, float& y) {
    engine::Touch t;
    if (FindTouch(fingerId, t)) {
        x = t.position.x;
        y = t.position.y;
    } else {
        x = 0;
        y = 0;
    }
}

std::shared_ptr<Vector2Packer> InputManager::GetVector2Packer(int fingerId) {
    engine::Touch t;
    if (!FindTouch(fingerId, t)) return nullptr;
    // Overwrites the shared packer: after finger 0 at (10, 20) and then finger 1 at (30, 40), both
    // returned pointers read (30, 40). Use the values before the next call.
    _touchPacker->_v2 = t.position;
    return _touchPacker;
}

// Losing focus reports key-up for every registered code, whether or not the key was held, so
// handlers must accept a release without a press. Mouse buttons are not included.
void InputManager::OnApplicationFocus(bool focus) {
    if (focus || !_keyUpCallback) return;
    for (std::size_t i = 0; i < _keyUpList.size(); ++i) {
        const script::Function f = _keyUpCallback;
        if (f) f.Call(_keyUpList[i]);
    }
}

void InputManager::Update() {
    // Presses are handled before releases, so a key reported as both in one poll reaches the
    // scripts in that order.
    PollList(_keyDownList, _keyDownCallback, &engine::Input::KeyPressed);
    PollList(_keyUpList, _keyUpCallback, &engine::Input::KeyReleased);
    PollList(_mouseDownList, _mouseDownCallback, &engine::Input::ButtonPressed);
    PollList(_mouseUpList, _mouseUpCallback, &engine::Input::ButtonReleased);

    const int count = engine::Input::touchCount();
    for (int i = 0; i < count; ++i) {
        const engine::Touch t = engine::Input::TouchAt(i);
        const int id = t.fingerId;
        const float x = t.position.x, y = t.position.y;
        switch (t.phase) {
            case engine::TouchPhase::Began:
                // The local copy keeps the function alive if the script replaces the callback
                // during the call.
                if (const script::Function f = _touchBeganCallback) f.Call(id, x, y);
                break;
            case engine::TouchPhase::Moved: {
                if (const script::Function f = _touchMovedCallback) f.Call(id);
                // Looked up after the general callback has run, since that call may add or remove
                // this finger's entry.
                auto it = _fingerMovedIdCallbackMap.find(id);
                if (it != _fingerMovedIdCallbackMap.end()) {
                    // Copied out of the map so the handler can erase its own entry while running.
                    const script::Function f = it->second;
                    if (f) f.Call(id, x, y);
                }
                break;
            }
            case engine::TouchPhase::Stationary: {
                if (const script::Function f = _touchStationaryCallback) f.Call(id);
                auto it = _fingerStationaryIdCallbackMap.find(id);
                if (it != _fingerStationaryIdCallbackMap.end()) {
                    const script::Function f = it->second;
                    if (f) f.Call(id);
                }
                break;
            }
            case engine::TouchPhase::Ended:
                // Ending a touch leaves its per-finger callbacks in the maps; scripts clear them
                // by passing an empty function.
                if (const script::Function f = _touchEndedCallback) f.Call(id, x, y);
                break;
            case engine::TouchPhase::Canceled:
                if (const script::Function f = _touchCanceledCallback) f.Call(id, x, y);
                break;
        }
    }
}

// Uses the polled route's list, so unregistering a code stops both routes.
void InputManager::OnPlatformKeyDownEvent(const EventArg& arg) { PlatformKey(arg, _keyDownList, _keyDownCallback); }

void InputManager::OnPlatformKeyUpEvent(const EventArg& arg) { PlatformKey(arg, _keyUpList, _keyUpCallback); }

void InputManager::Reset() {
    // Undoes Init, which must run again before platform key events are received.
    EventManager::UnRegist(EventEnum::onPlatformKeyDownEvent, KeyDownHandler());
    EventManager::UnRegist(EventEnum::onPlatformKeyUpEvent, KeyUpHandler());
    _keyDownList.clear();
    _keyUpList.clear();
    _mouseDownList.clear();
    _mouseUpList.clear();
    // Assigning nullptr empties the slot and releases the script function, which a static would
    // otherwise hold until process exit.
    _keyDownCallback = nullptr;
    _keyUpCallback = nullptr;
    _mouseDownCallback = nullptr;
    _mouseUpCallback = nullptr;
    _touchBeganCallback = nullptr;
    _touchEndedCallback = nullptr;
    _touchCanceledCallback = nullptr;
    _touchStationaryCallback = nullptr;
    _touchMovedCallback = nullptr;
    _fingerStationaryIdCallbackMap.clear();
    _fingerMovedIdCallbackMap.clear();
}

}  // namespace vorne
