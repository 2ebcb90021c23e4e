#pragma once
// Script surface of platform/agent (bindings.cpp): one registrar per type; boot/registrars.cpp
// runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterWxApiButton(script::Env& env);      // Native.WxApiButton
void RegisterWebGLWXSDKAgent(script::Env& env);  // Native.WebGLWXSDKAgent
void RegisterWXInputModule(script::Env& env);    // Native.WXInputModule
void RegisterWXJSUtils(script::Env& env);        // Native.WXJSUtils

}  // namespace vorne
