#include "script/state/callback.h"

#include <exception>
#include <mutex>
#include <new>
#include <utility>

#include "script/state/lua_api.h"

namespace script {

namespace {

using Callable = std::function<void()>;

constexpr const char* kMeta = "vorne.callback";

int Collect(lua_State* L) {
    static_cast<Callable*>(lua_touserdata(L, 1))->~Callable();
    return 0;
}

int Run(lua_State* L) {
    auto* fn = static_cast<Callable*>(lua_touserdata(L, lua_upvalueindex(1)));
    bool failed = false;
    {
        // The message is copied out before the error is raised: lua_error does not return, so
        // nothing with a destructor may be alive on this frame when it runs.
        std::string message;
        try {
            (*fn)();
        } catch (const std::exception& e) {
            failed = true;
            message = e.what();
        } catch (...) {
            failed = true;
            message = "a native callback failed";
        }
        if (failed) lua_pushlstring(L, message.data(), message.size());
    }
    if (failed) return lua_error(L);
    return 0;
}

}  // namespace

Function MakeFunction(Env& env, std::function<void()> fn) {
    std::lock_guard<std::recursive_mutex> lock(env.Lock());
    lua_State* L = env.L();
    void* box = lua_newuserdatauv(L, sizeof(Callable), 0);
    new (box) Callable(std::move(fn));
    if (luaL_newmetatable(L, kMeta)) {
        lua_pushcfunction(L, &Collect);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, &Run, 1);
    Function f = Function::FromStack(L, -1);
    lua_pop(L, 1);
    return f;
}

}  // namespace script
