// One step of the rig brain with 8 virtual cameras (one live, one it is blending from, six on
// standby) whose third-person bodies avoid obstacles in a 10,000-collider scene, beside the
// same sphere casts alone (the three arm segments of both updated cameras), in the same run.
// The follow target walks a circle through the field of boxes, so arms are often cut short.
// The difference is the rig's own work: choosing, damping, placing, blending, writing the pose;
// the same step without avoidance shows that work alone.
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/math/ray.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/rig/bodies.h"
#include "engine/rig/rig_brain.h"
#include "engine/rig/virtual_camera.h"
#include "engine/runtime/player.h"

namespace {

using engine::Vector3;
namespace rig = engine::rig;

constexpr int kWallLayer = 8;
constexpr int kSide = 100;  // 100 x 100 boxes
constexpr float kSpacing = 4.0f;
constexpr float kRadius = 0.2f;
constexpr float kDistance = 6.0f;

struct Scene {
    std::unique_ptr<engine::Player> player = std::make_unique<engine::Player>();
    rig::RigBrain* brain = nullptr;
    engine::Transform* walker = nullptr;
    std::vector<rig::ThirdPersonFollow*> bodies;

    Scene() {
        engine::LayerNames::Set(kWallLayer, "Wall");
        for (int x = 0; x < kSide; ++x)
            for (int z = 0; z < kSide; ++z) {
                engine::SceneObject* go = engine::SceneObject::Create("Box");
                go->set_layer(kWallLayer);
                go->transform()->set_position({(x - kSide / 2) * kSpacing, 1.0f, (z - kSide / 2) * kSpacing});
                go->AddComponent<engine::BoxCollider>()->set_size({1.5f, 2.0f, 1.5f});
            }
        engine::SceneObject* camObject = engine::SceneObject::Create("Main Camera");
        camObject->AddComponent<engine::Camera>();
        brain = camObject->AddComponent<rig::RigBrain>();
        walker = engine::SceneObject::Create("Walker")->transform();
        for (int i = 0; i < 8; ++i) {
            auto* v = engine::SceneObject::Create("Vcam")->AddComponent<rig::VirtualCamera>();
            v->priority = i < 2 ? 20 : 5;
            v->follow = walker;
            auto& body = v->SetBody<rig::ThirdPersonFollow>();
            body.cameraCollisionFilter = 1 << kWallLayer;
            body.cameraRadius = kRadius;
            body.cameraDistance = kDistance;
            body.cameraSide = i % 2 ? 1.0f : 0.0f;
            bodies.push_back(&body);
        }
        // The second camera is live; raising the first starts a blend that outlasts the run.
        brain->defaultBlend = {1e9f, rig::Ease::SineInOut};
        brain->Step(0);
        bodies[0]->cameraSide = 0;
        for (rig::VirtualCamera* v : rig::VirtualCamera::All())
            if (v->priority == 20 && v != brain->liveCamera()) v->MoveToFrontOfPriority();
        brain->Step(1.0f / 30);
        if (!brain->isBlending()) {
            std::fprintf(stderr, "the rig is not blending\n");
            std::abort();
        }
        player->Step(1.0f / 30);
    }

    // The walk: a circle of radius 30 through the boxes, facing along it.
    static void Place(engine::Transform* t, int i) {
        float a = static_cast<float>(i % 3600) * 0.1f * 0.0174533f;
        t->set_position({30 * std::cos(a), 1.2f, 30 * std::sin(a)});
        t->set_euler({10, -a * 57.29578f, 0});
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_RigBrainStep_Avoiding10kColliders(benchmark::State& state) {
    Scene& s = TheScene();
    int i = 0, obstructed = 0, steps = 0;
    for (auto _ : state) {
        Scene::Place(s.walker, i++);
        s.brain->Step(1.0f / 30);
        obstructed += s.bodies[0]->obstructed() || s.bodies[1]->obstructed();
        ++steps;
    }
    if (!s.brain->isBlending()) state.SkipWithError("the blend ended");
    state.counters["obstructed_share"] = steps ? double(obstructed) / steps : 0;
}
BENCHMARK(BM_RigBrainStep_Avoiding10kColliders);

// The same step with obstacle avoidance off: the rig's own work alone.
void BM_RigBrainStep_NoAvoidance(benchmark::State& state) {
    Scene& s = TheScene();
    for (rig::ThirdPersonFollow* b : s.bodies) b->cameraCollisionFilter = 0;
    int i = 0;
    for (auto _ : state) {
        Scene::Place(s.walker, i++);
        s.brain->Step(1.0f / 30);
    }
    for (rig::ThirdPersonFollow* b : s.bodies) b->cameraCollisionFilter = 1 << kWallLayer;
}
BENCHMARK(BM_RigBrainStep_NoAvoidance);

// The baseline: the sphere casts of the two updated cameras' arms alone.
void BM_SixSphereCastsAlone_10kColliders(benchmark::State& state) {
    Scene& s = TheScene();
    int i = 0;
    const int mask = 1 << kWallLayer;
    for (auto _ : state) {
        Scene::Place(s.walker, i++);
        Vector3 target = s.walker->position();
        engine::Quaternion rot = s.walker->rotation();
        for (const rig::ThirdPersonFollow* body : {s.bodies[0], s.bodies[1]}) {
            float side = body->cameraSide * 2 - 1;
            Vector3 shoulder = target + rot * Vector3(body->shoulderOffset.x * side, body->shoulderOffset.y, 0);
            Vector3 hand = shoulder + (rot * Vector3::up()) * body->verticalArmLength;
            Vector3 cam = hand - (rot * Vector3::forward()) * body->cameraDistance;
            const Vector3 chain[] = {target, shoulder, hand, cam};
            for (int k = 0; k < 3; ++k) {
                Vector3 d = chain[k + 1] - chain[k];
                float len = d.magnitude();
                auto hit = engine::physics::CastSphere(engine::Ray(chain[k], d / len), kRadius, len, mask,
                                                       engine::TriggerHits::Ignore);
                benchmark::DoNotOptimize(hit);
            }
        }
    }
}
BENCHMARK(BM_SixSphereCastsAlone_10kColliders);

}  // namespace
