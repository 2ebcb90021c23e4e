// The per-frame handler path: C++ calling a script function with two floats through
// script::Function, beside a raw lua_pcall of the same function from the same registry slot.
#include <benchmark/benchmark.h>

#include "script/state/env.h"
#include "script/state/function.h"
#include "script/state/table.h"

namespace {

struct Fixture {
    Fixture() {
        env.RunChunk("total = 0; function onUpdate(dt, udt) total = total + dt + udt end");
        handler = env.Global().Get<script::Function>("onUpdate");
        lua_State* L = env.L();
        lua_getglobal(L, "onUpdate");
        ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    script::Env env;
    script::Function handler;
    int ref = LUA_NOREF;
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_RawPcall2Floats(benchmark::State& state) {
    Fixture& f = Shared();
    lua_State* L = f.env.L();
    const float dt = 0.033f;
    const float udt = 0.034f;
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, f.ref);
        lua_pushnumber(L, dt);
        lua_pushnumber(L, udt);
        if (lua_pcall(L, 2, 0, 0) != LUA_OK) {
            state.SkipWithError(lua_tostring(L, -1));
            lua_pop(L, 1);
            break;
        }
    }
}

void BM_DelegateCall2Floats(benchmark::State& state) {
    Fixture& f = Shared();
    const float dt = 0.033f;
    const float udt = 0.034f;
    for (auto _ : state) f.handler.Call(dt, udt);
}

}  // namespace

BENCHMARK(BM_RawPcall2Floats);
BENCHMARK(BM_DelegateCall2Floats);
