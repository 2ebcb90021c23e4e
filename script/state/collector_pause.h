#pragma once
// script::CollectorPause: the Lua collector stopped for a scope and started again after it.
//
//   { script::CollectorPause pause(env); env.RunChunk("require('DriverMain')"); }
//
// Compiling a large set of modules allocates mostly what stays (functions, constants, module
// tables); collecting meanwhile only walks it again and again. The collector is started again
// at the end only when it was running at the start, also when the scope ends by an exception;
// an environment closed in the meantime is left alone.
#include <memory>
#include <mutex>

#include "script/state/env.h"

namespace script {

class CollectorPause {
public:
    explicit CollectorPause(Env& env) : core_(env.core()) {
        std::lock_guard<std::recursive_mutex> lock(core_->lock);
        if (core_->L && lua_gc(core_->L, LUA_GCISRUNNING)) {
            lua_gc(core_->L, LUA_GCSTOP);
            stopped_ = true;
        }
    }
    ~CollectorPause() {
        if (!stopped_) return;
        std::lock_guard<std::recursive_mutex> lock(core_->lock);
        if (core_->L) lua_gc(core_->L, LUA_GCRESTART);
    }
    CollectorPause(const CollectorPause&) = delete;
    CollectorPause& operator=(const CollectorPause&) = delete;

private:
    std::shared_ptr<detail::Core> core_;
    bool stopped_ = false;
};

}  // namespace script
