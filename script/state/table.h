#pragma once
// script::Table: a Lua table held from C++.
//
//   script::Table g = env.Global();
//   auto util = g.Get<script::Table>("LocalizeUtil");
//   std::string s = util.Call<std::string>("TranslateText", text, key);   // util.TranslateText(...)
//   item.CallMethod("SetData", index);                                     // item:SetData(index)
//   g.Set("answer", 42);
//
// Reads and writes go through metamethods and run protected: a script error from __index or
// __newindex, or from a called member, throws script::ScriptError. Every operation takes the
// environment's lock. Equal tables give equal handles.
#include <cstddef>
#include <mutex>
#include <string_view>

#include "script/state/function.h"
#include "script/state/reference.h"
#include "script/convert/stack.h"

namespace script {

class Table : public Reference {
public:
    Table() = default;
    Table(std::nullptr_t) {}

    static Table FromStack(lua_State* L, int index) { return Table(detail::BoxValue(L, index)); }

    template <class V, class K>
    V Get(const K& key) const;
    template <class K, class V>
    void Set(const K& key, const V& value) const;

    // t.name(args...)
    template <class R = void, class... A>
    R Call(std::string_view name, const A&... args) const;
    // t:name(args...): the table is the first argument.
    template <class R = void, class... A>
    R CallMethod(std::string_view name, const A&... args) const;

    // The border (#t) without metamethods.
    std::size_t Length() const;

    friend bool operator==(const Table& a, const Table& b) noexcept { return SameValue(a, b); }
    friend bool operator==(const Table& a, std::nullptr_t) noexcept { return a.IsNull(); }

private:
    explicit Table(std::shared_ptr<detail::RefBox> box) noexcept : Reference(std::move(box)) {}
    template <class R, class... A>
    R CallImpl(bool withSelf, std::string_view name, const A&... args) const;
};

template <>
struct Traits<Table> {
    static void Push(lua_State* L, const Table& t) { t.Push(L); }
    static Table Get(lua_State* L, int index) {
        const int ty = lua_type(L, index);
        if (ty == LUA_TNIL || ty == LUA_TNONE) return Table();
        if (ty != LUA_TTABLE) detail::ThrowExpected(L, index, "table");
        return Table::FromStack(L, index);
    }
    static bool Is(lua_State* L, int index) {
        const int t = lua_type(L, index);
        return t == LUA_TTABLE || t == LUA_TNIL;
    }
};

namespace detail {
int GetFieldThunk(lua_State* L);     // (t, k) -> t[k]
int SetFieldThunk(lua_State* L);     // (t, k, v): t[k] = v
int PrepareMemberCall(lua_State* L); // (t, name, withSelf) -> fn [, t]; errors when not callable
}  // namespace detail

template <class V, class K>
V Table::Get(const K& key) const {
    if (!box_) throw BindingError("read of a null table");
    std::lock_guard<std::recursive_mutex> lock(box_->core->lock);
    lua_State* L = detail::LiveState(*box_->core);
    detail::StackGuard guard(L);
    detail::EnsureStack(L, 5);
    lua_pushcfunction(L, &detail::TracebackHandler);
    const int h = guard.top() + 1;
    lua_pushcfunction(L, &detail::GetFieldThunk);
    lua_rawgeti(L, LUA_REGISTRYINDEX, box_->ref);
    script::Push(L, key);
    return detail::FinishCall<V>(L, h, 2);
}

template <class K, class V>
void Table::Set(const K& key, const V& value) const {
    if (!box_) throw BindingError("write to a null table");
    std::lock_guard<std::recursive_mutex> lock(box_->core->lock);
    lua_State* L = detail::LiveState(*box_->core);
    detail::StackGuard guard(L);
    detail::EnsureStack(L, 6);
    lua_pushcfunction(L, &detail::TracebackHandler);
    const int h = guard.top() + 1;
    lua_pushcfunction(L, &detail::SetFieldThunk);
    lua_rawgeti(L, LUA_REGISTRYINDEX, box_->ref);
    script::Push(L, key);
    script::Push(L, value);
    detail::FinishCall<void>(L, h, 3);
}

template <class R, class... A>
R Table::CallImpl(bool withSelf, std::string_view name, const A&... args) const {
    if (!box_) throw BindingError("call on a null table");
    std::lock_guard<std::recursive_mutex> lock(box_->core->lock);
    lua_State* L = detail::LiveState(*box_->core);
    detail::StackGuard guard(L);
    detail::EnsureStack(L, static_cast<int>(sizeof...(A)) + 8);
    lua_pushcfunction(L, &detail::TracebackHandler);
    const int h = guard.top() + 1;
    // Look the member up protected (it may run __index), leaving fn [, self] above h.
    lua_pushcfunction(L, &detail::PrepareMemberCall);
    lua_rawgeti(L, LUA_REGISTRYINDEX, box_->ref);
    lua_pushlstring(L, name.data(), name.size());
    lua_pushboolean(L, withSelf);
    const int status = lua_pcall(L, 3, withSelf ? 2 : 1, h);
    if (status != LUA_OK) detail::ThrowScriptError(L, status);
    (script::Push(L, args), ...);
    return detail::FinishCall<R>(L, h, static_cast<int>(sizeof...(A)) + (withSelf ? 1 : 0));
}

template <class R, class... A>
R Table::Call(std::string_view name, const A&... args) const {
    return CallImpl<R>(false, name, args...);
}
template <class R, class... A>
R Table::CallMethod(std::string_view name, const A&... args) const {
    return CallImpl<R>(true, name, args...);
}

}  // namespace script
