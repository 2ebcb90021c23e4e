#pragma once
// script::Function: a Lua function held from C++ (a delegate).
//
//   script::Function f = ...;            // from a field the scripts set, or Table::Get
//   if (f) f.Call(dt, udt);            // void result
//   int n = f.Call<int>("x");          // one result, converted
//
// Two delegates made from the same Lua function compare equal. A null delegate is empty (a slot
// the scripts set to nil). Call takes the environment's recursive lock, runs under a traceback
// handler and throws script::ScriptError (message + traceback) when the script raises; it does not
// allocate for numbers, booleans and objects. Copies share one registry reference, released by
// Env::ReleaseDropped after the last copy is dropped (on any thread).
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>

#include "script/state/reference.h"
#include "script/convert/stack.h"

namespace script {

class Function : public Reference {
public:
    Function() = default;
    Function(std::nullptr_t) {}

    // The function at `index` of L (must be a function).
    static Function FromStack(lua_State* L, int index) {
        return Function(detail::BoxValue(L, index));
    }

    template <class R = void, class... A>
    R Call(const A&... args) const;

    // Call for hot-patch replacements (hotpatch.h): objects C++ owns that are passed as raw
    // pointers are lent for the call only (see PushPatchArgument in stack.h), and a result of
    // the wrong type names describe() ("the replacement of Door.Code").
    template <class R, class Describe, class... A>
    R CallLending(const Describe& describe, const A&... args) const;

    friend bool operator==(const Function& a, const Function& b) noexcept { return SameValue(a, b); }
    friend bool operator==(const Function& a, std::nullptr_t) noexcept { return a.IsNull(); }

    std::size_t Hash() const noexcept { return std::hash<const void*>()(box_.get()); }

private:
    friend class CallBatch;  // call_batch.h: many calls under one lock and handler
    explicit Function(std::shared_ptr<detail::RefBox> box) noexcept : Reference(std::move(box)) {}
};

template <>
struct Traits<Function> {
    static void Push(lua_State* L, const Function& f) { f.Push(L); }
    static Function Get(lua_State* L, int index) {
        const int t = lua_type(L, index);
        if (t == LUA_TNIL || t == LUA_TNONE) return Function();
        if (t != LUA_TFUNCTION) detail::ThrowExpected(L, index, "function");
        return Function::FromStack(L, index);
    }
    static bool Is(lua_State* L, int index) {
        const int t = lua_type(L, index);
        return t == LUA_TFUNCTION || t == LUA_TNIL;
    }
};

namespace detail {
template <class R>
struct ResultCount : std::integral_constant<int, 1> {};
template <>
struct ResultCount<void> : std::integral_constant<int, 0> {};

// A call's result converted; a wrong one says whose result it is, not a stack position.
template <class R, class Describe>
R GetResult(lua_State* L, int index, const Describe& describe) {
    try {
        return Traits<std::decay_t<R>>::Get(L, index);
    } catch (const ConversionError& e) {
        throw ConversionError("result of " + std::string(describe()) + ": " + e.detail(),
                              e.detail());
    }
}

// Calls the value under the arguments already pushed: [handler, fn, args...] with handler at h.
template <class R>
R FinishCall(lua_State* L, int h, int nargs) {
    const int status = lua_pcall(L, nargs, ResultCount<R>::value, h);
    if (status != LUA_OK) ThrowScriptError(L, status);
    if constexpr (!std::is_void_v<R>) return GetResult<R>(L, h + 1, [] { return "a script call"; });
}

// The boxes lent to one replacement call; their pointers are cleared when the call is over.
// Destroyed while the boxes are still on the stack (declared after the StackGuard).
template <std::size_t N>
struct LentBoxes {
    std::size_t n = 0;
    Box* boxes[N > 0 ? N : 1] = {};
    void Add(Box* b) noexcept {
        if (b) boxes[n++] = b;
    }
    ~LentBoxes() {
        for (std::size_t i = 0; i < n; ++i) boxes[i]->ptr = nullptr;
    }
};
}  // namespace detail

namespace detail {
// Pops what a call left on the stack, also when a conversion throws. Counting the slots instead
// of saving the top keeps the per-frame call path to the few API calls it needs.
struct PopGuard {
    lua_State* L;
    int n = 0;
    ~PopGuard() {
        if (n) lua_pop(L, n);
    }
};
}  // namespace detail

template <class R, class... A>
R Function::Call(const A&... args) const {
    if (!box_) throw BindingError("call of an empty delegate");
    std::lock_guard<std::recursive_mutex> lock(box_->core->lock);
    lua_State* L = detail::LiveState(*box_->core);
    constexpr int nargs = static_cast<int>(sizeof...(A));
    detail::EnsureStack(L, nargs + 4);
    detail::PopGuard guard{L};
    lua_pushcfunction(L, &detail::TracebackHandler);
    lua_rawgeti(L, LUA_REGISTRYINDEX, box_->ref);
    guard.n = 2;
    ((script::Push(L, args), ++guard.n), ...);
    constexpr int nres = detail::ResultCount<R>::value;
    const int status = lua_pcall(L, nargs, nres, -(nargs + 2));
    guard.n = 1 + (status == LUA_OK ? nres : 1);  // the handler, and results or the message
    if (status != LUA_OK) detail::ThrowScriptError(L, status);
    if constexpr (!std::is_void_v<R>)
        return detail::GetResult<R>(L, -1, [] { return "a script function"; });
}

template <class R, class Describe, class... A>
R Function::CallLending(const Describe& describe, const A&... args) const {
    if (!box_) throw BindingError("call of an empty delegate");
    std::lock_guard<std::recursive_mutex> lock(box_->core->lock);
    lua_State* L = detail::LiveState(*box_->core);
    constexpr int nargs = static_cast<int>(sizeof...(A));
    detail::EnsureStack(L, 2 * nargs + 4);
    detail::StackGuard guard(L);
    lua_pushcfunction(L, &detail::TracebackHandler);
    const int h = lua_gettop(L);
    // [handler, arguments..., fn, copies of the arguments...]: the first set keeps the lent
    // boxes on the stack until they are cleared.
    detail::LentBoxes<sizeof...(A)> lent;
    (lent.Add(detail::PushPatchArgument(L, args)), ...);
    lua_rawgeti(L, LUA_REGISTRYINDEX, box_->ref);
    for (int i = 1; i <= nargs; ++i) lua_pushvalue(L, h + i);
    constexpr int nres = detail::ResultCount<R>::value;
    const int status = lua_pcall(L, nargs, nres, h);
    if (status != LUA_OK) detail::ThrowScriptError(L, status);
    if constexpr (!std::is_void_v<R>) return detail::GetResult<R>(L, -1, describe);
}

template <class T>
Pin Pin::Of(const Reference& where, const std::shared_ptr<T>& object) {
    if (!where.box_ || !object) return Pin();
    std::lock_guard<std::recursive_mutex> lock(where.box_->core->lock);
    lua_State* L = detail::LiveState(*where.box_->core);
    detail::StackGuard guard(L);
    detail::EnsureStack(L, 4);
    Traits<std::shared_ptr<T>>::Push(L, object);
    return Pin(detail::BoxValue(L, -1));
}

}  // namespace script

template <>
struct std::hash<script::Function> {
    std::size_t operator()(const script::Function& f) const noexcept { return f.Hash(); }
};
