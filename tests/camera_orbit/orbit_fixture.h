#pragma once
// A 1280 x 720 screen, a character with its camera mount, and a main camera carrying the touch
// orbit camera, stepped by hand at 30 frames per second.
#include <cmath>

#include <gtest/gtest.h>

#include "camera/orbit/third_camera.h"
#include "engine/device/screen.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "tests/support/frame_driver.h"

namespace orbit_test {

using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

inline bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// The camera's pose is finite: the one thing bad input must never break.
#define EXPECT_POSE_FINITE(t)                      \
    do {                                           \
        EXPECT_TRUE(Finite((t)->position()));      \
        EXPECT_TRUE(Finite((t)->rotation()));      \
    } while (0)

class OrbitTest : public vorne_test::SteppedTest {
protected:
    static constexpr float kMountHeight = 1.5f;

    void SetUp() override {
        engine::Screen::SetSize(1280, 720);
        hero = MakeHero("hero");
        SceneObject* camObject = SceneObject::Create("cam");
        camObject->set_tag("MainCamera");
        camObject->AddComponent<engine::Camera>();
        cam = camObject->AddComponent<vorne::ThirdCamera>();
        Frame();  // runs Start: the component's own tuning
        cam->target = hero->transform();
    }
    void TearDown() override { engine::Screen::Reset(); }

    // A character at the origin with the mount "Camera_REF" 1.5 above its feet and the bag-view
    // mount "Root_1/Camera_REF".
    static SceneObject* MakeHero(const char* name) {
        SceneObject* h = SceneObject::Create(name);
        SceneObject* mount = SceneObject::Create("Camera_REF");
        mount->transform()->SetParent(h->transform(), false);
        mount->transform()->set_localPosition({0, kMountHeight, 0});
        SceneObject* root = SceneObject::Create("Root_1");
        root->transform()->SetParent(h->transform(), false);
        SceneObject* bagMount = SceneObject::Create("Camera_REF");
        bagMount->transform()->SetParent(root->transform(), false);
        bagMount->transform()->set_localPosition({0, 1.2f, 0});
        return h;
    }

    Transform* Self() { return cam->transform(); }
    Vector3 Mount() { return hero->transform()->Find("Camera_REF")->position(); }
    float DistanceToMount() { return Vector3::Distance(Self()->position(), Mount()); }
    float Yaw() { return Self()->euler().y; }
    float Pitch() { return vorne::ThirdCamera::SignedPitch(*Self()); }

    SceneObject* hero = nullptr;
    vorne::ThirdCamera* cam = nullptr;
};

}  // namespace orbit_test
