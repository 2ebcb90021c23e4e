/*
 * Copies a Lua table into a text map by walking it with lua_next, and leaves the Lua stack at its
 * former height.
 */
#include "content/web/script_tables.h"

namespace vorne {

std::map<std::string, std::string> TextFields(lua_State* L, const script::Table& t) {
    std::map<std::string, std::string> out;
    if (t.IsNull()) return out;
    t.Push(L);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // Tests lua_type because lua_isstring also accepts numbers: {a = 5, [1] = "x"} gives just
        // a = "5".
        if (lua_type(L, -2) == LUA_TSTRING && (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER)) {
            std::size_t kn = 0, vn = 0;
            const char* k = lua_tolstring(L, -2, &kn);
            lua_pushvalue(L, -1);  // converts a copy, so lua_next still sees the original key
            const char* v = lua_tolstring(L, -1, &vn);
            out.emplace(std::string(k, kn), std::string(v, vn));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return out;
}

}  // namespace vorne
