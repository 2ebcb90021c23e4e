#pragma once
// Sequences and maps as the scripts see them: Lua sequences and keyed tables, copied both ways.
// A member that takes or returns one of these crosses a fresh Lua table, so the script may keep
// or change it freely (changing the table changes nothing in C++; assign it back to store it).
//
//   std::vector<T>                  a sequence {v1, v2, ...}; std::vector<std::uint8_t> stays a
//                                   byte string (stack.h)
//   std::map<K, V>, std::unordered_map<K, V>
//                                   a table {[k] = v}; keys and values convert with their Traits
//   script::List<T>, script::TextMap  named holders of the same (TextMap keeps only string keys
//                                   with string values)
//   script::Rest<T>                 as the last parameter: every argument from its position on,
//                                   each converted as T (a call may give none)
//
//   .StaticField("permanentMessages", &Messenger::permanentMessages)      // string[]
//   .StaticMethod("HttpGetInfo", [](const std::string& s) { return script::TextMap{Parse(s)}; })
//
// Reading: nil is an empty container, a missing argument or anything but a table is a
// conversion error, and elements convert with their own Traits (the first bad one fails the
// call, naming its index or key). Fields and static fields of these types read as a new table
// and are written whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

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
struct Rest {
    // Marks the parameter kind for invoke.h.
    static constexpr bool kTakesRest = true;
    std::vector<T> items;

    static Rest Collect(lua_State* L, int from);
    static bool Matches(lua_State* L, int from) {
        for (int i = from; i <= lua_gettop(L); ++i)
            if (!Traits<T>::Is(L, i)) return false;
        return true;
    }
};

template <class T>
struct IsValueType<List<T>> : std::true_type {};
template <>
struct IsValueType<TextMap> : std::true_type {};
template <class T>
struct IsValueType<Rest<T>> : std::true_type {};
template <class T, class A>
struct IsValueType<std::vector<T, A>> : std::true_type {};
template <class K, class V, class C, class A>
struct IsValueType<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsValueType<std::unordered_map<K, V, H, E, A>> : std::true_type {};

namespace detail {
// Tables are sized from the container but never beyond what a Lua table preallocates sanely.
inline int TableSizeHint(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, 1 << 24)); }

// Pops the value on top when it goes out of scope (also when a conversion throws).
struct PopOnExit {
    lua_State* L;
    ~PopOnExit() { lua_pop(L, 1); }
};

// A container argument: a table, or nil for an empty one; a missing argument is refused.
inline bool ReadTable(lua_State* L, int index) {
    const int t = lua_type(L, index);
    if (t == LUA_TNIL) return false;
    if (t != LUA_TTABLE) ThrowExpected(L, index, "table");
    return true;
}

// Converts the element on top of the stack; a bad one names its place in the table at `index`.
template <class T>
T GetElement(lua_State* L, int index, const std::string& where) {
    try {
        return Traits<T>::Get(L, lua_gettop(L));
    } catch (const ConversionError& e) {
        const std::string detail = where + ": " + e.detail();
        throw ConversionError("bad argument #" + std::to_string(index) + " (" + detail + ")", detail);
    }
}

template <class T>
void PushSequence(lua_State* L, const std::vector<T>& items) {
    lua_createtable(L, TableSizeHint(items.size()), 0);
    lua_Integer i = 0;
    for (const auto& item : items) {
        if constexpr (std::is_same_v<T, bool>) {
            Traits<bool>::Push(L, static_cast<bool>(item));  // vector<bool> hands out proxies
        } else {
            Traits<T>::Push(L, item);
        }
        lua_rawseti(L, -2, ++i);
    }
}

template <class T>
std::vector<T> GetSequence(lua_State* L, int index) {
    std::vector<T> out;
    if (!ReadTable(L, index)) return out;
    index = lua_absindex(L, index);
    const auto n = static_cast<lua_Integer>(lua_rawlen(L, index));
    out.reserve(static_cast<std::size_t>(n));
    for (lua_Integer i = 1; i <= n; ++i) {
        lua_rawgeti(L, index, i);
        PopOnExit pop{L};
        out.push_back(GetElement<T>(L, index, "element [" + std::to_string(i) + "]"));
    }
    return out;
}

template <class M>
void PushMap(lua_State* L, const M& map) {
    lua_createtable(L, 0, TableSizeHint(map.size()));
    for (const auto& [k, v] : map) {
        Traits<std::decay_t<decltype(k)>>::Push(L, k);
        Traits<std::decay_t<decltype(v)>>::Push(L, v);
        lua_rawset(L, -3);
    }
}

template <class M>
M GetMap(lua_State* L, int index) {
    using K = typename M::key_type;
    using V = typename M::mapped_type;
    M out;
    if (!ReadTable(L, index)) return out;
    index = lua_absindex(L, index);
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        PopOnExit popValue{L};
        // The key is converted from a copy: converting it in place (a number read as text)
        // would break the traversal.
        lua_pushvalue(L, -2);
        K key;
        {
            PopOnExit popKey{L};
            key = GetElement<K>(L, index, std::string("a key"));
        }
        out.insert_or_assign(std::move(key), GetElement<V>(L, index, std::string("a value")));
    }
    return out;
}
}  // namespace detail

template <class T, class A>
struct Traits<std::vector<T, A>, std::enable_if_t<!std::is_same_v<T, std::uint8_t>>> {
    static void Push(lua_State* L, const std::vector<T, A>& v) { detail::PushSequence(L, v); }
    static std::vector<T, A> Get(lua_State* L, int index) {
        auto items = detail::GetSequence<T>(L, index);
        return std::vector<T, A>(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    }
    static bool Is(lua_State* L, int index) { return lua_istable(L, index) || lua_isnil(L, index); }
};

template <class K, class V, class C, class A>
struct Traits<std::map<K, V, C, A>> {
    static void Push(lua_State* L, const std::map<K, V, C, A>& m) { detail::PushMap(L, m); }
    static std::map<K, V, C, A> Get(lua_State* L, int index) { return detail::GetMap<std::map<K, V, C, A>>(L, index); }
    static bool Is(lua_State* L, int index) { return lua_istable(L, index) || lua_isnil(L, index); }
};

template <class K, class V, class H, class E, class A>
struct Traits<std::unordered_map<K, V, H, E, A>> {
    using M = std::unordered_map<K, V, H, E, A>;
    static void Push(lua_State* L, const M& m) { detail::PushMap(L, m); }
    static M Get(lua_State* L, int index) { return detail::GetMap<M>(L, index); }
    static bool Is(lua_State* L, int index) { return lua_istable(L, index) || lua_isnil(L, index); }
};

// A byte view handed to the scripts (an argument of a replacement call): a Lua string. Read
// back, it views the Lua string, valid while that stays on the stack.
template <>
struct Traits<std::span<const std::uint8_t>> {
    static void Push(lua_State* L, std::span<const std::uint8_t> v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    }
    static std::span<const std::uint8_t> Get(lua_State* L, int index) {
        const std::string_view s = detail::GetBytes(L, index);
        return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
    }
    static bool Is(lua_State* L, int index) { return detail::IsBytes(L, index); }
};
template <>
struct IsValueType<std::span<const std::uint8_t>> : std::true_type {};

template <class T>
struct Traits<List<T>> {
    static void Push(lua_State* L, const List<T>& list) { detail::PushSequence(L, list.items); }
    static List<T> Get(lua_State* L, int index) { return List<T>{detail::GetSequence<T>(L, index)}; }
    static bool Is(lua_State* L, int index) { return lua_istable(L, index) || lua_isnoneornil(L, index); }
};

template <>
struct Traits<TextMap> {
    static void Push(lua_State* L, const TextMap& map) { detail::PushMap(L, map.items); }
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
Rest<T> Rest<T>::Collect(lua_State* L, int from) {
    Rest out;
    const int top = lua_gettop(L);
    if (from <= top) out.items.reserve(static_cast<std::size_t>(top - from + 1));
    for (int i = from; i <= top; ++i) out.items.push_back(Traits<T>::Get(L, i));
    return out;
}

}  // namespace script
