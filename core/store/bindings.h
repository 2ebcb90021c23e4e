#pragma once
// Script surface of core/store (bindings.cpp): one registrar per type; boot/registrars.cpp runs
// them.
namespace script {
class Env;
}

namespace vorne {

void RegisterUserData(script::Env& env);  // Native.UserData

}  // namespace vorne
