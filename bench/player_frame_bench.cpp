// One Player frame over 1,000 behaviours with empty hooks, beside the plain loop of the same
// virtual calls (FixedUpdate, Update, LateUpdate) over the same objects. Target: at most 3x.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/object/game_object.h"
#include "engine/runtime/player.h"

namespace {

constexpr int kBehaviours = 1000;

class Empty : public engine::Behaviour {
public:
    void FixedUpdate() override { benchmark::ClobberMemory(); }
    void Update() override { benchmark::ClobberMemory(); }
    void LateUpdate() override { benchmark::ClobberMemory(); }
};

std::vector<engine::Behaviour*> Populate() {
    std::vector<engine::Behaviour*> all;
    for (int i = 0; i < kBehaviours; ++i) all.push_back(engine::GameObject::Create("b")->AddComponent<Empty>());
    return all;
}

void BM_PlayerFrame(benchmark::State& state) {
    engine::Player player;
    Populate();
    player.Step(0.02f);  // Start runs once, outside the measurement
    for (auto _ : state) player.Step(0.02f);  // one fixed step per frame
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_PlayerFrame);

void BM_PlainVirtualLoop(benchmark::State& state) {
    engine::Player player;
    std::vector<engine::Behaviour*> all = Populate();
    for (auto _ : state) {
        for (auto* b : all) b->FixedUpdate();
        for (auto* b : all) b->Update();
        for (auto* b : all) b->LateUpdate();
    }
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_PlainVirtualLoop);

}  // namespace
