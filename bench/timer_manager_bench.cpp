// TimerManager::Update with 10,000 live timers beside a plain walk over 10,000 records (none
// due, and 100 of them due every frame), and registering plus unregistering 10,000 timers per
// frame with the live heap measured: it must not grow from frame to frame.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "core/bus/timer_manager.h"

namespace {
std::atomic<long long> g_liveBytes{0};
}

// Not inlined, so the compiler does not pair a call site's new with this free.
__attribute__((noinline)) void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    g_liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
    if (!p) return;
    g_liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

int g_fired = 0;

void BM_TimerManagerUpdate10k(benchmark::State& state) {
    vorne::TimerManager::Reset();
    for (int i = 0; i < 10000; ++i) {
        vorne::TimerManager::Regist(1e9f, [](int) { ++g_fired; }, false, 1);
    }
    for (auto _ : state) {
        vorne::TimerManager::Update(0.016f, 0.016f);
        benchmark::ClobberMemory();
    }
    vorne::TimerManager::Reset();
}
BENCHMARK(BM_TimerManagerUpdate10k);

// Baseline: the same countdown over a plain vector of the same records.
void BM_Baseline_PlainWalk10k(benchmark::State& state) {
    struct Record {
        int circleTimes = 1;
        float originTime = 1e9f;
        float time = 1e9f;
        bool ignoreTimeScale = false;
        std::shared_ptr<std::function<void(int)>> callback;
    };
    std::vector<std::unique_ptr<Record>> records;
    for (int i = 0; i < 10000; ++i) {
        auto r = std::make_unique<Record>();
        r->callback = std::make_shared<std::function<void(int)>>([](int) { ++g_fired; });
        records.push_back(std::move(r));
    }
    for (auto _ : state) {
        for (auto& r : records) {
            r->time -= r->ignoreTimeScale ? 0.016f : 0.016f;
            if (r->time > 0) continue;
            (*r->callback)(0);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Baseline_PlainWalk10k);

// 10,000 timers of which 100 (every hundredth) fire every frame.
void BM_TimerManagerUpdate10k100Due(benchmark::State& state) {
    vorne::TimerManager::Reset();
    for (int i = 0; i < 10000; ++i) {
        vorne::TimerManager::Regist(i % 100 == 0 ? 0.0f : 1e9f, [](int) { ++g_fired; }, false, 2147483647);
    }
    for (auto _ : state) {
        vorne::TimerManager::Update(0.016f, 0.016f);
        benchmark::ClobberMemory();
    }
    vorne::TimerManager::Reset();
}
BENCHMARK(BM_TimerManagerUpdate10k100Due);

// Baseline: the same countdown over a plain vector, every hundredth record due every frame.
void BM_Baseline_PlainWalk10k100Due(benchmark::State& state) {
    struct Record {
        int circleTimes = 2147483647;
        float originTime = 1e9f;
        float time = 1e9f;
        bool ignoreTimeScale = false;
        std::shared_ptr<std::function<void(int)>> callback;
    };
    std::vector<std::unique_ptr<Record>> records;
    for (int i = 0; i < 10000; ++i) {
        auto r = std::make_unique<Record>();
        if (i % 100 == 0) r->originTime = r->time = 0.0f;
        r->callback = std::make_shared<std::function<void(int)>>([](int) { ++g_fired; });
        records.push_back(std::move(r));
    }
    for (auto _ : state) {
        int id = 0;
        for (auto& r : records) {
            ++id;
            r->time -= r->ignoreTimeScale ? 0.016f : 0.016f;
            if (r->time > 0) continue;
            r->circleTimes -= 1;
            (*r->callback)(id);
            r->time = r->originTime;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Baseline_PlainWalk10k100Due);

void BM_TimerManagerRegistUnregist10kPerFrame(benchmark::State& state) {
    vorne::TimerManager::Reset();
    std::vector<int> ids(10000);
    auto frame = [&] {
        for (int& id : ids) id = vorne::TimerManager::Regist(1.0f, [](int) { ++g_fired; }, 1);
        for (int id : ids) vorne::TimerManager::UnRegist(id);
        vorne::TimerManager::Update(0.016f, 0.016f);
    };
    frame();
    frame();
    const long long settled = g_liveBytes.load();
    for (auto _ : state) frame();
    state.counters["heap_growth_bytes"] = static_cast<double>(g_liveBytes.load() - settled);
    state.counters["pool"] = static_cast<double>(vorne::TimerManager::PoolSize());
    vorne::TimerManager::Reset();
}
BENCHMARK(BM_TimerManagerRegistUnregist10kPerFrame);

}  // namespace
