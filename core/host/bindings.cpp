// Script surface of the script host: the module loader and its frame handler slots (reached by
// name only), the value inspector, the stall watchdog, and the bit operations and Java-bridge
// calls of the static tools.
#include "core/host/bindings.h"

#include <cstdint>
#include <string>

#include "core/host/lua_freezing_listener.h"
#include "core/host/lua_inspector.h"
#include "core/host/lua_manager.h"
#include "core/host/lua_static_tools.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"

namespace vorne {

void RegisterLuaManager(script::Env& env) {
    script::Class<LuaManager>(env, "LuaManager")
        .ReflectionOnly()
        .Field("_luaPath", &LuaManager::_luaPath)
        .Field("_onUpdate", &LuaManager::_onUpdate)
        .Field("_onLateUpdate", &LuaManager::_onLateUpdate)
        .Field("_onFixedUpdate", &LuaManager::_onFixedUpdate)
        .Field("_onApplicationPause", &LuaManager::_onApplicationPause)
        .Field("_onLevelWasLoaded", &LuaManager::_onLevelWasLoaded)
        .Field("_onApplicationQuit", &LuaManager::_onApplicationQuit)
        .Field("_onApplicationFocus", &LuaManager::_onApplicationFocus)
        .Field("_onDestroy", &LuaManager::_onDestroy)
        .Property("GTable", &LuaManager::GTable)
        .Method("AddLuaPath", &LuaManager::AddLuaPath)
        .Method("RemoveLuaPath", &LuaManager::RemoveLuaPath)
        .Method("RemoveTextAsset", &LuaManager::RemoveTextAsset)
        .Method("AddTextAsset", [](LuaManager& m, const std::string& relativePath) { m.AddTextAsset(relativePath); });
}

void RegisterLuaValueInfo(script::Env& env) {
    script::Class<LuaValueInfo>(env, "LuaValueInfo")
        .Constructor<>()
        .Field("name", &LuaValueInfo::name)
        .Field("valueType", &LuaValueInfo::valueType)
        .Field("valueStr", &LuaValueInfo::valueStr)
        .Field("isValue", &LuaValueInfo::isValue);
}

void RegisterLuaDebugTool(script::Env& env) {
    script::Class<LuaDebugTool>(env, "LuaDebugTool").StaticMethod("getUserDataInfo", &LuaDebugTool::getUserDataInfo);
}

void RegisterLuaFreezingListener(script::Env& env) {
    script::Class<LuaFreezingListener>(env, "LuaFreezingListener")
        .ReflectionOnly()
        .Base<engine::Behaviour>()
        .StaticMethod("BeginListening", &LuaFreezingListener::BeginListening)
        .StaticMethod("EndListening", &LuaFreezingListener::EndListening);
}

void RegisterLuaStaticTools(script::Env& env) {
    script::Class<LuaStaticTools>(env, "LuaStaticTools")
        .StaticMethod("RShift", &LuaStaticTools::RShift)
        .StaticMethod("LShift", &LuaStaticTools::LShift)
        .StaticMethod("And", &LuaStaticTools::And)
        .StaticMethod("Or", &LuaStaticTools::Or)
        .StaticMethod("Not", &LuaStaticTools::Not)
        .StaticMethod("OrLShift",
                      [](const script::List<std::int32_t>& array) { return LuaStaticTools::OrLShift(array.items); })
        .StaticMethod("GetAndroidJavaObject", &LuaStaticTools::GetAndroidJavaObject)
        .StaticMethod("AndroidSDKCall", &LuaStaticTools::AndroidSDKCall);
}

}  // namespace vorne
