#pragma once
// Shared plumbing of script::Function and script::Table: a counted handle on one registry reference.
#include <memory>

#include "script/state/env.h"

namespace script {
namespace detail {

// One per live Lua value held from C++; every handle to the same value shares it, so handle
// equality is pointer equality. Its destruction (on any thread) queues the registry slot for
// release by the next Env::ReleaseDropped.
struct RefBox {
    RefBox(std::shared_ptr<Core> c, int r, const void* k) : core(std::move(c)), ref(r), key(k) {}
    ~RefBox();
    RefBox(const RefBox&) = delete;
    RefBox& operator=(const RefBox&) = delete;

    std::shared_ptr<Core> core;
    int ref;
    const void* key;
};

// The box for the value at `index` (a function or a table), creating it on first use.
std::shared_ptr<RefBox> BoxValue(lua_State* L, int index);

// Restores the stack top when C++ leaves a call into Lua, also on exceptions.
class StackGuard {
public:
    explicit StackGuard(lua_State* L) noexcept : L_(L), top_(lua_gettop(L)) {}
    ~StackGuard() { lua_settop(L_, top_); }
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;
    int top() const noexcept { return top_; }

private:
    lua_State* L_;
    int top_;
};

// Message handler for calls from C++: keeps the traceback beside the message.
int TracebackHandler(lua_State* L);
// Throws the ScriptError for a failed lua_pcall whose message is on top of the stack.
[[noreturn]] void ThrowScriptError(lua_State* L, int status);
[[noreturn]] void ThrowClosed();
[[noreturn]] void ThrowStackOverflow();
// The state a held value lives in, with the lock taken by the caller; throws when closed.
inline lua_State* LiveState(const Core& core) {
    if (!core.L) ThrowClosed();
    return core.L;
}
inline void EnsureStack(lua_State* L, int extra) {
    if (!lua_checkstack(L, extra)) ThrowStackOverflow();
}

}  // namespace detail

// Base of Function and Table: null, or a strong reference to one Lua value.
class Reference {
public:
    Reference() = default;
    bool IsNull() const noexcept { return !box_; }
    explicit operator bool() const noexcept { return box_ != nullptr; }
    void Reset() noexcept { box_.reset(); }

    // The referenced value onto L's stack (nil when null). The caller holds the lock and L must
    // belong to the same environment.
    void Push(lua_State* L) const;

    // The environment's lock, or null for a null reference.
    std::recursive_mutex* Lock() const noexcept { return box_ ? &box_->core->lock : nullptr; }

protected:
    explicit Reference(std::shared_ptr<detail::RefBox> box) noexcept : box_(std::move(box)) {}
    std::shared_ptr<detail::RefBox> box_;

    friend bool SameValue(const Reference& a, const Reference& b) noexcept {
        return a.box_ == b.box_;
    }
    friend class Pin;
};

// Holds the scripts' handle of a C++ object the scripts own, so the collector leaves it (and
// the object) alone while the pin is held, also when no script references it any more. Reset
// lets go; the handle is released by the environment's next ReleaseDropped, so letting go never destroys
// the object within the call that does it.
class Pin : public Reference {
public:
    Pin() = default;
    // The handle of `object` (a registered type) in the environment of `where`; null when
    // either is null. Throws BindingError when that environment is closed.
    template <class T>
    static Pin Of(const Reference& where, const std::shared_ptr<T>& object);

private:
    explicit Pin(std::shared_ptr<detail::RefBox> box) noexcept : Reference(std::move(box)) {}
};

}  // namespace script
