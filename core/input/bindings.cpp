// Script surface of input polling: key, mouse and touch callbacks and the position queries.
#include "core/input/bindings.h"

#include <utility>

#include "core/input/input_manager.h"
#include "core/util/bytes_packer.h"
#include "script/class/class_builder.h"

namespace vorne {

// Exposes InputManager purely through static members, so scripts share the state that the native
// polling code uses. The touch callbacks, both per-finger maps and the packer are bound as fields
// as well as being reachable through methods. The key and mouse lists and their callbacks can be
// changed only through the Regist, UnRegist and Set methods. Reset and the two platform key
// handlers are not bound; native code calls those.
void RegisterInputManager(script::Env& env) {
    using IM = InputManager;
    // SetTouchStationaryCallback and SetTouchMovedCallback each have two C++ overloads, so a bare
    // member address would be ambiguous; the lambdas pick one by signature. Both forms are
    // registered under the same script name: the function alone sets the callback for all fingers,
    // while a finger id before it sets the callback for that finger only. A new overload of a
    // bound method needs the same treatment, or its plain address here stops compiling.
    script::Class<InputManager>(env, "InputManager")
        .StaticField("_touchBeganCallback", &IM::_touchBeganCallback)
        .StaticField("_touchEndedCallback", &IM::_touchEndedCallback)
        .StaticField("_touchCanceledCallback", &IM::_touchCanceledCallback)
        .StaticField("_touchStationaryCallback", &IM::_touchStationaryCallback)
        .StaticField("_touchMovedCallback", &IM::_touchMovedCallback)
        .StaticField("_fingerStationaryIdCallbackMap", &IM::_fingerStationaryIdCallbackMap)
        .StaticField("_fingerMovedIdCallbackMap", &IM::_fingerMovedIdCallbackMap)
        .StaticField("_touchPacker", &IM::_touchPacker)
        .StaticMethod("Init", &IM::Init)
        .StaticMethod("RegistKeyDown", &IM::RegistKeyDown)
        .StaticMethod("RegistKeyUp", &IM::RegistKeyUp)
        .StaticMethod("RegistMouseButtonDown", &IM::RegistMouseButtonDown)
        .StaticMethod("RegistMouseButtonUp", &IM::RegistMouseButtonUp)
        .StaticMethod("UnRegistKeyDown", &IM::UnRegistKeyDown)
        .StaticMethod("UnRegistKeyUp", &IM::UnRegistKeyUp)
        .StaticMethod("UnRegistMouseButtonDown", &IM::UnRegistMouseButtonDown)
        .StaticMethod("UnRegistMouseButtonUp", &IM::UnRegistMouseButtonUp)
        .StaticMethod("SetKeyDownCallback", &IM::SetKeyDownCallback)
        .StaticMethod("SetKeyUpCallback", &IM::SetKeyUpCallback)
        .StaticMethod("SetMouseDownCallback", &IM::SetMouseDownCallback)
        .StaticMethod("SetMouseUpCallback", &IM::SetMouseUpCallback)
        .StaticMethod("SetTouchBeganCallback", &IM::SetTouchBeganCallback)
        .StaticMethod("SetTouchEndedCallback", &IM::SetTouchEndedCallback)
        .StaticMethod("SetTouchCanceledCallback", &IM::SetTouchCanceledCallback)
        .StaticMethod("SetTouchStationaryCallback", [](script::Function f) { IM::SetTouchStationaryCallback(std::move(f)); })
        .StaticMethod("SetTouchStationaryCallback",
                      [](int finger, script::Function f) { IM::SetTouchStationaryCallback(finger, std::move(f)); })
        .StaticMethod("SetTouchMovedCallback", [](script::Function f) { IM::SetTouchMovedCallback(std::move(f)); })
        .StaticMethod("SetTouchMovedCallback",
                      [](int finger, script::Function f) { IM::SetTouchMovedCallback(finger, std::move(f)); })
        .StaticMethod("GetMousePosXY", &IM::GetMousePosXY)
        .StaticMethod("GetTouchPosXY", &IM::GetTouchPosXY)
        .StaticMethod("GetVector2Packer", &IM::GetVector2Packer)
        .StaticMethod("OnApplicationFocus", &IM::OnApplicationFocus)
        .StaticMethod("Update", &IM::Update);
}

}  // namespace vorne
