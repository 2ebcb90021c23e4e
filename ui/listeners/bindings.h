#pragma once
// Script surface of ui/listeners (bindings.cpp): one registrar per type; boot/registrars.cpp runs
// them.
namespace script {
class Env;
}

namespace vorne {

void RegisterUIButtonExtend(script::Env& env);       // Native.UIButtonExtend
void RegisterUIButtonLongPress(script::Env& env);    // Native.UIButtonLongPress
void RegisterUIDragListener(script::Env& env);       // Native.UIDragListener
void RegisterUIDragEventListener(script::Env& env);  // Native.UIDragEventListener

}  // namespace vorne
