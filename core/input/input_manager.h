#pragma once
// Input service of the scripts: they register the key codes and mouse buttons they care about and
// set one callback per kind of input; the boot calls Update once per frame, which polls the
// engine's input and calls the callbacks. Touches are reported per finger and phase. Key events of
// a native plug-in (bus events 23 and 24) are merged into the same key callbacks. Main thread only.
// Errors raised by the script callbacks propagate to the caller (the boot's frame step).
// Everything is static, so the boot calls InputManager::Init() and InputManager::Update().
#include <memory>
#include <unordered_map>
#include <vector>

#include "script/state/function.h"

namespace vorne {

class EventArg;
class Vector2Packer;

class InputManager {
public:
    // Script functions: CodeCallback(code), TouchPosCallback(fingerId, x, y),
    // TouchCallback(fingerId). An empty delegate is a callback that is not set.
    using CodeCallback = script::Function;
    using TouchPosCallback = script::Function;
    using TouchCallback = script::Function;

    // Public fields (script-facing).
    static TouchPosCallback _touchBeganCallback;
    static TouchPosCallback _touchEndedCallback;
    static TouchPosCallback _touchCanceledCallback;
    static TouchCallback _touchStationaryCallback;
    static TouchCallback _touchMovedCallback;
    static std::unordered_map<int, TouchCallback> _fingerStationaryIdCallbackMap;
    static std::unordered_map<int, TouchPosCallback> _fingerMovedIdCallbackMap;
    static std::shared_ptr<Vector2Packer> _touchPacker;

    // Subscribes the platform key handlers to the bus events 23 and 24. Called once by the boot.
    static void Init();

    static void RegistKeyDown(int code);
    static void RegistKeyUp(int code);
    static void RegistMouseButtonDown(int button);
    static void RegistMouseButtonUp(int button);
    static void UnRegistKeyDown(int code);
    static void UnRegistKeyUp(int code);
    static void UnRegistMouseButtonDown(int button);
    static void UnRegistMouseButtonUp(int button);

    static void SetKeyDownCallback(CodeCallback callback);
    static void SetKeyUpCallback(CodeCallback callback);
    static void SetMouseDownCallback(CodeCallback callback);
    static void SetMouseUpCallback(CodeCallback callback);

    static void SetTouchBeganCallback(TouchPosCallback callback);
    static void SetTouchEndedCallback(TouchPosCallback callback);
    static void SetTouchCanceledCallback(TouchPosCallback callback);
    static void SetTouchStationaryCallback(TouchCallback callback);
    static void SetTouchMovedCallback(TouchCallback callback);
    // Per-finger callbacks; an empty callback removes the finger's entry.
    static void SetTouchStationaryCallback(int fingerId, TouchCallback callback);
    static void SetTouchMovedCallback(int fingerId, TouchPosCallback callback);

    static void GetMousePosXY(float& x, float& y);
    // (0, 0) when no current touch has that finger id.
    static void GetTouchPosXY(int fingerId, float& x, float& y);
    // The shared holder with the touch's position, or null when there is no such touch.
    static std::shared_ptr<Vector2Packer> GetVector2Packer(int fingerId);

    // Focus lost: the key-up callback once per entry of the key-up list, so held keys release.
    static void OnApplicationFocus(bool focus);

    // The per-frame poll.
    static void Update();

    // Bus handlers of the platform key events; the argument's text is a decimal key code.
    static void OnPlatformKeyDownEvent(const EventArg& arg);
    static void OnPlatformKeyUpEvent(const EventArg& arg);

    // Back to the initial state: no codes, no callbacks, bus handlers removed (tests).
    static void Reset();

private:
    static std::vector<int> _keyDownList;
    static std::vector<int> _keyUpList;
    static std::vector<int> _mouseDownList;
    static std::vector<int> _mouseUpList;
    static CodeCallback _keyDownCallback;
    static CodeCallback _keyUpCallback;
    static CodeCallback _mouseDownCallback;
    static CodeCallback _mouseUpCallback;
};

}  // namespace vorne
