#pragma once
// Script surface of navigation/mover (bindings.cpp): one registrar per type; boot/registrars.cpp
// runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterNavComponent(script::Env& env);  // Native.NavComponent

}  // namespace vorne
