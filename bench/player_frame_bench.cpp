// One Player frame over 1,000 components with empty hooks, beside the plain loop of the same
// virtual calls (FixedUpdate, Update, LateUpdate) over the same objects. Target: at most 3x.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/object/scene_object.h"
#include "engine/runtime/player.h"

namespace {

constexpr int kComponents = 1000;

class Empty : public engine::LiveComponent {
public:
    void FixedUpdate() override { benchmark::ClobberMemory(); }
    void Update() override { benchmark::ClobberMemory(); }
    void LateUpdate() override { benchmark::ClobberMemory(); }
};

std::vector<engine::LiveComponent*> Populate() {
    std::vector<engine::LiveComponent*> all;
    for (int i = 0; i < kComponents; ++i) all.push_back(engine::SceneObject::Create("b")->AddComponent<Empty>());
    return all;
}

void BM_PlayerFrame(benchmark::State& state) {
    engine::Player player;
    Populate();
    player.Step(0.02f);  // Start runs once, outside the measurement
    for (auto _ : state) player.Step(0.02f);  // one fixed step per frame
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_PlayerFrame);

void BM_PlainVirtualLoop(benchmark::State& state) {
    engine::Player player;
    std::vector<engine::LiveComponent*> all = Populate();
    for (auto _ : state) {
        for (auto* b : all) b->FixedUpdate();
        for (auto* b : all) b->Update();
        for (auto* b : all) b->LateUpdate();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_PlainVirtualLoop);

}  // namespace
