/*
 * Turns the Lua value at a stack index into a C++ string and leaves the stack height unchanged:
 * plain types are read in place, the rest run luaL_tolstring in a protected call whose failure is
 * rethrown as a C++ exception.
 */
#include "script/convert/value_text.h"

#include <cstddef>

#include "engine/base/format.h"
#include "script/state/error.h"
#include "script/state/lua_api.h"

namespace script {
namespace {

int ToStringOnStack(lua_State* L) {
    luaL_tolstring(L, 1, nullptr);
    return 1;
}

}  // namespace

std::string ValueText(lua_State* L, int index, NilText nil) {
    switch (lua_type(L, index)) {
        case LUA_TNIL: return nil == NilText::Word ? "nil" : std::string();
        case LUA_TBOOLEAN: return lua_toboolean(L, index) ? "True" : "False";
        case LUA_TNUMBER:
            if (lua_isinteger(L, index)) return engine::ToText(static_cast<long long>(lua_tointeger(L, index)));
            return engine::ToText(static_cast<double>(lua_tonumber(L, index)));
        case LUA_TSTRING: {
            std::size_t n = 0;
            const char* p = lua_tolstring(L, index, &n);
            return std::string(p, n);
        }
        default: {
            // The pushes below would shift a relative index: -1 would name the new function, not
            // the value.
            index = lua_absindex(L, index);
            lua_pushcfunction(L, &ToStringOnStack);
            lua_pushvalue(L, index);
            const bool ok = lua_pcall(L, 1, 1, 0) == LUA_OK;
            std::size_t n = 0;
            const char* p = lua_tolstring(L, -1, &n);
            // Copied before the pop, while the stack still keeps the Lua string alive. An error
            // object that is no string or number gives null, hence empty text.
            std::string text = p ? std::string(p, n) : std::string();
            lua_pop(L, 1);
            if (!ok) throw ConversionError("a value whose text form fails: " + text);
            return text;
        }
    }
}

}  // namespace script
