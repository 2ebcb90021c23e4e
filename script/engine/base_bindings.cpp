// Native.Engine types of engine/base: the engine log as Native.Engine.Log.
#include <cstddef>
#include <string_view>

#include "engine/base/log.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace script {
namespace {

struct LogApi {};

// Debug.Log(value): any value, as tostring shows it.
template <engine::LogLevel Type>
int ScriptLog(lua_State* L) {
    std::size_t len = 0;
    const char* s = luaL_tolstring(L, 1, &len);
    engine::Log::Write(Type, std::string_view(s, len));
    return 0;
}

}  // namespace

void RegisterEngineLog(Env& env) {
    Class<LogApi>(env, "Engine.Log")
        .StaticMethod("Info", &ScriptLog<engine::LogLevel::Info>)
        .StaticMethod("Warning", &ScriptLog<engine::LogLevel::Warning>)
        .StaticMethod("Error", &ScriptLog<engine::LogLevel::Error>);
}

}  // namespace script
