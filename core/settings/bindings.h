#pragma once
// Script surface of core/settings (bindings.cpp): one registrar per type; boot/registrars.cpp
// runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterDefine(script::Env& env);      // Native.Define
void RegisterURLSetting(script::Env& env);  // Native.URLSetting (reached by name only)
void RegisterLaunch(script::Env& env);      // Native.Launch

}  // namespace vorne
