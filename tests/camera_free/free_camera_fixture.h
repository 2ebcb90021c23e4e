#pragma once
// A world camera rig as a scene would hold it: a main camera with its brain, the camera manager,
// the free camera with its virtual camera and third-person body under the manager, a player
// with a camera mount 1.5 above its feet, and a component that sends the bus event `lateUpdate`
// in its late hook as the boot does. A Lua host records every script broadcast in `events`.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "camera/free/cm_camera_free.h"
#include "camera/rig/cm_camera_manager.h"
#include "core/bus/event_manager.h"
#include "core/host/lua_manager.h"
#include "engine/device/screen.h"
#include "engine/math/smooth_damp.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/rig/bodies.h"
#include "engine/rig/rig_brain.h"
#include "engine/rig/virtual_camera.h"
#include "engine/runtime/time.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"

namespace free_camera_test {

using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;
using vorne::CMCameraFree;
using State = vorne::CMCameraFree::State;

// Sends `lateUpdate` from its late hook, after the components created before it.
class BusTicker : public engine::LiveComponent {
public:
    void LateUpdate() override { vorne::EventManager::Send(vorne::EventEnum::lateUpdate); }
};

inline bool Finite(Vector3 v) { return engine::IsFinite(v); }
inline bool Finite(Quaternion q) { return engine::IsFinite(q); }

class FreeCameraTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override {
        engine::Screen::SetSize(1280, 720);
        host.Init();
        host.RunChunk(R"(
            events = {}
            function CSBrocastEventFunc(name) events[#events + 1] = name end
        )", "fixture");

        SceneObject* camObject = SceneObject::Create("Main Camera");
        camObject->transform()->set_position({0, 3, -8});
        camera = camObject->AddComponent<engine::Camera>();
        brain = camObject->AddComponent<engine::rig::RigBrain>();
        brain->defaultBlend.time = 0;

        SceneObject* managerObject = SceneObject::Create("CMCameraManager");
        manager = managerObject->AddComponent<vorne::CMCameraManager>();

        SceneObject* freeObject = SceneObject::Create("CMCameraFree");
        freeObject->transform()->SetParent(managerObject->transform());
        vcam = freeObject->AddComponent<engine::rig::VirtualCamera>();
        body = &vcam->SetBody<engine::rig::ThirdPersonFollow>();
        body->damping = Vector3::zero();
        body->cameraSide = 0.5f;
        cam = freeObject->AddComponent<CMCameraFree>();
        cam->orvaneBrain = brain;
        manager->cmCameraFree = cam;
        manager->orvaneBrain = brain;
        cam->SetEnable(true);

        player = SceneObject::Create("Player")->transform();
        player->set_position({2, 0, 1});
        player->set_euler({0, 30, 0});
        hand = SceneObject::Create("CameraHand")->transform();
        hand->SetParent(player, false);
        hand->set_localPosition({0, 1.5f, 0});

        SceneObject::Create("Bus")->AddComponent<BusTicker>();
        // The first frame runs the manager's start step (it enables the free camera).
        Frame();
    }

    // The scripts' usual start: the player and its mount (and a boss when given).
    void Bind(Transform* second = nullptr) { manager->InitMainPlayer(player, hand, second); }

    Transform* FollowPoint() const { return cam->m_FollowTarget_3rd.get(); }

    // Broadcasts of that name since the start or the last ClearEvents.
    int Events(const std::string& name) {
        script::Table t = host.GTable().Get<script::Table>("events");
        int n = 0;
        for (std::size_t i = 1; i <= t.Length(); ++i) n += t.Get<std::string>(static_cast<int>(i)) == name;
        return n;
    }
    void ClearEvents() { host.RunChunk("events = {}", "clear"); }


    // The camera's pose as the brain wrote it.
    Vector3 CameraPosition() const { return camera->transform()->position(); }
    Quaternion CameraRotation() const { return camera->transform()->rotation(); }

    vorne::LuaManager host;
    engine::Camera* camera = nullptr;
    engine::rig::RigBrain* brain = nullptr;
    vorne::CMCameraManager* manager = nullptr;
    engine::rig::VirtualCamera* vcam = nullptr;
    engine::rig::ThirdPersonFollow* body = nullptr;
    CMCameraFree* cam = nullptr;
    Transform* player = nullptr;
    Transform* hand = nullptr;
};

}  // namespace free_camera_test
