// The preset viewers of the role-creation and wardrobe screens.
#include <cmath>
#include <limits>

#include <gmock/gmock.h>

#include "boot/registrars.h"
#include "camera/viewers/create_role_camera_viewer.h"
#include "camera/viewers/fashion_camera_viewer.h"
#include "engine/math/quaternion.h"
#include "engine/object/scene.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "tests/support/lua_cases.h"

namespace viewers_test {
namespace {

using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;
using vorne::CreateRoleCameraViewer;
using vorne::FashionCameraViewer;

// The check is on the distance between the two points, so the tolerance bounds the error over all
// three axes together, not each axis by itself.
void Near(Vector3 got, Vector3 want, float tolerance = 1e-4f) {
    EXPECT_NEAR(Vector3::Distance(got, want), 0, tolerance) << got.x << "," << got.y << "," << got.z;
}

// A viewer object with the child "Camera" (orthographic, size 5, at (0, 1, -10)) and the model
// anchor "modelPos" at (2, 0, 0) holding one model.
class ViewerTest : public vorne_test::SteppedTest {
protected:
    // Camera and anchor start away from the origin because the presets are offsets from these
    // start values: a preset position of (0, 1, 0) takes the camera from (0, 1, -10) to (0, 2,
    // -10).
    void SetUp() override {
        root = SceneObject::Create("viewer");
        SceneObject* c = Child("Camera", root->transform());
        c->transform()->set_localPosition({0, 1, -10});
        camera = c->AddComponent<engine::Camera>();
        camera->set_orthographic(true);
        camera->set_orthographicSize(5);
        SceneObject* anchor = Child("modelPos", root->transform());
        anchor->transform()->set_localPosition({2, 0, 0});
        model = Child("model", anchor->transform())->transform();
    }
    static SceneObject* Child(const char* name, Transform* parent) {
        SceneObject* go = SceneObject::Create(name);
        go->transform()->SetParent(parent, false);
        return go;
    }
    Transform* CameraT() { return camera->transform(); }
    // The anchor is looked up by name on each call, so its object must keep the name "modelPos".
    Transform* Anchor() { return root->transform()->Find("modelPos"); }

    SceneObject* root = nullptr;
    engine::Camera* camera = nullptr;
    Transform* model = nullptr;
};

class CreateRoleViewerTest : public ViewerTest {
protected:
    // The base SetUp must run first, since it creates the root that the viewer is added to. No
    // frame runs here, so a test can still change the start state before its first Frame().
    void SetUp() override {
        ViewerTest::SetUp();
        viewer = root->AddComponent<CreateRoleCameraViewer>();
        // Type numbers start at 0 and field numbers at 1: type 0 shows args1 and type 3 shows
        // args4. The sizes 4, 3, 8 and 2 all differ from each other and from the start size 5, so
        // a size read from the camera tells which preset is shown.
        viewer->args1->size = 4;
        viewer->args2->size = 3;
        viewer->args2->position = {0, 1, 0};
        viewer->args2->euler = {0, 90, 0};
        viewer->args3->size = 8;
        viewer->args4->size = 2;
        viewer->args4->position = {1, 0, 0};
    }
    CreateRoleCameraViewer* viewer = nullptr;
};

TEST_F(CreateRoleViewerTest, FromTheFirstFrameItShowsTheFirstPreset) {
    // No transition has run yet: the first preset is shown as it is.
    Frame();
    EXPECT_EQ(viewer->viewType(), 0);
    // An empty m_curArgs means that no blend has been started, so there is no starting point to
    // blend from.
    EXPECT_FALSE(viewer->m_curArgs.has_value());
    EXPECT_EQ(camera->orthographicSize(), 4);
    Near(CameraT()->localPosition(), {0, 1, -10});
    // m_orgArgs keeps the size the camera had before the first preset replaced it: 5, not the 4
    // now shown.
    EXPECT_EQ(viewer->m_orgArgs.size, 5);
    Frame(3);
    EXPECT_EQ(camera->orthographicSize(), 4);
}

TEST_F(CreateRoleViewerTest, ATransitionReachesItsPresetAfterOneOverTheSpeed) {
    viewer->transitionSpeed = 2;
    Frame();
    viewer->Transition(1);
    EXPECT_EQ(viewer->m_time, 0);
    // The blend starts from what is on screen, here the size 4 of the first preset.
    EXPECT_EQ(viewer->m_curArgs->size, 4);
    // At speed 2 a frame of 1/30 s adds 2/30 to m_time, so 14 frames give about 0.93 and the
    // fifteenth reaches 1.
    Frame(14);
    EXPECT_LT(viewer->m_time, 1);
    Frame();  // 0.5 s
    EXPECT_EQ(viewer->m_time, 1);
    // Size and rotation are compared exactly: at m_time 1 the camera must hold the preset's own
    // values, not something close to them.
    EXPECT_EQ(camera->orthographicSize(), 3);
    Near(CameraT()->localPosition(), {0, 2, -10});
    EXPECT_EQ(CameraT()->localRotation(), Quaternion::Euler(0, 90, 0));
    Frame(5);
    EXPECT_EQ(viewer->m_time, 1);
    // The same type again: nothing restarts, also halfway through a blend.
    viewer->Transition(1);
    // A restart would have put m_time back to 0, as the first Transition(1) did.
    EXPECT_EQ(viewer->m_time, 1);
    viewer->Transition(2);
    // Five frames at speed 2 leave m_time near 0.33, well inside the blend, so a restart could not
    // pass unnoticed.
    Frame(5);
    float t = viewer->m_time;
    viewer->Transition(2);
    EXPECT_EQ(viewer->m_time, t);
}

TEST_F(CreateRoleViewerTest, AnInterruptedTransitionBlendsOnFromWhereItWas) {
    Frame();
    viewer->Transition(2);  // size 4 -> 8
    // At the default speed of 1 a blend takes 30 frames, so 15 of them give 4 + (8 - 4) * 0.5 = 6.
    Frame(15);              // halfway
    float mid = camera->orthographicSize();
    EXPECT_NEAR(mid, 6, 1e-3);
    viewer->Transition(1);  // towards 3, from 6
    // The new blend must start from the size reached, not from a preset's size, or the picture
    // would jump at the interruption.
    EXPECT_NEAR(viewer->m_curArgs->size, mid, 1e-5);
    Frame();
    // One frame covers a thirtieth of the remaining way: 6 + (3 - 6) / 30 = 5.9.
    EXPECT_NEAR(camera->orthographicSize(), mid + (3 - mid) / 30, 1e-4);
}

TEST_F(CreateRoleViewerTest, SetJumpsAtOnceAndUnknownOrEmptyPresetsDoNothing) {
    Frame();
    viewer->Set(3);
    EXPECT_EQ(camera->orthographicSize(), 2);
    // The start position (0, 1, -10) plus the preset's (1, 0, 0).
    Near(CameraT()->localPosition(), {1, 1, -10});
    // The types run from 0 to 8, so 42 and -1 lie outside on either side and must leave the last
    // preset, of size 2, in place.
    viewer->Set(42);
    viewer->Set(-1);
    Frame();
    EXPECT_EQ(camera->orthographicSize(), 2);
    viewer->args2.reset();
    viewer->Transition(1);
    // Forty frames are more than the 30 a full blend needs, so a transition wrongly started
    // towards the emptied preset would show by now.
    Frame(40);
    EXPECT_EQ(camera->orthographicSize(), 2);
    // Broken values from the scripts never reach the camera.
    viewer->Set(0);
    // The NaN goes into the first preset after Set(0) has shown it. The transition away and back
    // then makes that preset a target, with an infinite speed on top.
    viewer->args1->size = std::numeric_limits<float>::quiet_NaN();
    viewer->transitionSpeed = std::numeric_limits<float>::infinity();
    viewer->Transition(2);
    viewer->Transition(0);
    Frame(3);
    EXPECT_TRUE(std::isfinite(camera->orthographicSize()));
    EXPECT_TRUE(std::isfinite(CameraT()->localPosition().x));
}

TEST_F(CreateRoleViewerTest, ResetParamsRecordsTheStartStateAgain) {
    Frame();
    // Moving the camera by hand does not change the recorded start pose; ResetParams has to be
    // called for the new position to become the base of the presets.
    CameraT()->set_localPosition({0, 0, -3});
    viewer->ResetParams();
    Frame();
    Near(CameraT()->localPosition(), {0, 0, -3});
    viewer->Set(3);
    // (0, 0, -3) plus (1, 0, 0). With the old start pose still in use, the result would be (1, 1,
    // -10).
    Near(CameraT()->localPosition(), {1, 0, -3});
}

TEST_F(CreateRoleViewerTest, ACopiedViewerFramesItsOwnCameraWithPresetsOfItsOwn) {
    Frame();
    SceneObject* copyObject = engine::Instantiate(root);
    auto* copy = copyObject->GetComponent<CreateRoleCameraViewer>();
    ASSERT_NE(copy, nullptr);
    // The copy must own its presets. With a shared object, the size 7 written to the copy below
    // would also appear in the original.
    EXPECT_NE(copy->args2.get(), viewer->args2.get());
    EXPECT_EQ(copy->args2->size, 3);
    copy->args2->size = 7;
    EXPECT_EQ(viewer->args2->size, 3);
    Frame();
    copy->Set(1);
    EXPECT_EQ(copyObject->transform()->Find("Camera")->GetComponent<engine::Camera>()->orthographicSize(), 7);
    // The original still shows its first preset, so the copy's Set(1) went to the "Camera" child
    // below the copy.
    EXPECT_EQ(camera->orthographicSize(), 4);
}

// With no "Camera" child there is nothing to frame, and first frame, Transition and Set must all
// pass without a camera.
TEST(CreateRoleViewerWithoutCameraTest, DoesNothing) {
    vorne_test::FrameDriver frames;
    SceneObject* root = SceneObject::Create("viewer");
    auto* viewer = root->AddComponent<CreateRoleCameraViewer>();
    frames.Step();
    viewer->Transition(3);
    viewer->Set(4);
    frames.Steps(3);
    EXPECT_FALSE(viewer->m_camera);
}

class FashionViewerTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        viewer = root->AddComponent<FashionCameraViewer>();
        // Suit is type 0, hair type 2 and weapon type 5; as above, each has its own size to be
        // recognised by.
        viewer->suitArgs->size = 3;
        viewer->suitArgs->position = {0, 1, 0};
        viewer->hairArgs->size = 1.5f;
        viewer->hairArgs->position = {0, -1.6f, 0.5f};
        viewer->hairArgs->euler = {0, 30, 0};
        viewer->weaponArgs->size = 2;
    }
    FashionCameraViewer* viewer = nullptr;
};

TEST_F(FashionViewerTest, TheAnchorMovesAndTheCameraStaysWhileItsSizeZooms) {
    camera->set_orthographicSize(9);  // whatever the start size is
    Frame();
    // The preset's size replaces the camera's size outright: 3 is shown although the camera
    // started at 9.
    EXPECT_EQ(camera->orthographicSize(), 3);
    Near(Anchor()->localPosition(), {2, 1, 0});
    Near(CameraT()->localPosition(), {0, 1, -10});
    viewer->Transition(2);
    Frame(30);
    EXPECT_EQ(camera->orthographicSize(), 1.5f);
    // The offset is added to the anchor's start position (2, 0, 0), not to the suit pose shown
    // before; adding to that pose would give y = -0.6.
    Near(Anchor()->localPosition(), {2, -1.6f, 0.5f});
    EXPECT_EQ(Anchor()->localRotation(), Quaternion::Euler(0, 30, 0));
    Near(CameraT()->localPosition(), {0, 1, -10});
}

TEST_F(FashionViewerTest, EveryChangeOfPresetUndoesTheModelsTurnAtOnce) {
    Frame();
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to a plain function pointer. The Transition
        // case picks type 1 if type 5 is already shown, because asking for the current type
        // changes nothing.
        void (*change)(FashionCameraViewer&);
    } cases[] = {
        {"Transition", [](FashionCameraViewer& v) { v.Transition(v.viewType() == 5 ? 1 : 5); }},
        {"Reset", [](FashionCameraViewer& v) { v.Reset(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The turn is applied again for each case, since the case before has put the model back to
        // identity.
        model->set_localRotation(Quaternion::Euler(0, 75, 0));
        c.change(*viewer);
        // No frame runs between the change and this check, so the turn must be undone inside the
        // call and not during the blend.
        EXPECT_EQ(model->localRotation(), Quaternion::identity());
    }
    // Reset jumps in the same call.
    viewer->Reset(5);
    EXPECT_EQ(camera->orthographicSize(), 2);
    // An m_time of 1 marks a finished blend, so later frames have nothing left to move.
    EXPECT_EQ(viewer->m_time, 1);
    // The same type again turns nothing back.
    model->set_localRotation(Quaternion::Euler(0, 75, 0));
    viewer->Transition(5);
    EXPECT_EQ(model->localRotation(), Quaternion::Euler(0, 75, 0));
}

TEST(ViewerScriptTest, ScriptsReachTheViewersByTheirNames) {
    vorne_test::FrameDriver frames;
    script::Env env;
    // The bindings must be registered before the Lua cases below look up names under Native.
    vorne::RegisterShellBindings(env);
    SceneObject* root = SceneObject::Create("viewer");
    SceneObject* cam = SceneObject::Create("Camera");
    cam->transform()->SetParent(root->transform(), false);
    cam->AddComponent<engine::Camera>()->set_orthographic(true);
    // Both viewers sit on one root and so have the same "Camera" child below them.
    env.Global().Set("role", root->AddComponent<CreateRoleCameraViewer>());
    env.Global().Set("wardrobe", root->AddComponent<FashionCameraViewer>());
    frames.Step();
    // Cases that need statements wrap them in a function that is called at once, so each case
    // remains a single expression giving a truth value.
    vorne_test::ExpectLuaCases(env, "local A = Native.CreateRoleCameraViewer.Args()", {
        {"role view types", "Native.CreateRoleCameraViewer.ViewTypes.VT1 == 0 and Native.CreateRoleCameraViewer.ViewTypes.VT9 == 8"},
        {"wardrobe view types", "Native.FashionCameraViewer.ViewTypes.Suit == 0 and Native.FashionCameraViewer.ViewTypes.Weapon == 5"},
        {"preset defaults", "A.size == 5 and A.position.x == 0 and A.euler.y == 0"},
        {"preset fields", "role.args9.size == 5 and wardrobe.backArgs.size == 5 and role.transitionSpeed == 1"},
        {"a preset from the scripts", "(function() A.size = 2; role.args3 = A; role:Set(2); return role.viewType == 2 end)()"},
        {"transition", "(function() wardrobe:Transition(4); return wardrobe.viewType == 4 end)()"},
        {"wardrobe jump", "(function() wardrobe:Reset(1); return wardrobe.viewType == 1 end)()"},
        {"restart", "(function() role:ResetParams(); return true end)()"},
        {"an emptied preset", "(function() role.args1 = nil; role:Set(0); return true end)()"},
        {"the wardrobe's own record", "Native.FashionCameraViewer.Args().size == 5"},
    });
    // 2 is the size the script wrote into A before storing it as args3 and calling role:Set(2).
    EXPECT_EQ(root->transform()->Find("Camera")->GetComponent<engine::Camera>()->orthographicSize(), 2);
}

}  // namespace
}  // namespace viewers_test
