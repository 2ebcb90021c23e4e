// The free camera's whole late step, from the bus dispatch of `lateUpdate` to the pose the brain
// writes on the main camera, beside the brain step alone on the same rig in the same run. The
// player walks a circle and turns, so the follow point, the vertical check and the body all have
// work every step; the baseline moves the follow point along the same circle by hand and steps the
// brain. The difference is the camera's own logic (follow point, touch tracking, rotation and zoom
// steps, the state rule), which should be a small share of the whole.
#include <cmath>
#include <memory>

#include <benchmark/benchmark.h>

#include "camera/free/cm_camera_free.h"
#include "camera/rig/cm_camera_manager.h"
#include "core/bus/event_manager.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/rig/bodies.h"
#include "engine/rig/rig_brain.h"
#include "engine/rig/virtual_camera.h"
#include "engine/runtime/player.h"
#include "engine/runtime/time.h"

namespace {

using engine::Vector3;

struct Rig {
    std::unique_ptr<engine::Player> player = std::make_unique<engine::Player>();
    engine::rig::RigBrain* brain = nullptr;
    vorne::CMCameraFree* cam = nullptr;
    engine::Transform* walker = nullptr;
    engine::Transform* mount = nullptr;

    Rig() {
        engine::SceneObject* camObject = engine::SceneObject::Create("Main Camera");
        camObject->AddComponent<engine::Camera>();
        brain = camObject->AddComponent<engine::rig::RigBrain>();
        brain->defaultBlend.time = 0;
        auto* manager = engine::SceneObject::Create("CMCameraManager")->AddComponent<vorne::CMCameraManager>();
        engine::SceneObject* freeObject = engine::SceneObject::Create("CMCameraFree");
        auto* vcam = freeObject->AddComponent<engine::rig::VirtualCamera>();
        vcam->SetBody<engine::rig::ThirdPersonFollow>();
        cam = freeObject->AddComponent<vorne::CMCameraFree>();
        cam->orvaneBrain = brain;
        manager->cmCameraFree = cam;
        cam->SetEnable(true);
        walker = engine::SceneObject::Create("Player")->transform();
        mount = engine::SceneObject::Create("Mount")->transform();
        mount->SetParent(walker, false);
        mount->set_localPosition({0, 1.5f, 0});
        manager->InitMainPlayer(walker, mount, nullptr);
        // One frame sets the frame time the steps use.
        player->Step(1.0f / 30.0f);
    }

    // The walk: a point on a 10-unit circle, facing along it, bobbing a little.
    static Vector3 At(int i) {
        const float a = static_cast<float>(i % 3600) * 0.1f * 0.0174533f;
        return {10 * std::cos(a), 0.3f * std::sin(a * 7), 10 * std::sin(a)};
    }
    static float YawAt(int i) { return -static_cast<float>(i % 3600) * 0.1f; }
};

Rig& TheRig() {
    static Rig rig;
    return rig;
}

void BM_FreeCameraLateStep(benchmark::State& state) {
    Rig& r = TheRig();
    r.cam->SetEnable(true);
    int i = 0;
    for (auto _ : state) {
        r.walker->SetPlacement(Rig::At(i), engine::Quaternion::Euler(0, Rig::YawAt(i), 0));
        ++i;
        vorne::EventManager::Send(vorne::EventEnum::lateUpdate);
        benchmark::DoNotOptimize(r.brain->output());
    }
}
BENCHMARK(BM_FreeCameraLateStep);

// Baseline: the same follow point moves by hand and the brain steps on its own.
void BM_BrainStepAlone(benchmark::State& state) {
    Rig& r = TheRig();
    engine::Transform* point = r.cam->m_FollowTarget_3rd.get();
    const float dt = engine::Time::frameTime();
    int i = 0;
    for (auto _ : state) {
        point->SetPlacement(Rig::At(i) + Vector3(0, 1.5f, 0), engine::Quaternion::Euler(20, Rig::YawAt(i), 0));
        ++i;
        r.brain->Step(dt);
        benchmark::DoNotOptimize(r.brain->output());
    }
}
BENCHMARK(BM_BrainStepAlone);

}  // namespace
