// Input the free camera must survive: players at NaN, infinite or absurd positions, a follow
// target destroyed under it, goals and speeds that scripts set to NaN, and recorded touch
// scripts with zero-span pinches, fingers that vanish mid-gesture and floods of touches. No NaN
// may reach the camera's pose, and the camera follows again once the target is sound.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/recorded_input_source.h"
#include "engine/object/object.h"
#include "tests/camera_free/free_camera_fixture.h"

namespace free_camera_test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class BadInputTest : public FreeCameraTest {
protected:
    void SetUp() override {
        FreeCameraTest::SetUp();
        Bind();
        Frame(3);
    }
    void ExpectSoundPose(const std::string& what) {
        EXPECT_TRUE(Finite(CameraPosition())) << what;
        EXPECT_TRUE(Finite(CameraRotation())) << what;
        EXPECT_TRUE(Finite(FollowPoint()->position())) << what;
        EXPECT_TRUE(Finite(FollowPoint()->rotation())) << what;
        EXPECT_TRUE(std::isfinite(body->cameraDistance)) << what;
    }
    // The camera follows a sound target again: the follow point lands on the mount.
    void ExpectFollowsAgain(Transform* mount) {
        Frame(2);
        EXPECT_LT(Vector3::Distance(FollowPoint()->position(), mount->position()), 1e-3f);
        EXPECT_LT(Vector3::Distance(CameraPosition(), FollowPoint()->position()), 55.0f) << "within the zoom range";
        ExpectSoundPose("after recovery");
    }
};

TEST_F(BadInputTest, PlayersThatCannotBeFollowedLeaveTheLastPose) {
    struct Case {
        const char* what;
        Vector3 position;
        bool nanRotation;
        bool idles;  // the engine itself turns a NaN rotation into none: that player is followed
    };
    const std::vector<Case> cases = {
        {"NaN position", {kNaN, 0, 1}, false, true},
        {"infinite position", {2, kInf, 1}, false, true},
        {"far beyond the world", {1e30f, 0, -1e30f}, false, true},
        {"just past the limit", {2e7f, 0, 0}, false, true},
        {"NaN rotation", {2, 0, 1}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 pose = CameraPosition();
        const int steps = brain->stepCount();
        player->set_position(c.position);
        if (c.nanRotation) player->set_rotation(Quaternion(kNaN, 0, 0, 1));
        Frame(3);
        ExpectSoundPose(c.what);
        if (c.idles) {
            EXPECT_EQ(CameraPosition(), pose);
            EXPECT_EQ(brain->stepCount(), steps) << "idles as without a player";
        }
        player->set_position({2, 0, 1});
        player->set_euler({0, 30, 0});
        ExpectFollowsAgain(hand);
    }
    // A huge but sane world position is still followed.
    player->set_position({50000, 10, -50000});
    ExpectFollowsAgain(hand);
}

TEST_F(BadInputTest, ADestroyedFollowTargetIdlesUntilTheNextTarget) {
    const Vector3 pose = CameraPosition();
    engine::Object::DestroyNow(player->sceneObject());  // the mount goes with it
    Frame(3);
    EXPECT_EQ(CameraPosition(), pose);
    ExpectSoundPose("target destroyed");
    EXPECT_EQ(vcam->follow.get(), FollowPoint()) << "the follow point itself lives on";

    player = SceneObject::Create("Player 2")->transform();
    player->set_position({-3, 0, 4});
    hand = SceneObject::Create("Mount 2")->transform();
    hand->SetParent(player, false);
    hand->set_localPosition({0, 1.5f, 0});
    Bind();
    ExpectFollowsAgain(hand);
}

TEST_F(BadInputTest, NonFiniteGoalsAndSpeedsFromScriptsNeverReachThePose) {
    struct Case {
        const char* what;
        void (*spoil)(CMCameraFree&);
    };
    const std::vector<Case> cases = {
        {"yaw goal", [](CMCameraFree& c) { c.set_OrvaneTargetYaw(kNaN); }},
        {"pitch goal", [](CMCameraFree& c) { c.set_OrvaneTargetPitch(kInf); }},
        {"distance goal", [](CMCameraFree& c) { c.set_ZommDistance(kNaN); }},
        {"zoom speed", [](CMCameraFree& c) { c.set_ZommDistance(20); c.set_ZommSpeed(kNaN); }},
        {"turn speed", [](CMCameraFree& c) { c.set_OrvaneTargetYaw(150); c.isLerpRotation = true; c.initRotationSpeed = kNaN; }},
        {"vertical speed", [](CMCameraFree& c) { c.lerpCheck = CMCameraFree::LerpCheck::LerpPlay; c.lerpSpeed = kNaN; }},
        {"clamps", [](CMCameraFree& c) { c.topClamp_Free = kNaN; c.bottomClamp_Free = kNaN; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil(*cam);
        Frame(3);
        ExpectSoundPose(c.what);
        // Back to the default tunings: it follows and turns again.
        cam->initRotationSpeed = 8;
        cam->lerpSpeed = 10;
        cam->topClamp_Free = 35;
        cam->bottomClamp_Free = -30;
        cam->set_ZommSpeed(-1);
        ExpectFollowsAgain(hand);
    }
}

// A recorded script as a device might produce it. Every frame must leave a sound pose, and a
// clean drag at the end still turns the camera.
TEST_F(BadInputTest, RecordedTouchScriptsWithBrokenGesturesAreSurvived) {
    std::string script =
        "# a pinch of zero span: both fingers on one point, moving together\n"
        "10 touch began 0 640 360\n"
        "10 touch began 1 640 360\n"
        "11 touch moved 0 700 300\n"
        "11 touch moved 1 700 300\n"
        "12 touch moved 0 640 360\n"
        "12 touch moved 1 640 360\n"
        "# the first finger vanishes mid-gesture (cancelled); the second keeps moving\n"
        "13 touch canceled 0 640 360\n"
        "14 touch moved 1 900 100\n"
        "15 touch moved 1 100 700\n"
        "16 touch ended 1 100 700\n"
        "# a drag whose finger is lost and comes down again elsewhere without lifting\n"
        "20 touch began 2 300 300\n"
        "21 touch moved 2 320 300\n"
        "22 touch began 2 1000 600\n"
        "23 touch moved 2 1010 610\n"
        "24 touch ended 2 1010 610\n";
    // Thousands of touches in one frame: every finger down, moved and lifted many times over.
    for (int i = 0; i < 4000; ++i) {
        const int finger = i % 32;
        const char* phase = (i / 32) % 3 == 0 ? "began" : ((i / 32) % 3 == 1 ? "moved" : "ended");
        script += "30 touch " + std::string(phase) + " " + std::to_string(finger) + " " + std::to_string(i % 1280) +
                  " " + std::to_string((i * 7) % 720) + "\n";
    }
    for (int i = 0; i < 32; ++i) script += "31 touch ended " + std::to_string(i) + " 10 10\n";
    // The clean drag.
    script +=
        "40 touch began 5 600 300\n"
        "41 touch moved 5 640 300\n"
        "42 touch moved 5 680 300\n"
        "43 touch ended 5 680 300\n";
    auto source = std::make_unique<engine::RecordedInputSource>(engine::RecordedInputSource::Parse(script, "bad"));
    ASSERT_EQ(source->rejectedLines(), 0u);
    frames.player().SetInputSource(std::move(source));

    float yawBeforeDrag = 0;
    while (engine::Time::frameNumber() < 45) {
        if (engine::Time::frameNumber() == 40) yawBeforeDrag = cam->OrvaneTargetYaw();
        Frame();
        ExpectSoundPose("frame " + std::to_string(engine::Time::frameNumber()));
        EXPECT_LE(cam->_touchIdxList.size(), 2u);
    }
    EXPECT_NEAR(cam->OrvaneTargetYaw(), yawBeforeDrag + 4.0f, 1e-3f) << "the clean drag turned it";
    EXPECT_TRUE(cam->_touchIdxList.empty());
}

}  // namespace
}  // namespace free_camera_test
