#pragma once
// Script surface of core/bus (bindings.cpp): one registrar per type; boot/registrars.cpp runs
// them.
namespace script {
class Env;
}

namespace vorne {

void RegisterEventManager(script::Env& env);  // Native.EventManager (reached by name only)
void RegisterTimerManager(script::Env& env);  // Native.TimerManager (reached by name only)
void RegisterMessenger(script::Env& env);     // Native.Messenger (reached by name only)

}  // namespace vorne
