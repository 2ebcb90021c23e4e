#pragma once
// Script surface of core/input (bindings.cpp): one registrar per type; boot/registrars.cpp runs
// them.
namespace script {
class Env;
}

namespace vorne {

void RegisterInputManager(script::Env& env);  // Native.InputManager

}  // namespace vorne
