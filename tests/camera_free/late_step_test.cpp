// The free camera's creation and late step: bus subscriptions, the follow point, when the brain
// is stepped, the vertical smoothing and the second-target smoothing.
#include <gtest/gtest.h>

#include "engine/device/preferences.h"
#include "engine/object/object.h"
#include "tests/camera_free/free_camera_fixture.h"

namespace free_camera_test {
namespace {

using vorne::EventEnum;
using vorne::EventManager;
using LerpCheck = CMCameraFree::LerpCheck;

TEST_F(FreeCameraTest, CreationSubscribesResetsAndDestroyingUnsubscribes) {
    EXPECT_EQ(EventManager::CallbackCount(static_cast<int>(EventEnum::lateUpdate)), 1u);
    EXPECT_EQ(EventManager::CallbackCount(static_cast<int>(EventEnum::update)), 1u);
    EXPECT_EQ(cam->m_Manager.get(), manager);
    EXPECT_EQ(cam->orvane3rdPersonFollow(), body);
    // ResetCamera at creation: the 3D defaults on the body and the goals.
    EXPECT_FLOAT_EQ(body->cameraDistance, 7.5f);
    EXPECT_EQ(body->shoulderOffset, Vector3(0, -0.4f, 0));
    EXPECT_FLOAT_EQ(body->verticalArmLength, 0.4f);
    EXPECT_FLOAT_EQ(cam->OrvaneTargetPitch(), 20.0f);
    EXPECT_FLOAT_EQ(cam->OrvaneTargetYaw(), 0.0f);
    // Half the screen, wholly off it.
    EXPECT_EQ(cam->joystickBounds, engine::Rect(-640, -360, 640, 360));

    engine::Object::DestroyNow(cam->sceneObject());
    EXPECT_EQ(EventManager::CallbackCount(static_cast<int>(EventEnum::lateUpdate)), 0u);
    EXPECT_EQ(EventManager::CallbackCount(static_cast<int>(EventEnum::update)), 0u);
}

TEST_F(FreeCameraTest, TheJoystickAreaTakesIntegerHalvesOfTheScreen) {
    engine::Screen::SetSize(1001, 501);
    CMCameraFree* other = SceneObject::Create("Other Free Camera")->AddComponent<CMCameraFree>();
    EXPECT_EQ(other->joystickBounds, engine::Rect(-500, -250, 500, 250));
    EXPECT_NE(other->orvane3rdPersonFollow(), nullptr) << "its virtual camera and body were added";
}

TEST_F(FreeCameraTest, AnglesWrapAndClampOneStepAtATime) {
    struct Case {
        float angle, min, max, clamped;
    };
    for (const Case& c : std::vector<Case>{{-370, -30, 35, -10}, {725, 0, 400, 365}, {10, 0, 5, 5}, {-5, 0, 5, 0}, {3, 0, 5, 3}})
        EXPECT_FLOAT_EQ(CMCameraFree::ClampAngle(c.angle, c.min, c.max), c.clamped) << c.angle;
    struct Wrap {
        float angle, wrapped;
    };
    for (const Wrap& w : std::vector<Wrap>{{190, -170}, {180, 180}, {-190, -190}, {540, 180}, {725, 5}, {-725, -5}})
        EXPECT_FLOAT_EQ(CMCameraFree::WrapAngle(w.angle), w.wrapped) << w.angle;
}

TEST_F(FreeCameraTest, TheBrainIsSteppedWhileDisabledButNotWithoutAPlayer) {
    Frame();
    const int idle = brain->stepCount();
    Frame(3);
    EXPECT_EQ(brain->stepCount(), idle) << "enabled without a player: no step";
    cam->SetEnable(false);
    EXPECT_FALSE(vcam->enabled());
    Frame(3);
    EXPECT_EQ(brain->stepCount(), idle + 3) << "disabled: stepped every late step";
    cam->SetEnable(true);
    Bind();
    const int bound = brain->stepCount();
    EXPECT_EQ(bound, idle + 4) << "UpdateTarget steps once";
    Frame(2);
    EXPECT_EQ(brain->stepCount(), bound + 2);
}

TEST_F(FreeCameraTest, TheFollowPointIsMadeOnceAboveTheMountAndTheCameraStandsBehindIt) {
    manager->UpdateOffesetY(0.5f);
    Bind();
    Transform* fp = FollowPoint();
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(fp->sceneObject()->name(), "FollowTarget_3rd");
    EXPECT_EQ(fp->parent(), cam->transform()->parent());
    EXPECT_EQ(vcam->follow.get(), fp);
    EXPECT_EQ(vcam->lookAt.get(), fp);
    EXPECT_LT(Vector3::Distance(fp->position(), Vector3(2, 2.0f, 1)), 1e-4f);
    EXPECT_NEAR(fp->euler().y, 30.0f, 1e-3f) << "the main player's rotation";

    Frame(5);
    // Behind the point along its forward, by the body's distance (the arm and shoulder aside).
    const Vector3 back = CameraPosition() - fp->position();
    EXPECT_GT(back.magnitude(), 6.5f);
    EXPECT_LT(Vector3::Dot(back, fp->forward()), -6.0f);

    // A second InitMainPlayer re-targets the same point on the next late step.
    Transform* other = SceneObject::Create("Other Mount")->transform();
    other->set_position({-4, 1, 5});
    manager->InitMainPlayer(player, other, nullptr);
    Frame();
    EXPECT_EQ(FollowPoint(), fp);
    EXPECT_LT(Vector3::Distance(fp->position(), Vector3(-4, 1.5f, 5)), 1e-4f);
}

TEST_F(FreeCameraTest, ADestroyedFollowPointIsMadeAgain) {
    Bind();
    Frame();
    Transform* first = FollowPoint();
    engine::Object::DestroyNow(first->sceneObject());
    Frame();
    ASSERT_NE(FollowPoint(), nullptr);
    EXPECT_EQ(vcam->follow.get(), FollowPoint());
    EXPECT_LT(Vector3::Distance(FollowPoint()->position(), hand->position()), 1e-4f);
}

// The smoothing compares the follow point with the goal, offset included: standing still with an
// offset is "level", and the point sits on the goal.
TEST_F(FreeCameraTest, VerticalSmoothingMeasuresAgainstTheOffsetGoal) {
    manager->UpdateOffesetY(1.0f);
    Bind();
    Frame(3);
    EXPECT_EQ(cam->lerpCheck, LerpCheck::Normal);
    EXPECT_FLOAT_EQ(cam->lerpTerm, 0.0f);
    EXPECT_NEAR(FollowPoint()->position().y, 2.5f, 1e-4f);

    // Up one frame, then down: the reversal is eased over 1 / lerpSpeed seconds.
    player->set_position(player->position() + Vector3(0, 0.5f, 0));
    Frame();
    EXPECT_EQ(cam->lerpCheck, LerpCheck::Up);
    EXPECT_NEAR(FollowPoint()->position().y, 3.0f, 1e-4f) << "a plain move is followed at once";
    player->set_position(player->position() - Vector3(0, 0.5f, 0));
    Frame();
    EXPECT_EQ(cam->lerpCheck, LerpCheck::LerpPlay);
    const float y = FollowPoint()->position().y;
    EXPECT_GT(y, 2.5f);
    EXPECT_LT(y, 3.0f);
    Frame(3);
    EXPECT_EQ(cam->lerpCheck, LerpCheck::Normal) << "lerpTerm passed 1 after 1/10 s";
    Frame();
    EXPECT_NEAR(FollowPoint()->position().y, 2.5f, 1e-3f);
}

// With a second target the whole position decides whether the point is on its goal: a goal that
// moved only in depth is smoothed towards, not jumped to.
TEST_F(FreeCameraTest, SecondTargetSmoothingTestsTheWholePosition) {
    Transform* boss = SceneObject::Create("Boss")->transform();
    boss->set_position({2, 0, 12});
    Bind(boss);
    Frame();
    EXPECT_LT(Vector3::Distance(FollowPoint()->position(), hand->position()), 1e-4f);

    cam->isLerpPosition = true;
    player->set_position(player->position() + Vector3(0, 0, 3));  // x unchanged
    Frame();
    const float z = FollowPoint()->position().z;
    EXPECT_GT(z, 1.0f + 0.01f);
    EXPECT_LT(z, 4.0f - 0.01f) << "smoothed, not put on the goal";
    EXPECT_TRUE(cam->isLerpPosition);
    EXPECT_TRUE(StepUntil([&] { return !cam->isLerpPosition; }, 300));
    EXPECT_LT(Vector3::Distance(FollowPoint()->position(), hand->position()), 0.011f);
    EXPECT_FALSE(cam->m_isBossBattle);
}

TEST_F(FreeCameraTest, BossModeFramesTheMidpointAtBossSpeed) {
    Transform* boss = SceneObject::Create("Boss")->transform();
    boss->set_position({2, 1.5f, 11});
    Bind(boss);
    cam->cameraPoint = 1;
    cam->SwitchState(State::BossBattle, false);
    EXPECT_TRUE(cam->m_isBossBattle);
    Frame();
    EXPECT_LT(Vector3::Distance(FollowPoint()->position(), Vector3(2, 1.5f, 6)), 1e-4f);
    EXPECT_TRUE(cam->m_isBossBattle);
    // Without the second target the correction ends, the state stays.
    manager->set_secondTarget(nullptr);
    Frame();
    EXPECT_FALSE(cam->m_isBossBattle);
    EXPECT_EQ(cam->CurState(), State::BossBattle);
}

TEST_F(FreeCameraTest, ThreeDModeFollowsTheStoredCameraMode) {
    struct Case {
        bool stored;
        int value;
        bool is3D;
    };
    for (const Case& c : std::vector<Case>{{false, 0, true}, {true, 1, true}, {true, 2, false}, {true, 0, false}}) {
        engine::Preferences::DeleteAll();
        if (c.stored) engine::Preferences::SetInt("CameraMode", c.value);
        EXPECT_EQ(cam->is3DMode(), c.is3D) << c.stored << " " << c.value;
    }
}

}  // namespace
}  // namespace free_camera_test
