#pragma once
// Script surface of ui/launcher (bindings.cpp): one registrar per type; boot/registrars.cpp runs
// them.
namespace script {
class Env;
}

namespace vorne {

void RegisterUILauncher(script::Env& env);    // Native.UILauncher
void RegisterUINoticeTip(script::Env& env);   // Native.UINoticeTip
void RegisterStartViewCtr(script::Env& env);  // Native.StartViewCtr

}  // namespace vorne
