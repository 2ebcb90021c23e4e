#pragma once
// Script surface of presentation/mirror (bindings.cpp): one registrar per type;
// boot/registrars.cpp runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterMirrorReflection(script::Env& env);  // Native.MirrorReflection (reached by name only)

}  // namespace vorne
