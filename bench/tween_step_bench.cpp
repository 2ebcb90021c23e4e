// One frame's step of 1,000 running tweens (moves of 1,000 transforms and float tweens into a
// setter) beside a baseline: a hand-written loop that eases and applies the same values to the
// same transforms. The "allocs" counter reports heap allocations per step: it must be 0.
#include <benchmark/benchmark.h>

#include "bench/support/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/runtime/player.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"


namespace {

constexpr int kCount = 1000;
float g_sink = 0;

std::vector<engine::Transform*> MakeTransforms() {
    std::vector<engine::Transform*> out;
    for (int i = 0; i < kCount; ++i) out.push_back(engine::SceneObject::Create("T")->transform());
    return out;
}

void BM_TweenStep1000(benchmark::State& state) {
    engine::Player player;
    auto ts = MakeTransforms();
    for (int i = 0; i < kCount; ++i) {
        if (i % 2) {
            engine::tween::MoveTo(ts[static_cast<std::size_t>(i)], {1, 2, 3}, 1e9f);
        } else {
            engine::tween::FloatFromTo(0, 1, 1e9f, [](float v) { g_sink += v; });
        }
    }
    engine::tween::detail::StepTweens(0.016f, 0.016f);  // first step reads the start values
    long long allocs = 0, steps = 0;
    for (auto _ : state) {
        const long long before = vorne_bench::Allocations();
        engine::tween::detail::StepTweens(0.016f, 0.016f);
        allocs += vorne_bench::Allocations() - before;
        ++steps;
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = steps ? static_cast<double>(allocs) / static_cast<double>(steps) : 0.0;
    engine::tween::KillEveryTween();
}
BENCHMARK(BM_TweenStep1000);

// Baseline: the same work without the tween machinery.
void BM_Baseline_HandLoop1000(benchmark::State& state) {
    engine::Player player;
    auto ts = MakeTransforms();
    std::vector<engine::Vector3> starts(kCount);
    std::vector<float> elapsed(kCount, 0.0f);
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            const auto k = static_cast<std::size_t>(i);
            elapsed[k] += 0.016f;
            const float p = engine::tween::EaseAt(engine::tween::kDefaultEase, elapsed[k] / 1e9f);
            if (i % 2) {
                ts[k]->set_position(engine::Vector3::LerpFree(starts[k], {1, 2, 3}, p));
            } else {
                g_sink += p;
            }
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Baseline_HandLoop1000);

}  // namespace
