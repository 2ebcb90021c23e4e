// 1,000 component tweens stepped for one frame beside the plain loop of the same work on plain
// numbers in the same run: evaluating each tween's curve at its progress and mixing its source
// and target. Heap allocations per frame are counted (the goal is none).
#include <benchmark/benchmark.h>

#include "bench/support/allocation_count.h"

#include <vector>

#include "engine/math/curve.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/runtime/player.h"
#include "ui/tween/component_tweens.h"

namespace {

constexpr int kTweens = 1000;
constexpr float kFrame = 1.0f / 60.0f;

struct Tweens {
    engine::Player player;
    std::vector<vorne::TweenPosition*> tweens;
    Tweens() {
        for (int i = 0; i < kTweens; ++i) {
            auto* t = engine::SceneObject::Create("t")->AddComponent<vorne::TweenPosition>();
            t->ModelType = vorne::TweenModeType::PingPong;
            t->Duration = 1.0f + static_cast<float>(i % 7) * 0.25f;
            t->Target = {100, 50, static_cast<float>(i)};
            t->Curve = engine::Curve::Smooth(0, 0, 1, 1);
            t->Play();
            tweens.push_back(t);
        }
        player.Step(kFrame);
    }
};

Tweens& Scene() {
    static Tweens s;
    return s;
}

void BM_ComponentTweensStep(benchmark::State& state) {
    Tweens& s = Scene();
    for (auto* t : s.tweens) t->Step(kFrame);  // warm
    long long before = vorne_bench::Allocations();
    long long frames = 0;
    for (auto _ : state) {
        for (auto* t : s.tweens) t->Step(kFrame);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(vorne_bench::Allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_ComponentTweensStep);

// The same curve evaluations and mixes on plain arrays, written to a plain array of positions.
void BM_PlainCurveLoop(benchmark::State& state) {
    Tweens& s = Scene();
    std::vector<engine::Curve> curves;
    std::vector<engine::Vector3> source, target, out(kTweens);
    std::vector<float> elapsed(kTweens, 0.0f), length;
    for (auto* t : s.tweens) {
        curves.push_back(t->Curve);
        source.push_back(t->Source);
        target.push_back(t->Target);
        length.push_back(t->Duration);
    }
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i) {
            float e = elapsed[static_cast<std::size_t>(i)] + kFrame;
            const float d = length[static_cast<std::size_t>(i)];
            if (e > d) e -= d;
            elapsed[static_cast<std::size_t>(i)] = e;
            const float c = curves[static_cast<std::size_t>(i)].Evaluate(e / d);
            const engine::Vector3 a = source[static_cast<std::size_t>(i)], b = target[static_cast<std::size_t>(i)];
            out[static_cast<std::size_t>(i)] = {a.x * (1 - c) + b.x * c, a.y * (1 - c) + b.y * c, a.z * (1 - c) + b.z * c};
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PlainCurveLoop);

}  // namespace
