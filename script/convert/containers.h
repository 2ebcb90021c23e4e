#pragma once
// Arrays and text maps as the scripts see them: Lua sequences and string-keyed tables, copied
// both ways. A member that takes or returns one of these crosses a fresh Lua table, so the
// script may keep or change it freely.
//
//   .StaticMethod("GetAllDirsInFolder", [](const std::string& p) { return script::List<std::string>{Dirs(p)}; })
//   .StaticMethod("HttpGetInfo", [](const std::string& s) { return script::TextMap{Parse(s)}; })
//
// Reading: nil is an empty container, anything but a table is a conversion error, list
// elements convert with their own Traits (the first bad one fails the call), and only string
// keys with string values enter a TextMap.
#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "script/class/signature.h"
#include "script/convert/stack.h"
#include "script/state/lua_api.h"

namespace script {

template <class T>
struct List {
    std::vector<T> items;
};
struct TextMap {
    std::map<std::string, std::string> items;
};

template <class T>
struct IsValueType<List<T>> : std::true_type {};
template <>
struct IsValueType<TextMap> : std::true_type {};

namespace detail {
// Tables are sized from the container but never beyond what a Lua table preallocates sanely.
inline int TableSizeHint(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, 1 << 24)); }

// Pops the value on top when it goes out of scope (also when a conversion throws).
struct PopOnExit {
    lua_State* L;
    ~PopOnExit() { lua_pop(L, 1); }
};
}  // namespace detail

template <class T>
struct Traits<List<T>> {
    static void Push(lua_State* L, const List<T>& list) {
        lua_createtable(L, detail::TableSizeHint(list.items.size()), 0);
        lua_Integer i = 0;
        for (const auto& item : list.items) {
            Traits<T>::Push(L, item);
            lua_rawseti(L, -2, ++i);
        }
    }
    static List<T> Get(lua_State* L, int index) {
        List<T> out;
        if (lua_isnoneornil(L, index)) return out;
        if (!lua_istable(L, index)) detail::ThrowExpected(L, index, "table");
        index = lua_absindex(L, index);
        const auto n = static_cast<lua_Integer>(lua_rawlen(L, index));
        out.items.reserve(static_cast<std::size_t>(n));
        for (lua_Integer i = 1; i <= n; ++i) {
            lua_rawgeti(L, index, i);
            detail::PopOnExit pop{L};
            out.items.push_back(Traits<T>::Get(L, lua_gettop(L)));
        }
        return out;
    }
    static bool Is(lua_State* L, int index) { return lua_istable(L, index) || lua_isnoneornil(L, index); }
};

template <>
struct Traits<TextMap> {
    static void Push(lua_State* L, const TextMap& map) {
        lua_createtable(L, 0, detail::TableSizeHint(map.items.size()));
        for (const auto& [k, v] : map.items) {
            lua_pushlstring(L, k.data(), k.size());
            lua_pushlstring(L, v.data(), v.size());
            lua_rawset(L, -3);
        }
    }
    static TextMap Get(lua_State* L, int index) {
        TextMap out;
        if (lua_isnoneornil(L, index)) return out;
        if (!lua_istable(L, index)) detail::ThrowExpected(L, index, "table");
        index = lua_absindex(L, index);
        lua_pushnil(L);
        while (lua_next(L, index) != 0) {
            detail::PopOnExit pop{L};
            // Only string keys and values count; lua_tolstring would change numeric keys in
            // place and break the traversal.
            if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TSTRING) {
                std::size_t kn = 0, vn = 0;
                const char* k = lua_tolstring(L, -2, &kn);
                const char* v = lua_tolstring(L, -1, &vn);
                out.items.emplace(std::string(k, kn), std::string(v, vn));
            }
        }
        return out;
    }
    static bool Is(lua_State* L, int index) { return lua_istable(L, index) || lua_isnoneornil(L, index); }
};

template <class T>
struct TypeRefOf<List<T>> {
    static constexpr TypeRef value{TypeRef::Shape::List, nullptr, nullptr, nullptr,
                                   &TypeRefOf<std::remove_cvref_t<T>>::value};
};
template <>
struct TypeRefOf<TextMap> {
    static constexpr TypeRef value{TypeRef::Shape::Lua, "map"};
};

}  // namespace script
