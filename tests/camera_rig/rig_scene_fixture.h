/*
 * Builds a complete camera rig in code before each test and leaves pointers to its parts in the
 * fixture for tests to read and poke. SetUp runs from the inside out: the brain must exist before
 * the manager and free camera are handed it, and each virtual camera gets its body and lens before
 * its script is added. A first frame then settles which cameras are enabled. The player exists
 * from the start but the manager learns of it only through Bind, so a test can also look at the
 * rig with no player.
 */
#pragma once
// The camera manager's scene as content holds it: a main camera with its brain; the manager with
// the free camera, the children "CMCameraFashion" and "CMCameraCloseUp", the bag camera and the
// impulse emitter; a player with a camera mount 1.5 above its feet.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "camera/free/cm_camera_free.h"
#include "camera/rig/camera_shake.h"
#include "camera/rig/cm_camera_bag.h"
#include "camera/rig/cm_camera_closeup.h"
#include "camera/rig/cm_camera_fashion.h"
#include "camera/rig/cm_camera_impulse.h"
#include "camera/rig/cm_camera_manager.h"
#include "engine/device/screen.h"
#include "engine/math/smooth_damp.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/rig/aims.h"
#include "engine/rig/bodies.h"
#include "engine/rig/director.h"
#include "engine/rig/impulse.h"
#include "engine/rig/rig_brain.h"
#include "engine/rig/virtual_camera.h"
#include "tests/support/frame_driver.h"

namespace rig_camera_test {

using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;
using engine::rig::VirtualCamera;
using vorne::CameraType;

// The tolerance bounds each axis, not the distance between the points. A tolerance of 0 demands
// equal values, which suits settings that are assigned and not computed.
inline void ExpectNear(Vector3 a, Vector3 b, float tol, const std::string& what = {}) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

class RigSceneTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override {
        engine::Screen::SetSize(1280, 720);
        // The impulse manager is reached through a static getter, so it is emptied here lest a
        // signal from an earlier test shake this one.
        engine::rig::ImpulseManager::Get().Clear();

        SceneObject* camObject = SceneObject::Create("Main Camera");
        camObject->set_tag(std::string(engine::Camera::kMainTag));
        camera = camObject->AddComponent<engine::Camera>();
        brain = camObject->AddComponent<engine::rig::RigBrain>();
        // With no blend time a camera switch is a cut, so tests can check the live camera after a
        // single brain step.
        brain->defaultBlend.time = 0;

        SceneObject* managerObject = SceneObject::Create("CMCameraManager");
        manager = managerObject->AddComponent<vorne::CMCameraManager>();
        manager->orvaneBrain = brain;

        free = Child(managerObject, "CMCameraFree", freeVcam);
        freeVcam->SetBody<engine::rig::ThirdPersonFollow>();
        freeCam = free->AddComponent<vorne::CMCameraFree>();
        freeCam->orvaneBrain = brain;
        manager->cmCameraFree = freeCam;

        SceneObject* fashion = Child(managerObject, "CMCameraFashion", fashionVcam);
        fashionVcam->lens.orthographic = true;
        fashionVcam->SetBody<engine::rig::FramingTransposer>();
        fashionCam = fashion->AddComponent<vorne::CMCameraFashion>();
        // Each row has its own values so a result shows which row was used: row 2 holds size 4 and
        // y offset 0.2, row 5 holds size 7 and 0.5.
        fashionCam->argsList.resize(6);
        for (int i = 0; i < 6; ++i) {
            fashionCam->argsList[static_cast<std::size_t>(i)].size = 2.0f + static_cast<float>(i);
            fashionCam->argsList[static_cast<std::size_t>(i)].positionOffset = Vector3(0, 0.1f * static_cast<float>(i), 0);
        }

        SceneObject* closeup = Child(managerObject, "CMCameraCloseUp", closeupVcam);
        closeupVcam->SetBody<engine::rig::TrackedDolly>();
        closeupVcam->SetAim<engine::rig::Composer>();
        // Set before the close-up script is added, because the script copies the lens value on
        // creation.
        closeupVcam->lens.fieldOfView = 45;
        director = closeup->AddComponent<engine::rig::Director>();
        closeupCam = closeup->AddComponent<vorne::CMCameraCloseup>();

        SceneObject* bag = Child(managerObject, "CMCameraBag", bagVcam);
        bagVcam->SetBody<engine::rig::ThirdPersonFollow>();
        bagCam = bag->AddComponent<vorne::CMCameraBag>();
        // Bag and rank differ in sign and amount on the x offset and angle, so mixing up the two
        // views shows.
        bagCam->bagXOffset = 1;
        bagCam->bagYOffset = 0.5f;
        bagCam->rankXOffset = -1;
        bagCam->rankYOffset = 0.25f;
        bagCam->bagCameraAnglesYOffset = 10;
        bagCam->rankCameraAnglesYOffset = -20;
        manager->cmCameraBag = bagCam;

        SceneObject* impulseObject = SceneObject::Create("Impulse");
        impulse = impulseObject->AddComponent<vorne::CMCameraImpulse>();
        manager->cmCameraImpulse = impulse;

        player = SceneObject::Create("Player")->transform();
        // Off the origin and turned by 30 degrees, so mistaking local for world space gives a
        // wrong result. The mount ends up at (2, 1.5, 1).
        player->set_position({2, 0, 1});
        player->set_euler({0, 30, 0});
        hand = SceneObject::Create("CameraHand")->transform();
        hand->SetParent(player, false);
        hand->set_localPosition({0, 1.5f, 0});
        // The scene's first frame: the manager leaves only the free camera enabled.
        Frame();
    }

    // The new virtual camera is written to the caller's pointer, while the returned object is for
    // adding the script.
    SceneObject* Child(SceneObject* parent, const char* name, VirtualCamera*& vcam) {
        SceneObject* go = SceneObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        vcam = go->AddComponent<VirtualCamera>();
        return go;
    }

    // The null argument leaves the second target unset.
    void Bind() { manager->InitMainPlayer(player, hand, nullptr); }

    // These pointers do not own or track anything, so a test that destroys an object should watch
    // it through an engine::Ref.
    engine::Camera* camera = nullptr;
    engine::rig::RigBrain* brain = nullptr;
    vorne::CMCameraManager* manager = nullptr;
    SceneObject* free = nullptr;
    VirtualCamera* freeVcam = nullptr;
    vorne::CMCameraFree* freeCam = nullptr;
    VirtualCamera* fashionVcam = nullptr;
    vorne::CMCameraFashion* fashionCam = nullptr;
    VirtualCamera* closeupVcam = nullptr;
    engine::rig::Director* director = nullptr;
    vorne::CMCameraCloseup* closeupCam = nullptr;
    VirtualCamera* bagVcam = nullptr;
    vorne::CMCameraBag* bagCam = nullptr;
    vorne::CMCameraImpulse* impulse = nullptr;
    Transform* player = nullptr;
    Transform* hand = nullptr;
};

}  // namespace rig_camera_test
