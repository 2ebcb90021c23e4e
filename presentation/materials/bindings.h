#pragma once
// Script surface of presentation/materials (bindings.cpp): one registrar per type;
// boot/registrars.cpp runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterTransparentManager(script::Env& env);  // Native.TransparentManager

}  // namespace vorne
