// The followers' and warnings' share of a late step: 500 head-up followers and 200 filling
// circle warnings moved by one bus dispatch of `lateUpdate`, beside a plain loop that does the
// same transform work (follower to target plus offset, fill scale toward the outline) over the
// same transforms in the same run. Heap allocations per frame are counted (the goal is none).
#include <benchmark/benchmark.h>

#include "bench/support/allocation_count.h"

#include <string>
#include <vector>

#include "core/bus/event_manager.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/runtime/player.h"
#include "presentation/follow/follow_manager.h"
#include "presentation/warning/warning_manager.h"

namespace {

constexpr int kFollowers = 500;
constexpr int kWarnings = 200;
constexpr float kFrame = 1.0f / 30.0f;

using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

struct Scene {
    engine::Player player;
    std::vector<Transform*> followers, targets;
    std::vector<Transform*> warnings, outers, inners;
    std::vector<Vector3> offsets;

    Scene() {
        vorne::FollowManager::Init();
        vorne::FollowManager::Reserve(kFollowers);
        vorne::WarningManager::Init();
        vorne::WarningManager::Reserve(kWarnings);
        for (int i = 0; i < kFollowers; ++i) {
            Transform* target = SceneObject::Create("unit")->transform();
            target->set_position({static_cast<float>(i % 40), 0, static_cast<float>(i / 40)});
            Transform* plate = SceneObject::Create("plate")->transform();
            const Vector3 offset{0, 2.0f + static_cast<float>(i % 3) * 0.1f, 0};
            vorne::FollowManager::AddFollow(plate, target, offset.x, offset.y, offset.z, 0, 0, 0, 0);
            followers.push_back(plate);
            targets.push_back(target);
            offsets.push_back(offset);
        }
        for (int i = 0; i < kWarnings; ++i) {
            Transform* root = SceneObject::Create("warning")->transform();
            for (const char* name : {"Outer", "Inter"}) SceneObject::Create(name)->transform()->SetParent(root, false);
            // Long enough that every measured frame is still filling.
            vorne::WarningManager::PlayWarning(root, 1e9f, 0);
            vorne::WarningManager::SetCircleInfo(root, 1.0f + static_cast<float>(i % 5));
            warnings.push_back(root);
            outers.push_back(root->Find("Outer"));
            inners.push_back(root->Find("Inter"));
        }
        player.Step(kFrame);  // the frame time the late steps read
    }
};

Scene& TheScene() {
    static Scene s;
    return s;
}

void BM_FollowerAndWarningLateStep(benchmark::State& state) {
    TheScene();
    vorne::EventManager::Send(vorne::EventEnum::lateUpdate);  // warm
    const long long before = vorne_bench::Allocations();
    long long frames = 0;
    for (auto _ : state) {
        vorne::EventManager::Send(vorne::EventEnum::lateUpdate);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(vorne_bench::Allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_FollowerAndWarningLateStep);

// The same moves and scales written straight onto the transforms.
void BM_PlainTransformLoop(benchmark::State& state) {
    Scene& s = TheScene();
    std::vector<float> time(kWarnings, 0.0f);
    for (auto _ : state) {
        for (int i = 0; i < kFollowers; ++i) {
            const auto k = static_cast<std::size_t>(i);
            s.followers[k]->set_position(s.targets[k]->position() + s.offsets[k]);
        }
        for (int i = 0; i < kWarnings; ++i) {
            const auto k = static_cast<std::size_t>(i);
            time[k] += kFrame;
            const float p = time[k] / 1e9f;
            const Vector3 init{0, 0, 1};
            const Vector3 out = s.outers[k]->localScale();
            s.inners[k]->set_localScale(init + (out - init) * p);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainTransformLoop);

}  // namespace
