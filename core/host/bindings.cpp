// Script surface of the script host: the module loader and its frame handler slots (reached by
// name only), the value inspector, the stall watchdog, and the bit operations and Java-bridge
// calls of the static tools.
#include "core/host/bindings.h"

#include <cstdint>
#include <optional>
#include <string>

#include "core/host/lua_freezing_listener.h"
#include "core/host/lua_inspector.h"
#include "core/host/lua_manager.h"
#include "core/host/lua_static_tools.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/text_asset.h"
#include "engine/base/exception.h"
#include "script/class/class_builder.h"
#include "script/state/reference.h"
#include "script/convert/containers.h"

namespace vorne {

namespace {

// Calls the environment's "CSBrocastEventFunc" with the elements of the array as arguments.
void BroadcastFromScript(lua_State* L, LuaManager& m, const script::Table& args) {
    // The manager's global table is pushed onto the calling state below, which works only when
    // both belong to one environment, so a foreign caller is turned away before the stack is
    // touched.
    if (script::Env::From(L) != m.LuaEnv()) throw engine::InvalidStateError("BrocastLuaEvent: not this host's environment");
    script::detail::StackGuard guard(L);
    // The traceback handler has to lie below the function and its arguments, since lua_pcall finds
    // it by stack index; the index is absolute, so later pushes do not shift it.
    lua_pushcfunction(L, &script::detail::TracebackHandler);
    const int handler = lua_gettop(L);
    m.GTable().Push(L);
    lua_getfield(L, -1, "CSBrocastEventFunc");
    if (lua_type(L, -1) != LUA_TFUNCTION) throw engine::InvalidStateError("CSBrocastEventFunc is not a function");
    int n = 0;
    // An empty table handle means a call without arguments. For {7, "a"} the stack grows to
    // handler, globals, function, array, 7, "a"; removing the array leaves both values directly
    // above the function, with n = 2.
    if (args) {
        args.Push(L);
        const int array = lua_gettop(L);
        n = static_cast<int>(lua_rawlen(L, array));
        // lua_rawgeti does not grow the stack itself, so room for the whole array is made before
        // the loop.
        script::detail::EnsureStack(L, n + 1);
        for (int i = 1; i <= n; ++i) lua_rawgeti(L, array, i);
        lua_remove(L, array);
    }
    // The event function's results are discarded. An error in it comes back as a status, with the
    // traceback handler's result on top of the stack.
    if (const int status = lua_pcall(L, n, 0, handler); status != LUA_OK) script::detail::ThrowScriptError(L, status);
}

}  // namespace

void RegisterScriptEnvironment(script::Env& env) {
    script::Class<script::Env>(env, "ScriptEnvironment")
        .Property("Global", [](script::Env& e) { return e.Global(); })
        .Method("RunChunk", [](script::Env& e, const std::string& code, std::optional<std::string> name) {
            // Code run without a name is reported under "chunk".
            e.RunChunk(code, name.value_or("chunk"));
        })
        .Method("ReleaseDropped", &script::Env::ReleaseDropped);
}

void RegisterLuaManager(script::Env& env) {
    using LM = LuaManager;
    // The handler slots are plain fields: a script assigns a function to _onUpdate and
    // LuaManager::Update calls it from the next step on. The environment and the global table are
    // properties given only a getter, each under two names. AddTextAsset has three forms under one
    // name, for a bundle, a single asset and a relative path.
    script::Class<LM>(env, "LuaManager")
        .ReflectionOnly()
        .Field("_luaPath", &LM::_luaPath)
        .Property("_luaEnv", &LM::LuaEnv)
        .Property("_gTable", &LM::GTable)
        .Field("_textAssetMap", &LM::_textAssetMap)
        .Field("_onUpdate", &LM::_onUpdate)
        .Field("_onLateUpdate", &LM::_onLateUpdate)
        .Field("_onFixedUpdate", &LM::_onFixedUpdate)
        .Field("_onApplicationPause", &LM::_onApplicationPause)
        .Field("_onLevelWasLoaded", &LM::_onLevelWasLoaded)
        .Field("_onApplicationQuit", &LM::_onApplicationQuit)
        .Field("_onApplicationFocus", &LM::_onApplicationFocus)
        .Field("_onDestroy", &LM::_onDestroy)
        .Property("LuaEnv", &LM::LuaEnv)
        .Property("GTable", &LM::GTable)
        .Method("Init", &LM::Init)
        .Method("Update", &LM::Update)
        .Method("LateUpdate", &LM::LateUpdate)
        .Method("FixedUpdate", &LM::FixedUpdate)
        .Method("OnApplicationPause", &LM::OnApplicationPause)
        .Method("OnApplicationFocus", &LM::OnApplicationFocus)
        .Method("OnLevelWasLoaded", &LM::OnLevelWasLoaded)
        .Method("OnApplicationQuit", &LM::OnApplicationQuit)
        .Method("OnDestroy", &LM::OnDestroy)
        .Method("BrocastLuaEvent", &BroadcastFromScript)
        .Method("AddTextAsset", [](LM& m, engine::AssetBundle& bundle) { m.AddTextAsset(bundle); })
        .Method("AddTextAsset", [](LM& m, engine::TextAsset& textAsset) { m.AddTextAsset(&textAsset); })
        .Method("AddTextAsset", [](LM& m, const std::string& relativePath) { m.AddTextAsset(relativePath); })
        .Method("RemoveTextAsset", &LM::RemoveTextAsset)
        .Method("AddLuaPath", &LM::AddLuaPath)
        .Method("RemoveLuaPath", &LM::RemoveLuaPath)
        // The environment cannot be closed by the script running in it (its state would go
        // under the running call); another environment's script may close it.
        .Method("Dispose", [](lua_State* L, LM& m) {
            if (script::Env::From(L) == m.LuaEnv())
                throw engine::InvalidStateError("LuaManager.Dispose: a script cannot dispose the environment it runs in");
            m.Dispose();
        });
}

void RegisterLuaValueInfo(script::Env& env) {
    // getUserDataInfo hands its results to scripts as objects of this type, so a debugger script
    // depends on these four field names.
    script::Class<LuaValueInfo>(env, "LuaValueInfo")
        .Constructor<>()
        .Field("name", &LuaValueInfo::name)
        .Field("valueType", &LuaValueInfo::valueType)
        .Field("valueStr", &LuaValueInfo::valueStr)
        .Field("isValue", &LuaValueInfo::isValue);
}

void RegisterLuaDebugTool(script::Env& env) {
    // Bound as a raw function that reads its argument from the stack itself, which lets it accept
    // a table as well as a bound object. checkIsValue stays native.
    script::Class<LuaDebugTool>(env, "LuaDebugTool").StaticMethod("getUserDataInfo", &LuaDebugTool::getUserDataInfo);
}

void RegisterLuaFreezingListener(script::Env& env) {
    // Scripts can only start and end a watch; the setters for the clock, the sleep and the globals
    // are left to native code.
    script::Class<LuaFreezingListener>(env, "LuaFreezingListener")
        .ReflectionOnly()
        .Base<engine::LiveComponent>()
        .StaticMethod("BeginListening", &LuaFreezingListener::BeginListening)
        .StaticMethod("EndListening", &LuaFreezingListener::EndListening);
}

void RegisterLuaStaticTools(script::Env& env) {
    // OrLShift goes through a lambda because scripts pass a bound list, while the native function
    // takes the items held inside it.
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
