// EventManager::Send to 100 subscribers beside a plain loop over 100 std::function calls, with
// the heap allocations counted per send (none after the first send of an id).
#include <benchmark/benchmark.h>

#include "bench/support/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "core/bus/event_manager.h"


namespace {

constexpr int kId = 4000;
int g_sink = 0;

void BM_EventManagerSend100(benchmark::State& state) {
    for (int i = 0; i < 100; ++i) {
        vorne::EventManager::Regist(kId, vorne::EventCallback(&g_sink, static_cast<std::uintptr_t>(i + 1),
                                                              [](const vorne::EventArg&) { ++g_sink; }));
    }
    vorne::EventManager::Send(kId);  // the first send creates the scratch list
    const long long before = vorne_bench::Allocations();
    for (auto _ : state) {
        vorne::EventManager::Send(kId);
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_send"] =
        static_cast<double>(vorne_bench::Allocations() - before) / static_cast<double>(state.iterations());
    vorne::EventManager::Dispose();
}
BENCHMARK(BM_EventManagerSend100);

// Baseline: the same 100 calls through a plain vector of std::function.
void BM_Baseline_StdFunctionLoop100(benchmark::State& state) {
    std::vector<std::function<void(const vorne::EventArg&)>> fns;
    for (int i = 0; i < 100; ++i) fns.emplace_back([](const vorne::EventArg&) { ++g_sink; });
    const vorne::EventArg arg;
    for (auto _ : state) {
        for (auto& f : fns) f(arg);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Baseline_StdFunctionLoop100);

}  // namespace
