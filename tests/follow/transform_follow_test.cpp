// Transform followers: ids and pools, the plain, health and scaled kinds against the camera, and
// the manager's script surface.
#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "engine/object/object.h"
#include "engine/render/camera.h"
#include "presentation/follow/transform_follow_manager.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/follow/follow_fixture.h"
#include "tests/support/lua_cases.h"

namespace follow_test {
namespace {

using vorne::EnumTransformFollowType;
using vorne::TransformFollowHealthScale;
using vorne::TransformFollowManager;

// Provides a main camera and the manager for followers that depend on where that camera is and
// which way it faces.
class TransformFollowTest : public FollowTest {
protected:
    void SetUp() override {
        FollowTest::SetUp();
        SceneObject* go = SceneObject::Create("Main Camera");
        // The tag marks this as the main camera, the one the followers are measured against.
        go->set_tag(std::string(engine::Camera::kMainTag));
        camera = go->AddComponent<engine::Camera>();
        // The far clip of 100 enters the scaled kind's result, so the scales expected below hold
        // only for this value.
        camera->set_farClip(100);
        manager = TransformFollowManager::Instance().get();
    }
    engine::Camera* camera = nullptr;
    TransformFollowManager* manager = nullptr;
};

TEST_F(TransformFollowTest, IdsGrowAndAreNeverReusedWhilePooledFollowersAreHandedOutAgain) {
    Transform* hero = Unit("Hero");
    // One counter serves the different types: the ids run 1, 2, 3 although the third follower is
    // of another type.
    EXPECT_EQ(manager->AddFollowVo(1, Unit("A"), hero, false, 0, 1, 0, false), 1);
    EXPECT_EQ(manager->AddFollowVo(1, Unit("B"), hero, false, 0, 1, 0, false), 2);
    EXPECT_EQ(manager->AddFollowVo(0, Unit("C"), hero, false, 0, 1, 0, false), 3);
    // Kept only to compare addresses later, to see that the pooled object itself returns and not a
    // new one.
    const auto* second = manager->_followList[1].get();
    manager->RecoverFollowVo(2);
    EXPECT_EQ(manager->PoolCount(EnumTransformFollowType::OnlyAngle), 1u);
    // The object is reused, yet it gets the new id 4; an old id 2 held by a caller can therefore
    // not reach the new follower.
    EXPECT_EQ(manager->AddFollowVo(1, Unit("D"), hero, false, 0, 1, 0, false), 4);
    EXPECT_EQ(manager->_followList.back().get(), second) << "the pooled health follower came back";
    EXPECT_EQ(manager->PoolCount(EnumTransformFollowType::OnlyAngle), 0u);
    manager->RecoverFollowVo(99);  // nothing
    EXPECT_EQ(manager->_followList.size(), 3u);
    // A refused type answers 0 and uses up no id, as the next follower gets 5.
    EXPECT_EQ(manager->AddFollowVo(7, Unit("E"), hero, false, 0, 0, 0, false), 0) << "unsupported type";
    EXPECT_EQ(manager->AddFollowVo(2, Unit("F"), hero, false, 0, 0, 0, false), 5);
}

TEST_F(TransformFollowTest, AHealthBarLeansTowardTheCamera) {
    struct Case {
        const char* what;
        Vector3 cameraAt;
        Vector3 expected;  // relative to the target
    } cases[] = {
        {"camera straight above", {0, 10, 0}, {0, 2, 0}},
        {"camera level along x", {10, 0, 0}, {5, 2, 0}},
        {"camera on the target", {0, 0, 0}, {0, 2, 0}},
    };
    // The target stands away from the origin, so mixing up world and relative positions would fail
    // the checks.
    const Vector3 p{1, 0, 1};
    Transform* hero = Unit("Hero", p);
    Transform* bar = Unit("Bar");
    // The offset's horizontal length is the root of 3² + 4², which is 5, and its height is 2. A
    // level camera along x gets the full 5 in its direction, a camera straight above gets none,
    // and one on the target gives no direction, so only the height remains.
    manager->AddFollowVo(1, bar, hero, false, 3, 2, 4, false);
    for (const Case& c : cases) {
        camera->transform()->set_position(p + c.cameraAt);
        Frame();
        EXPECT_VEC_NEAR(bar->position() - p, c.expected);
    }
    // With x and z at 0 the horizontal length is 0, so the bar no longer leans, wherever the
    // camera is.
    manager->SetOffest(1, 0, 1, 0);
    Frame();
    EXPECT_VEC_NEAR(bar->position() - p, Vector3(0, 1, 0)) << "no horizontal length any more";
}

TEST_F(TransformFollowTest, ThePlainFollowerAndTheFixedOffsetAndTheCameraAngles) {
    Transform* hero = Unit("Hero", {1, 0, 1});
    camera->transform()->set_position({1, 5, -9});
    camera->transform()->set_euler({30, 0, 0});
    Transform* plain = Unit("Plain");
    Transform* fixed = Unit("Fixed");
    manager->AddFollowVo(0, plain, hero, true, 0, 2, 0, false);
    // The last flag makes the health kind use its offset as given: (1, 0, 1) + (3, 2, 4) is (4, 2,
    // 5), with no lean toward the camera.
    manager->AddFollowVo(1, fixed, hero, true, 3, 2, 4, true);
    Frame();
    EXPECT_VEC_NEAR(plain->position(), Vector3(1, 2, 1));
    // The plain kind turns to face the camera's position, while the health kind takes over the
    // camera's own angles, here the pitch of 30.
    EXPECT_VEC_NEAR(plain->forward(), (Vector3(1, 5, -9) - Vector3(1, 2, 1)).normalized());
    EXPECT_VEC_NEAR(fixed->position(), Vector3(4, 2, 5));
    EXPECT_NEAR(fixed->euler().x, 30, 1e-3f);

    // The id 1 belongs to the plain follower, the first one added in this test.
    manager->SetFollowState(1, false);
    hero->set_position({0, 0, 0});
    Frame();
    EXPECT_VEC_NEAR(plain->position(), Vector3(1, 2, 1)) << "not following";
    hero->sceneObject()->SetActive(true);
    // Following is switched on again but the object is inactive. If it were moved, it would now be
    // at (0, 2, 0).
    plain->sceneObject()->SetActive(false);
    manager->SetFollowState(1, true);
    Frame();
    EXPECT_VEC_NEAR(plain->position(), Vector3(1, 2, 1)) << "an inactive follower stays";
}

TEST_F(TransformFollowTest, TheScaledKindKeepsItsScreenSizeUpClose) {
    struct Case {
        float d;
        float s;
    } cases[] = {{0.5f, 0.005f}, {1.5f, 0.01f}, {4, 0.02f}};
    // The scale is computed on a bare follower, without manager or scene, from a distance and a
    // far clip. It shrinks below 0.01 at 0.5, is 0.01 at 1.5 and has grown to 0.02 at 4.
    TransformFollowHealthScale scaled;
    for (const Case& c : cases) EXPECT_NEAR(scaled.ScaleAt(c.d, 100), c.s, 1e-6f) << "d " << c.d;
    // A far clip of 0 must give the neutral scale 1 and not a division by zero.
    EXPECT_FLOAT_EQ(scaled.ScaleAt(4, 0), 1) << "without a camera";

    Transform* hero = Unit("Hero");
    Transform* bar = Unit("Bar");
    // Puts the camera 4 away from the target, so the manager has to arrive at the 0.02 from the
    // table above.
    camera->transform()->set_position({0, 0, -4});
    const int id = manager->AddFollowVo(2, bar, hero, false, 0, 0, 0, false);
    Frame();
    EXPECT_NEAR(bar->localScale().x, 0.02f, 1e-6f);
    // With the parameters 8 and 1 the same distance of 4 gives 0.01, the value that 1.5 had with
    // the defaults.
    manager->SetGameConstParam(id, 8, 1);
    Frame();
    EXPECT_NEAR(bar->localScale().x, 0.01f, 1e-6f) << "inside the new range";
}

TEST_F(TransformFollowTest, WithoutACameraNothingMovesAndADestroyedFollowerIsSkipped) {
    Transform* hero = Unit("Hero", {3, 0, 0});
    Transform* gone = Unit("Gone");
    Transform* bar = Unit("Bar");
    manager->AddFollowVo(0, gone, hero, false, 0, 1, 0, false);
    manager->AddFollowVo(0, bar, hero, false, 0, 1, 0, false);
    engine::LogCapture log;
    engine::Object::DestroyNow(gone->sceneObject());
    // Two frames, one log line: the lost follower is reported once and the one after it still
    // moves.
    Frame(2);
    EXPECT_VEC_NEAR(bar->position(), Vector3(3, 1, 0));
    EXPECT_EQ(Lines(log, "follower was destroyed"), 1u);

    engine::Object::DestroyNow(camera->sceneObject());
    // With a camera the bar would go to (0, 1, 0); without one even the plain kind stays where it
    // was.
    hero->set_position({0, 0, 0});
    Frame();
    EXPECT_VEC_NEAR(bar->position(), Vector3(3, 1, 0));
}

TEST_F(TransformFollowTest, ScriptsReachTheManagerAndTheTypeValues) {
    script::Env env;
    vorne::RegisterShellBindings(env);
    Transform* bar = Unit("Bar");
    env.Global().Set("bar", bar);
    env.Global().Set("hero", Unit("Hero", {0, 0, 2}));
    vorne_test::ExpectLuaCases(env, R"(
        local M = Native.TransformFollowManager.Instance
        local T = Native.EnumTransformFollowType
        id = M:AddFollowVo(T.None, bar, hero, false, 0, 1, 0, false)
        cam = M.MainCamera
    )", {
        {"the type values", "Native.EnumTransformFollowType.OnlyAngle == 1 and "
                            "Native.EnumTransformFollowType.AngleAndScale == 2"},
        {"the first id", "id == 1"},
        {"the main camera", "cam ~= nil and not cam:IsNull()"},
    });
    // The script calls the update itself and no frame is run, so the position below comes from
    // this call alone.
    env.RunChunk("Native.TransformFollowManager.Instance:LateUpdate()");
    EXPECT_VEC_NEAR(bar->position(), Vector3(0, 1, 2));
}

}  // namespace
}  // namespace follow_test
