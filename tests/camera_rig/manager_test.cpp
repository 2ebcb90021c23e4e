// The camera manager: its table, the fixed switching order, enabling one camera, the angle
// clamp, the player bindings and the impulse forwarding.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/exception.h"
#include "tests/camera_rig/rig_scene_fixture.h"

namespace rig_camera_test {
namespace {

// A switchable camera that records what it is told.
class RecordingCamera : public engine::LiveComponent, public vorne::ICMCamera {
public:
    void SetEnable(bool isEnabled) override {
        // The state is recorded even without a log; the log gets the label with "+" or "-", such
        // as "Bag+", so that order and direction can be compared as plain strings.
        on = isEnabled;
        if (log) log->push_back(label + (isEnabled ? "+" : "-"));
    }
    std::string label;
    std::vector<std::string>* log = nullptr;
    bool on = false;
};

class ManagerTest : public RigSceneTest {
protected:
    // Puts recording cameras in every entry.
    void UseRecorders() {
        const std::pair<CameraType, const char*> types[] = {
            {CameraType::Free, "Free"}, {CameraType::Bag, "Bag"}, {CameraType::Fashion, "Fashion"}, {CameraType::Closeup, "Closeup"}};
        for (auto [type, name] : types) {
            auto* r = SceneObject::Create(name)->AddComponent<RecordingCamera>();
            r->label = name;
            r->log = &log;
            // The type's number is the index, which works because these four types have the values
            // 0 to 3. Index 0 is the free camera and 1 the bag camera.
            recorders[static_cast<int>(type)] = r;
            // This replaces the scene's own camera in the manager's table, so the manager's calls
            // end up in the log.
            manager->cmCameraDic[type] = r;
        }
    }
    std::vector<std::string> log;
    RecordingCamera* recorders[4] = {};
};

// The order is Free, Bag, Closeup, Fashion whichever camera is chosen. Switching to Free therefore
// enables it before the others are disabled, while switching to Fashion disables the others first.
// None disables all four.
TEST_F(ManagerTest, SwitchingTellsTheCamerasInTheirFixedOrder) {
    UseRecorders();
    struct Case { CameraType type; std::vector<std::string> expect; };
    const Case cases[] = {
        {CameraType::Fashion, {"Free-", "Bag-", "Closeup-", "Fashion+"}},
        {CameraType::Free, {"Free+", "Bag-", "Closeup-", "Fashion-"}},
        {CameraType::Bag, {"Free-", "Bag+", "Closeup-", "Fashion-"}},
        {CameraType::Closeup, {"Free-", "Bag-", "Closeup+", "Fashion-"}},
        {CameraType::None, {"Free-", "Bag-", "Closeup-", "Fashion-"}},
    };
    for (const Case& c : cases) {
        log.clear();
        manager->SwitchSceneCamera(c.type);
        EXPECT_EQ(log, c.expect) << static_cast<int>(c.type);
        EXPECT_EQ(manager->GetCameraType(), c.type);
    }
}

TEST_F(ManagerTest, EnableCameraTouchesOnlyThatCamera) {
    UseRecorders();
    manager->SwitchSceneCamera(CameraType::Free);
    log.clear();
    manager->EnableCamera(CameraType::Bag, true);
    EXPECT_EQ(log, std::vector<std::string>{"Bag+"});
    // Two cameras may be on at once here: EnableCamera neither disables the free camera nor
    // changes the current type.
    EXPECT_TRUE(recorders[0]->on);
    EXPECT_TRUE(recorders[1]->on);
    EXPECT_EQ(manager->GetCameraType(), CameraType::Free);
}

TEST_F(ManagerTest, MissingEntriesAreErrorsToTheCaller) {
    // None is a valid argument for switching but has no camera behind it, so asking for its camera
    // is an error.
    EXPECT_THROW(manager->GetCMCamera(CameraType::None), engine::InvalidStateError);
    manager->cmCameraDic.clear();
    // With the table empty and this field null, the bag camera cannot be found. Switching to Free
    // fails too, because a switch also tells the bag camera, while enabling Free alone still
    // works.
    manager->cmCameraBag = nullptr;
    EXPECT_THROW(manager->SwitchSceneCamera(CameraType::Free), engine::InvalidStateError);
    EXPECT_THROW(manager->EnableCamera(CameraType::Bag, true), engine::InvalidStateError);
    EXPECT_NO_THROW(manager->EnableCamera(CameraType::Free, true));
}

TEST_F(ManagerTest, TheTableHoldsTheSceneCameras) {
    EXPECT_EQ(manager->CameraComponent(CameraType::Free), freeCam);
    EXPECT_EQ(manager->CameraComponent(CameraType::Bag), bagCam);
    EXPECT_EQ(manager->CameraComponent(CameraType::Fashion), fashionCam);
    EXPECT_EQ(manager->CameraComponent(CameraType::Closeup), closeupCam);
    EXPECT_EQ(vorne::CMCameraManager::Instance(), manager);
    EXPECT_EQ(vorne::CMCameraCloseup::Instance(), closeupCam);
    // After the first frame only the free camera is enabled.
    EXPECT_TRUE(freeVcam->enabled());
    EXPECT_FALSE(bagVcam->enabled());
    EXPECT_FALSE(fashionVcam->enabled());
    // For the fashion camera the controlling component is switched off as well, not just its
    // virtual camera.
    EXPECT_FALSE(fashionCam->enabled());
    EXPECT_FALSE(closeupVcam->enabled());
    EXPECT_EQ(manager->GetCameraType(), CameraType::Free);
    manager->SwitchSceneCamera(CameraType::Bag);
    EXPECT_FALSE(freeVcam->enabled());
    EXPECT_TRUE(bagVcam->enabled());
    // The brain chooses its live camera when it is stepped, so the switch shows in liveCamera()
    // only after this call.
    brain->Step(0.1f);
    EXPECT_EQ(brain->liveCamera(), bagVcam);
}

TEST(ManagerClampAngle, OneStepOfWrappingThenTheRange) {
    struct Case { float angle, min, max, expect; };
    // An angle below -360 gains 360 once and one above 360 loses 360 once, then the range applies:
    // -370 becomes -10. A single step is all there is, so 725 becomes 365 and -800 becomes -440,
    // and exactly 360 is left alone.
    const Case cases[] = {
        {-370, -30, 35, -10}, {725, 0, 400, 365}, {10, -30, 35, 10}, {-100, -30, 35, -30},
        {100, -30, 35, 35},   {-800, -1000, 1000, -440}, {360, 0, 400, 360},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(vorne::CMCameraManager::ClampAngle(c.angle, c.min, c.max), c.expect) << c.angle;
}

TEST_F(ManagerTest, InitMainPlayerStoresTheTargetsAndTargetsTheFreeCamera) {
    Transform* boss = SceneObject::Create("Boss")->transform();
    manager->InitMainPlayer(player, hand, boss);
    EXPECT_EQ(manager->mainPlayer(), player);
    EXPECT_EQ(manager->CameraHandNode(), hand);
    EXPECT_EQ(manager->followTarget_3rd.get(), hand);
    EXPECT_EQ(manager->secondTarget(), boss);
    // The free camera follows a point object of its own; the pointer is kept to show that the
    // second call uses the same one.
    Transform* point = freeCam->m_FollowTarget_3rd.get();
    ASSERT_NE(point, nullptr);
    // A second call re-targets without a second follow point.
    Transform* other = SceneObject::Create("OtherHand")->transform();
    manager->InitMainPlayer(player, other, nullptr);
    EXPECT_EQ(freeCam->m_FollowTarget_3rd.get(), point);
    EXPECT_EQ(manager->followTarget_3rd.get(), other);

    manager->UpdateOffesetY(0.75f);
    EXPECT_FLOAT_EQ(manager->followOffsetY, 0.75f);
    // The offset is stored in the manager and also passed on to the free camera.
    EXPECT_FLOAT_EQ(freeCam->YOffset(), 0.75f);
    // Without a free camera the values are still stored.
    manager->cmCameraFree = nullptr;
    manager->UpdateOffesetY(2);
    // The hand and player arguments change places, so the follow target must differ from the one
    // stored before and a skipped update would show.
    manager->InitMainPlayer(hand, player, nullptr);
    EXPECT_FLOAT_EQ(manager->followOffsetY, 2);
    EXPECT_EQ(manager->followTarget_3rd.get(), player);
}

TEST_F(ManagerTest, ImpulsesGoThroughTheEmitter) {
    // Four different values are passed so that a mix-up between count, duration and hold time
    // would be noticed.
    manager->StartImpulse({1, 2, 3}, 4, 0.3f, 0.5f);
    EXPECT_TRUE(impulse->Active);
    ExpectNear(impulse->defaultVelocity, {1, 2, 3}, 0);
    EXPECT_EQ(impulse->count, 4);
    EXPECT_FLOAT_EQ(impulse->impulseDefinition.duration, 0.3f);
    EXPECT_FLOAT_EQ(impulse->holdTime, 0.5f);
    // The running hold time starts at the full hold time of a group.
    EXPECT_FLOAT_EQ(impulse->m_CurHoldTime, 0.5f);
    manager->ResetImpulse();
    EXPECT_FALSE(impulse->Active);
    EXPECT_EQ(impulse->count, 0);
    // Reset puts back the emitter's defaults, a duration of 0.2 and a downward velocity, instead
    // of keeping the values of the last start.
    EXPECT_FLOAT_EQ(impulse->impulseDefinition.duration, 0.2f);
    ExpectNear(impulse->defaultVelocity, {0, -1, 0}, 0);
    manager->cmCameraImpulse = nullptr;
    // A missing emitter is reported to the caller and not passed over in silence, unlike the
    // missing free camera in the player bindings.
    EXPECT_THROW(manager->StartImpulse({}, 1, 1, 1), engine::NullObjectError);
}

}  // namespace
}  // namespace rig_camera_test
