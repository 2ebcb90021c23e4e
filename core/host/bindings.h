#pragma once
// Script surface of core/host (bindings.cpp): one registrar per type; boot/registrars.cpp runs
// them.
namespace script {
class Env;
}

namespace vorne {

void RegisterScriptEnvironment(script::Env& env);    // Native.ScriptEnvironment (LuaManager.LuaEnv)
void RegisterLuaManager(script::Env& env);           // Native.LuaManager (reached by name only)
void RegisterLuaValueInfo(script::Env& env);         // Native.LuaValueInfo
void RegisterLuaDebugTool(script::Env& env);         // Native.LuaDebugTool
void RegisterLuaFreezingListener(script::Env& env);  // Native.LuaFreezingListener (by name only)
void RegisterLuaStaticTools(script::Env& env);       // Native.LuaStaticTools

}  // namespace vorne
