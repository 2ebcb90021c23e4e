// A script calling a registered static method with three numbers, beside the same work done by
// a hand-written lua_CFunction. Both are hoisted into locals, so the figures are the call cost.
#include <benchmark/benchmark.h>

#include "script/class/class_builder.h"
#include "script/state/env.h"
#include "script/state/function.h"
#include "script/state/table.h"

namespace {

// Measures what the class binding adds to a call from Lua by running the same multiply-add loop
// through the binding and through a raw C function. Both loops live in one shared script
// environment, built on first use and so before either benchmark's timed loop begins. Each
// iteration enters Lua once and makes a thousand native calls there, which spreads the cost of
// that entry thinly.
struct Mixer {
    static double Mix(double a, double b, double c) { return a * b + c; }
};

int HandMix(lua_State* L) {
    const double a = luaL_checknumber(L, 1);
    const double b = luaL_checknumber(L, 2);
    const double c = luaL_checknumber(L, 3);
    lua_pushnumber(L, a * b + c);
    return 1;
}

constexpr int kCallsPerRun = 1000;

struct Fixture {
    Fixture() {
        script::Class<Mixer>(env, "Mixer").StaticMethod("Mix", &Mixer::Mix);
        lua_register(env.L(), "HandMix", &HandMix);
        env.RunChunk(R"(
            function run_bound(n)
                local mix, s = Native.Mixer.Mix, 0
                for i = 1, n do s = mix(i, 0.5, s) end
                return s
            end
            function run_hand(n)
                local mix, s = HandMix, 0
                for i = 1, n do s = mix(i, 0.5, s) end
                return s
            end)");
        bound = env.Global().Get<script::Function>("run_bound");
        hand = env.Global().Get<script::Function>("run_hand");
    }
    // Declared first so that it is destroyed last: both function handles below go away while the
    // environment still exists.
    script::Env env;
    script::Function bound;
    script::Function hand;
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void Run(benchmark::State& state, const script::Function& fn) {
    for (auto _ : state) benchmark::DoNotOptimize(fn.Call<double>(kCallsPerRun));
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
    // Rate combined with invert yields elapsed time divided by calls, in seconds: 2,000 iterations
    // make 2,000,000 calls, and if they take 0.1 s the counter is 5e-8, printed as 50n.
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kCallsPerRun),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BoundStaticMethod3(benchmark::State& state) { Run(state, Shared().bound); }
void BM_HandWrittenCFunction3(benchmark::State& state) { Run(state, Shared().hand); }

}  // namespace

BENCHMARK(BM_HandWrittenCFunction3);
BENCHMARK(BM_BoundStaticMethod3);
