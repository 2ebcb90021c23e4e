// Native.Engine types of engine/base: the engine log as Native.Engine.Debug.
#include <cstddef>
#include <string_view>

#include "engine/base/log.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace script {
namespace {

struct DebugApi {};

// Debug.Log(value): any value, as tostring shows it.
template <engine::LogType Type>
int DebugLog(lua_State* L) {
    std::size_t len = 0;
    const char* s = luaL_tolstring(L, 1, &len);
    engine::Log::Write(Type, std::string_view(s, len));
    return 0;
}

}  // namespace

void RegisterDebug(Env& env) {
    Class<DebugApi>(env, "Engine.Debug")
        .StaticMethod("Log", &DebugLog<engine::LogType::Log>)
        .StaticMethod("LogWarning", &DebugLog<engine::LogType::Warning>)
        .StaticMethod("LogError", &DebugLog<engine::LogType::Error>);
}

}  // namespace script
