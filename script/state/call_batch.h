#pragma once
// script::CallBatch: many delegate calls into one environment, with the fixed work of a call
// (the environment's lock, stack room, the traceback handler) done once for all of them.
//
//   script::CallBatch batch(listeners.front());        // any delegate of the environment
//   for (const auto& f : listeners) batch.Call(f);      // each as f.Call(), errors throw
//
// Each call behaves like Function::Call with a void result: it runs under the traceback handler
// and a script error throws script::ScriptError; the batch stays usable after one. A delegate of
// another environment is simply called on its own. The batch holds the lock until it goes, so
// keep it on the stack of the calling thread and short-lived (one broadcast, one sweep).
#include <mutex>

#include "script/state/function.h"

namespace script {

class CallBatch {
public:
    // Slots reserved up front: the function and up to kRoom - 1 arguments need no stack check.
    static constexpr int kRoom = 8;

    // Prepares calls into the environment of `any`; a null delegate prepares nothing (every
    // call then goes through Function::Call). Throws BindingError when the environment is closed.
    explicit CallBatch(const Function& any) {
        if (!any.box_) return;
        core_ = any.box_->core.get();
        lock_ = std::unique_lock<std::recursive_mutex>(core_->lock);
        L_ = detail::LiveState(*core_);
        detail::EnsureStack(L_, kRoom + 1);
        base_ = lua_gettop(L_);
        lua_pushcfunction(L_, &detail::TracebackHandler);
        handler_ = base_ + 1;
    }
    ~CallBatch() {
        if (L_) lua_settop(L_, base_);
    }
    CallBatch(const CallBatch&) = delete;
    CallBatch& operator=(const CallBatch&) = delete;

    template <class... A>
    void Call(const Function& f, const A&... args) {
        if (!f.box_) throw BindingError("call of an empty delegate");
        if (f.box_->core.get() != core_) {
            f.Call(args...);
            return;
        }
        constexpr int nargs = static_cast<int>(sizeof...(A));
        // Whatever an earlier call left (a conversion that threw half-way) goes first.
        lua_settop(L_, handler_);
        if constexpr (nargs + 1 > kRoom) detail::EnsureStack(L_, nargs + 1);
        lua_rawgeti(L_, LUA_REGISTRYINDEX, f.box_->ref);
        (script::Push(L_, args), ...);
        const int status = lua_pcall(L_, nargs, 0, handler_);
        if (status != LUA_OK) {
            // The message is read before the stack is trimmed; the next call trims it.
            detail::ThrowScriptError(L_, status);
        }
    }

private:
    detail::Core* core_ = nullptr;
    std::unique_lock<std::recursive_mutex> lock_;
    lua_State* L_ = nullptr;
    int base_ = 0;     // the top before the handler
    int handler_ = 0;  // where the handler is
};

}  // namespace script
