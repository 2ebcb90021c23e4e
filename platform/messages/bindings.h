#pragma once
// Script surface of platform/messages (bindings.cpp): one registrar per type; boot/registrars.cpp
// runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterSDKCallBack(script::Env& env);  // Native.SDKCallBack

}  // namespace vorne
