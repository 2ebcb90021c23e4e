// The free camera's states: the guarded switch, the per-state rules and the script operations
// that set yaw, pitch and distance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "tests/camera_free/free_camera_fixture.h"

namespace free_camera_test {
namespace {

using Row = CMCameraFree::AutoNavRotateSpeedData;

// Each test starts from a bound camera that has already run one frame, with the events of that
// setup cleared. The tests then set fields of the camera directly, so a state's rule can be
// checked without playing through what normally leads to it.
class StatesTest : public FreeCameraTest {
protected:
    void SetUp() override {
        FreeCameraTest::SetUp();
        Bind();
        Frame();
        ClearEvents();
    }
    // Yaw and Pitch read where the follow point really looks, in contrast to OrvaneTargetYaw and
    // OrvaneTargetPitch, which are the goals. Comparing the two tells a goal that was merely set
    // from a turn that was carried out.
    float Yaw() const { return FollowPoint()->euler().y; }
    float Pitch() const { return FollowPoint()->euler().x; }
    // Puts the state in place without the switch's guards and side effects.
    void Force(State s) { cam->m_CurState = s; }
};

TEST_F(StatesTest, SwitchesAreGuarded) {
    // The three flags are the guards: a running drag, the bar on auto-navigation and the order to
    // keep a zoom-and-turn. A refused switch is written as an expected state equal to the one it
    // started from.
    struct Case {
        const char* what;
        State from, to;
        bool dragging, notAutoNav, keepZoom;
        State expected;
    };
    const std::vector<Case> cases = {
        {"plain switch", State::Normal, State::BossBattle, false, false, false, State::BossBattle},
        {"to the same state", State::Normal, State::Normal, false, false, false, State::Normal},
        {"AutoNav from AutoNav", State::AutoNav, State::AutoNav, false, false, false, State::AutoNav},
        {"AutoNav from manual while dragging", State::AutoNavManual, State::AutoNav, true, false, false, State::AutoNavManual},
        {"AutoNav from manual after the lift", State::AutoNavManual, State::AutoNav, false, false, false, State::AutoNav},
        {"AutoNav refused everywhere when barred", State::Normal, State::AutoNav, false, true, false, State::Normal},
        {"AutoNav barred from manual too", State::AutoNavManual, State::AutoNav, false, true, false, State::AutoNavManual},
        {"nothing leaves a kept zoom-and-turn", State::ZoomAndRotation, State::Normal, false, false, true, State::ZoomAndRotation},
        {"not even AutoNav", State::ZoomAndRotation, State::AutoNav, false, false, true, State::ZoomAndRotation},
        {"a zoom-and-turn that is not kept is left", State::ZoomAndRotation, State::Normal, false, false, false, State::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The start state is forced because SwitchState itself would refuse some of these starts,
        // for example leaving ZoomAndRotation while the previous row's keep flag is still set.
        Force(c.from);
        cam->m_IsRotate = c.dragging;
        cam->isNotAutoNav = c.notAutoNav;
        cam->isNotStopZoomAndRotation = c.keepZoom;
        // Both smoothing flags start lowered, so a raised flag afterwards can come only from this
        // row's switch, which asks for smoothing with its second argument.
        cam->isLerpPosition = false;
        cam->isLerpRotation = false;
        cam->SwitchState(c.to, true);
        EXPECT_EQ(cam->CurState(), c.expected);
        // Landing in the requested state is not enough to count as accepted. Normal to Normal ends
        // where it was asked to, but nothing was switched, so the flags must stay down;
        // AutoNavManual to AutoNav after the lift changes the state and must raise both.
        const bool accepted = c.expected == c.to && c.from != c.to;
        EXPECT_EQ(cam->isLerpPosition, accepted) << "a refused switch leaves the smoothing flags";
        EXPECT_EQ(cam->isLerpRotation, accepted);
    }
}

// The switches form one chain, so each step relies on the state the previous one left. A flag that
// a switch should clear is raised by hand first, since otherwise the check would pass without the
// switch doing anything.
TEST_F(StatesTest, EnteringAndLeavingStatesRunTheirSteps) {
    body->cameraDistance = 6.0f;
    cam->SwitchState(State::StartCollect, false);
    EXPECT_FLOAT_EQ(cam->preCollectDistance, 6.0f);
    cam->m_NeedStopCollect = true;
    cam->SwitchState(State::StartCollect2, false);
    EXPECT_FALSE(cam->m_NeedStopCollect);

    cam->m_AllowAutoNavAmend = true;
    cam->SwitchState(State::AutoNav, false);
    EXPECT_FALSE(cam->m_AllowAutoNavAmend);
    // Leaving AutoNav takes the goals from where the follow point looks.
    FollowPoint()->set_euler({40, 100, 0});
    cam->SwitchState(State::Normal, false);
    EXPECT_NEAR(cam->OrvaneTargetYaw(), 100.0f, 1e-3f);
    EXPECT_NEAR(cam->OrvaneTargetPitch(), 40.0f, 1e-3f);

    // StopCameraLerp folds a pitch read as 350 (looking up 10) into the clamp range.
    FollowPoint()->set_euler({-10, 100, 0});
    // The angle is set as -10 but reads back as 350. Clamped as it stands, it would end at the
    // upper limit and throw the view to the other extreme.
    cam->StopCameraLerp();
    EXPECT_NEAR(cam->OrvaneTargetPitch(), -10.0f, 1e-3f);

    // The flag is checked before any frame runs, because a frame drops it again while there is no
    // second target.
    cam->SwitchState(State::BossBattle, false);
    EXPECT_TRUE(cam->m_isBossBattle);
}

// The turn has a constant speed in degrees per second and does not depend on the 60 degrees still
// to go. At speed 8, a frame of 1/30 second moves the yaw from 30 to about 30.27.
TEST_F(StatesTest, NormalTurnsTowardsTheGoalsAtTheChosenSpeed) {
    struct Case {
        const char* what;
        bool boss, trap;
        float speed;
    };
    for (const Case& c : std::vector<Case>{{"initial speed", false, false, 8},
                                           {"boss speed", true, false, 5},
                                           {"trap speed wins", true, true, 5}}) {
        SCOPED_TRACE(c.what);
        cam->bossCamerafSpeed = 5;
        // The trap speed differs from the boss speed in the third row alone, where both flags are
        // set. There the expected speed becomes 3 in place of the row's own 5, which shows which
        // of the two was used.
        cam->trapCamerafSpeed = c.boss && c.trap ? 3 : 5;
        const float expected = c.boss && c.trap ? 3 : c.speed;
        FollowPoint()->set_euler({20, 30, 0});
        cam->set_OrvaneTargetPitch(20);
        cam->set_OrvaneTargetYaw(90);
        cam->isLerpRotation = true;
        cam->isTrap = c.trap;
        // The bus frame keeps m_isBossBattle only with a second target: call the step directly.
        cam->m_isBossBattle = c.boss;
        cam->ClickUpdate();
        EXPECT_FLOAT_EQ(cam->rotationSpeed, expected);
        EXPECT_NEAR(Yaw(), 30 + expected * engine::Time::frameTime(), 1e-2f);
    }
    // Reaching the goal ends the smoothing and the trap.
    cam->isLerpRotation = true;
    cam->isTrap = true;
    // The goals are still yaw 90 and pitch 20 from the loop, so this pose has already arrived and
    // a single step must end the turn.
    FollowPoint()->set_euler({20, 90, 0});
    cam->ClickUpdate();
    EXPECT_FALSE(cam->isLerpRotation);
    EXPECT_FALSE(cam->isTrap);
    // Without smoothing the goal is taken at once; in 2D at the 2D pitch.
    cam->m_Is3D = false;
    cam->set_OrvaneTargetYaw(200);
    cam->ClickUpdate();
    EXPECT_NEAR(Yaw(), 200.0f, 1e-3f);
    // The pitch goal was left at 20, yet the follow point ends at 35: in 2D the mode's own pitch
    // replaces the goal.
    EXPECT_NEAR(Pitch(), 35.0f, 1e-3f);
}

// Leaving 3D passes through the SwitchTo2D state, which hands over to Normal once pitch and
// distance have arrived. Going back to 3D needs no such state and stays in Normal.
TEST_F(StatesTest, Switching3DOffGlidesTo2DAndReturnsToNormal) {
    cam->Switch3DMode(false);
    EXPECT_TRUE(cam->m_LockCameraPositionY);
    EXPECT_EQ(cam->CurState(), State::SwitchTo2D);
    EXPECT_FALSE(cam->Is3D());
    Begin(600, 300);
    // At 0.05 degrees per pixel, these 100 pixels upwards would lower the pitch by 5 if the drag
    // were let through.
    Move(600, 400);
    EXPECT_FLOAT_EQ(cam->OrvaneTargetPitch(), 35.0f) << "pitch drags are locked; the state sets the 2D pitch";
    End(600, 400);
    ASSERT_TRUE(StepUntil([&] { return cam->CurState() == State::Normal; }, 300));
    // The tolerance of 0.11, here and for the distance, admits a glide that ends just short of its
    // goal.
    EXPECT_NEAR(Pitch(), 35.0f, 0.11f);
    EXPECT_NEAR(body->cameraDistance, 10.0f, 0.11f);
    cam->Switch3DMode(true);
    EXPECT_FALSE(cam->m_LockCameraPositionY);
    EXPECT_EQ(cam->CurState(), State::Normal);
}

TEST_F(StatesTest, AutoNavWaitsForTheGapThenTurnsByTheTable) {
    // A row holds a gap in degrees and the speed used up to that gap. The rows must be in
    // ascending order of gap for the lookup to find the nearest one above.
    cam->autoNavRotateSpeedList = {Row{20, 1}, Row{45, 2}, Row{90, 3}};
    cam->SwitchState(State::AutoNav, false);
    // The player turned 25 degrees away: under the 30 degree offset nothing turns.
    FollowPoint()->set_euler({20, 30, 0});
    player->set_euler({0, 55, 0});
    Frame();
    EXPECT_NEAR(Yaw(), 30.0f, 1e-3f);
    EXPECT_FALSE(cam->m_AllowAutoNavAmend);
    // 40 degrees: the second row (45) turns at 2 per second of the remaining way.
    player->set_euler({0, 70, 0});
    Frame();
    EXPECT_TRUE(cam->m_AllowAutoNavAmend);
    const float turned = Yaw();
    // A rate of 2 per second on a gap of 40 degrees is 80 degrees per second, about 2.7 degrees in
    // a frame of 1/30 second. The bounds accept that and rule out both no turn and a jump to the
    // player's yaw.
    EXPECT_GT(turned, 30.5f);
    EXPECT_LT(turned, 35.0f);
    EXPECT_NEAR(Pitch(), 20.0f, 0.5f) << "the auto-navigation pitch";
    // The turning goes on below the offset.
    FollowPoint()->set_euler({20, 60, 0});
    Frame();
    // The gap is now 10 degrees, under the 30 degree offset, but m_AllowAutoNavAmend was raised by
    // the larger gap and keeps the turn going. The first row applies, at the slower rate of 1.
    EXPECT_GT(Yaw(), 60.1f);
    EXPECT_NEAR(FollowPoint()->euler().z, 0.0f, 1e-3f) << "no roll";

    // A gap beyond every row reads the third row; a shorter table fails the step with a log line.
    cam->autoNavRotateSpeedList = {Row{10, 1}, Row{20, 2}};
    FollowPoint()->set_euler({20, 60, 0});
    // From 60 to 250 the shorter way round is 170 degrees, beyond both rows, and there is no third
    // row to fall back on.
    player->set_euler({0, 250, 0});
    engine::LogCapture log;
    Frame();
    EXPECT_TRUE(log.Contains("autoNavRotateSpeedList"));
}

TEST_F(StatesTest, ResetWaitsForTheStillPlayerThenReturnsBehindIt) {
    player->set_euler({0, 120, 0});
    cam->m_ResetCameraAnglesYChangeTime = 0;
    cam->SwitchState(State::ResetCamera, false);
    ASSERT_EQ(cam->CurState(), State::ResetCamera);
    FollowPoint()->set_euler({20, 30, 0});
    // Moving every step keeps it waiting.
    for (int i = 0; i < 5; ++i) {
        // The step of 0.2 units counts as movement and renews the wait, so the yaw must not change
        // even though the player faces 120.
        player->set_position(player->position() + Vector3(0.2f, 0, 0));
        Frame();
        EXPECT_NEAR(Yaw(), 30.0f, 1e-3f) << i;
    }
    // The last moving step counted down from 3; one still step still waits, the next returns.
    Frame();
    EXPECT_NEAR(Yaw(), 30.0f, 1e-3f);
    Frame();
    EXPECT_GT(Yaw(), 31.0f);
    // The player's yaw is taken as the goal when the return begins, and the follow point then
    // glides there over many frames.
    EXPECT_NEAR(cam->m_TargetResetCameraMainPlayerAnglesY, 120.0f, 1e-3f);
    EXPECT_FLOAT_EQ(body->cameraDistance, 7.5f);
    ASSERT_TRUE(StepUntil([&] { return cam->CurState() == State::Normal; }, 600));
    EXPECT_NEAR(Yaw(), 120.0f, 0.2f);
    EXPECT_FLOAT_EQ(cam->OrvaneTargetPitch(), 20.0f);

    // A drag leaves the reset for Normal.
    cam->SwitchState(State::ResetCamera, false);
    Begin(600, 300);
    Move(640, 300);
    EXPECT_EQ(cam->CurState(), State::Normal);
    End(640, 300);
}

TEST_F(StatesTest, ADragDuringAutoNavGoesManualAndBackAfterTheLift) {
    cam->autoNavRotateSpeedList = {Row{20, 1}, Row{45, 2}, Row{90, 3}};
    cam->set_IsNav(true);
    cam->SwitchState(State::AutoNav, false);
    Begin(600, 300);
    Move(640, 300);
    EXPECT_EQ(cam->CurState(), State::AutoNavManual);
    // The goal after the first move is the base for the second: another 40 pixels at 0.05 degrees
    // add 2. The follow point must show them in the same frame, without smoothing.
    const float yaw = cam->OrvaneTargetYaw();
    Move(680, 300);
    EXPECT_NEAR(Yaw(), yaw + 2.0f, 1e-2f) << "manual: the goal is taken at once";
    EXPECT_EQ(cam->CurState(), State::AutoNavManual);
    End(680, 300);
    // While the finger is down, the guard on AutoNavManual holds the state. With the finger
    // lifted, the next frame can switch back.
    Frame();
    EXPECT_EQ(cam->CurState(), State::AutoNav);
}

TEST_F(StatesTest, CollectStatesFaceThePlayerAndHoldTheCollectDistance) {
    cam->SwitchState(State::StartCollect, false);
    Frame();
    const Vector3 f = player->forward();
    // The view is the reverse of the player's forward, raised by 5 before normalizing. For a
    // player at yaw 30, forward is (0.5, 0, 0.87), which gives (-0.5, 5, -0.87) and so a view
    // almost straight up.
    const Vector3 expected = Vector3(-f.x, 5 - f.y, -f.z).normalized();
    EXPECT_LT(Vector3::Distance(FollowPoint()->forward(), expected), 1e-3f);
    ASSERT_TRUE(StepUntil([&] { return std::fabs(body->cameraDistance - 3.0f) < 1e-3f; }, 300));
    cam->NeedStopCollect();
    EXPECT_EQ(cam->CurState(), State::Normal);
    EXPECT_FLOAT_EQ(body->cameraDistance, 7.5f) << "back to the distance saved on entry";
    EXPECT_TRUE(cam->m_NeedStopCollect);

    cam->SwitchState(State::StartCollect2, false);
    // The rotation is taken after the switch, so the comparison covers what the state does in its
    // frames and not the entry itself.
    const Quaternion turned = FollowPoint()->rotation();
    Frame(3);
    EXPECT_LT(body->cameraDistance, 7.5f);
    EXPECT_EQ(FollowPoint()->rotation(), turned) << "the second collect does not turn";
    cam->ResetCameraDistance();
    // These extra frames matter: if the state were still pulling the distance in, the restored
    // value would not last through them.
    Frame(3);
    EXPECT_FLOAT_EQ(body->cameraDistance, cam->preCollectDistance) << "stopped setting the distance";
}

TEST_F(StatesTest, ScriptOperationsSetTheGoals) {
    // A zero stands for "not given" in two of the arguments: a zero yaw takes the player's and a
    // zero distance leaves the current one. Pitch has no such case here.
    cam->ResetCameraParam(9, 25, 0);
    EXPECT_FLOAT_EQ(body->cameraDistance, 9.0f);
    EXPECT_FLOAT_EQ(cam->ZommDistance(), 9.0f);
    EXPECT_FLOAT_EQ(cam->OrvaneTargetPitch(), 25.0f);
    EXPECT_NEAR(cam->OrvaneTargetYaw(), 30.0f, 1e-3f) << "yaw 0: the player's";
    cam->ResetCameraParam(0, 15, 45);
    EXPECT_FLOAT_EQ(body->cameraDistance, 9.0f) << "distance 0 keeps it";
    EXPECT_FLOAT_EQ(cam->OrvaneTargetYaw(), 45.0f);

    // One unit along +X from the follow point is a yaw of 90. The call sets goals and raises flags
    // and does not turn the follow point itself, so Normal can glide there at the trap speed.
    cam->LookRotation(FollowPoint()->position() + Vector3(1, 0, 0), Vector3::up(), true);
    EXPECT_NEAR(cam->OrvaneTargetYaw(), 90.0f, 1e-3f);
    EXPECT_TRUE(cam->isTrap);
    EXPECT_TRUE(cam->isLerpRotation);

    FollowPoint()->set_euler({12, 300, 0});
    // It is the yaw that changes: it goes from 300 to the player's 30, directly on the follow
    // point, while the pitch of 12 is kept.
    cam->ResetCameraPitch();
    EXPECT_NEAR(Pitch(), 12.0f, 1e-3f);
    EXPECT_NEAR(Yaw(), 30.0f, 1e-3f);

    cam->ResetCameraLerp();
    EXPECT_FLOAT_EQ(cam->OrvaneTargetYaw(), 0.0f);
    EXPECT_FLOAT_EQ(cam->OrvaneTargetPitch(), 20.0f);
    EXPECT_NEAR(cam->m_TargetResetCameraMainPlayerAnglesY, 30.0f, 1e-3f);
    Force(State::BossBattle);
    // A pitch of 3 is far from the 20 that the reset would write, so an unwanted reset in
    // BossBattle would show.
    cam->set_OrvaneTargetPitch(3);
    cam->ResetCameraLerp();
    EXPECT_FLOAT_EQ(cam->OrvaneTargetPitch(), 3.0f) << "only in Normal";

    cam->EnableAutoNavMode(true);
    EXPECT_FALSE(cam->m_AllowAutoNavAmend);
}

TEST_F(StatesTest, TheBossCorrectionKeepsTheBossInFrame) {
    Transform* boss = SceneObject::Create("Boss")->transform();
    manager->set_secondTarget(boss);
    cam->followType = 1;
    // The offset is the half-width of the allowed range on either side of the direction to the
    // boss.
    cam->horizontalOffset = 30;
    // The boss straight ahead (+Z) of the player's mount.
    boss->set_position(hand->position() + Vector3(0, 0, 10));
    struct Case {
        const char* what;
        float viewYaw, goalYaw;
        float expected;
    };
    const std::vector<Case> cases = {
        {"within 30 degrees is left alone", 20, 20, 20},
        {"beyond it jumps to the nearer side", 60, 60, 30},
        {"or to the other one", 300, 300, 330},
    };
    // The boss lies at yaw 0, so the range runs from 330 over 0 to 30. A view at 60 is moved to
    // the near edge at 30. A view at 300 is 60 degrees off on the other side and goes to 330.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FollowPoint()->set_euler({20, c.viewYaw, 0});
        cam->set_OrvaneTargetYaw(c.goalYaw);
        cam->isLerpRotation = false;
        cam->GetFixedAngleInBossBattle();
        EXPECT_NEAR(cam->OrvaneTargetYaw(), c.expected, 1e-2f);
        // Smoothing is raised just when the goal was moved; a boss already in frame must not start
        // a glide.
        EXPECT_EQ(cam->isLerpRotation, c.expected != c.goalYaw);
    }
}

}  // namespace
}  // namespace free_camera_test
