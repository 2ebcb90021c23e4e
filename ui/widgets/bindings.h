#pragma once
// Script surface of ui/widgets (bindings.cpp): one registrar per type; boot/registrars.cpp runs
// them.
namespace script {
class Env;
}

namespace vorne {

void RegisterDragElement(script::Env& env);    // Native.DragElement
void RegisterJoyStickInput(script::Env& env);  // Native.JoyStickInput
void RegisterUISlider(script::Env& env);       // Native.UISlider
void RegisterUIUtility(script::Env& env);      // Native.UIUtility
void RegisterUIGyroscope(script::Env& env);    // Native.UIGyroscope

}  // namespace vorne
