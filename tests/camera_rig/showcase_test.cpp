// The bag, close-up and wardrobe cameras: follow points, damping switches, the close-up's track
// and timeline, part framing, and the checks on what the scripts hand them.
#include <cmath>
#include <string>

#include "engine/animation/timeline.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/math/curve.h"
#include "tests/camera_rig/rig_scene_fixture.h"

namespace rig_camera_test {
namespace {

using engine::rig::ThirdPersonFollow;

// Adds what the close-up tests feed the camera: a track to ride on and a timeline to drive it.
class ShowcaseTest : public RigSceneTest {
protected:
    // Matches the start of the name only, and skips children already destroyed but still in the
    // player's list.
    int PlayerChildrenNamed(const std::string& prefix) {
        int n = 0;
        for (Transform* c : player->children())
            if (c->name().rfind(prefix, 0) == 0 && !c->IsDestroyed()) ++n;
        return n;
    }
    // The three waypoints are numbered 0 to 2, which is the range Shot drives the path position
    // over.
    SceneObject* TrackPrefab() {
        SceneObject* prefab = SceneObject::Create("Track");
        auto* path = prefab->AddComponent<engine::rig::SmoothPath>();
        path->waypoints = {{{0, 1, -3}}, {{3, 1, 0}}, {{0, 1, 3}}};
        return prefab;
    }
    // A one-second shot with straight curves, so values are easy to predict: halfway through, the
    // path position is 1, the field of view 40 and the dutch angle 5. The track names must match
    // the camera's animated fields.
    engine::Timeline* Shot() {
        engine::Timeline* t = engine::Timeline::Create("shot");
        engine::rig::AddFloatCurveTrack(*t, "m_PathPosition", engine::Curve::Line(0, 0, 1, 2));
        engine::rig::AddFloatCurveTrack(*t, "m_FieldOfView", engine::Curve::Line(0, 30, 1, 50));
        engine::rig::AddFloatCurveTrack(*t, "m_dutch", engine::Curve::Line(0, 0, 1, 10));
        return t;
    }
};

TEST_F(ShowcaseTest, BagFollowPointTakesTheViewsOffsetsAndFacesThePlayer) {
    Frame();
    EXPECT_FALSE(bagCam->m_FollowTarget_Bag);  // no player: idle
    Bind();
    manager->SwitchSceneCamera(CameraType::Bag);
    struct Case { vorne::CMCameraBag::ViewType view; float x, y, yaw; };
    // Each row holds the view, its offsets to the right and up, and its extra yaw. The value 9 is
    // no known view and must fall back to zeros instead of keeping the previous row's offsets.
    const Case cases[] = {{vorne::CMCameraBag::ViewType::Bag, 1, 0.5f, 10},
                          {vorne::CMCameraBag::ViewType::Rank, -1, 0.25f, -20},
                          {static_cast<vorne::CMCameraBag::ViewType>(9), 0, 0, 0}};
    for (const Case& c : cases) {
        bagCam->SetViewType(c.view, false);
        Frame();
        Transform* point = bagCam->m_FollowTarget_Bag.get();
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->name(), "FollowTarget_Bag");
        EXPECT_EQ(point->parent(), bagCam->transform()->parent());
        // The offsets run along the mount's own axes, so they turn with the player.
        ExpectNear(point->position(), hand->position() + hand->right() * c.x + hand->up() * c.y, 1e-4f);
        // The half turn makes the point look back at the player: for the bag view 30 + 180 + 10
        // gives 220. Wrapping the difference lets 220 and -140 count as the same angle.
        EXPECT_NEAR(engine::WrapAngle180(point->euler().y - (30 + 180 + c.yaw)), 0, 1e-3f);
        EXPECT_EQ(bagVcam->follow.get(), point);
    }
    brain->Step(0.1f);
    EXPECT_EQ(brain->liveCamera(), bagVcam);
}

TEST_F(ShowcaseTest, BagViewSwitchDampsForThreeSeconds) {
    Bind();
    ThirdPersonFollow* body = bagCam->orvane3rdPersonFollow();
    ASSERT_NE(body, nullptr);
    ExpectNear(body->damping, {1, 1, 0}, 0);  // set on creation
    // Neither the animated value nor the final zero, so a stray write by the unanimated switch
    // would show.
    body->damping = {0.2f, 0.2f, 0.2f};
    bagCam->SetViewType(vorne::CMCameraBag::ViewType::Rank, false);
    Frame();
    ExpectNear(body->damping, {0.2f, 0.2f, 0.2f}, 0);  // without animation: unchanged
    bagCam->SetViewType(vorne::CMCameraBag::ViewType::Rank, true);
    // The damping changes inside the call, before another frame runs.
    ExpectNear(body->damping, {1, 1, 0}, 0);
    EXPECT_FLOAT_EQ(bagCam->m_AnimationTime, 3);
    Frame(89);  // 2.97 s
    ExpectNear(body->damping, {1, 1, 0}, 0);
    // A frame lasts a thirtieth of a second, so the three seconds end around frame 90. Checking at
    // 89 and 91 keeps rounding in the summed time from deciding the result.
    Frame(2);
    ExpectNear(body->damping, {0, 0, 0}, 0);
}

TEST_F(ShowcaseTest, CloseupPlaysItsTrackAndCopiesTheAnimatedValues) {
    Bind();
    manager->SwitchSceneCamera(CameraType::Closeup);
    EXPECT_FLOAT_EQ(closeupCam->m_FieldOfView, 45);  // taken from the lens on creation
    SceneObject* prefab = TrackPrefab();
    closeupCam->SetTrackInfo(prefab, Shot());
    SceneObject* track = closeupCam->TrackGo.get();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->transform()->parent(), player);
    ExpectNear(track->transform()->localPosition(), {}, 1e-5f);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_GT(std::fabs(Quaternion::Dot(track->transform()->rotation(), player->rotation())), 0.99999f);
    EXPECT_EQ(closeupVcam->lookAt.get(), hand);
    EXPECT_EQ(closeupCam->m_TrackedDolly()->path.get(), track->GetComponent<engine::rig::SmoothPath>());
    EXPECT_TRUE(director->playing());
    Frame(15);  // 0.5 s
    // The tolerances here allow for one frame of lag: the field of view moves 20 a second, about
    // 0.67 a frame, and the path position 2 a second, about 0.067 a frame.
    EXPECT_NEAR(closeupCam->m_FieldOfView, 40, 0.8f);
    EXPECT_NEAR(closeupCam->m_PathPosition, 1, 0.08f);
    // The script hands the animated values on to the virtual camera in its own step, so another
    // frame runs before the two are compared.
    Frame();
    EXPECT_NEAR(closeupVcam->lens.fieldOfView, closeupCam->m_FieldOfView, 0.7f);
    EXPECT_NEAR(closeupVcam->lens.dutch, closeupCam->m_dutch, 0.4f);
    EXPECT_NEAR(closeupCam->m_TrackedDolly()->pathPosition, closeupCam->m_PathPosition, 0.08f);  // one frame behind
    brain->Step(0.1f);
    EXPECT_EQ(brain->liveCamera(), closeupVcam);
    // A bad path or aim could yield NaN, which this catches without fixing an exact position.
    EXPECT_TRUE(engine::IsFinite(camera->transform()->position()));
    // The scripts may also write the animated fields.
    closeupCam->m_FieldOfView = 33;
    closeupCam->SetTrackName("n");
    closeupCam->SetTimeName("t");
    EXPECT_EQ(closeupCam->m_trackName, "n");
    EXPECT_EQ(closeupCam->m_timeName, "t");
}

TEST_F(ShowcaseTest, CloseupSecondTrackReplacesTheFirst) {
    Bind();
    SceneObject* prefab = TrackPrefab();
    closeupCam->SetTrackInfo(prefab, Shot());
    // A Ref reads null once its object is destroyed, whereas a plain pointer would be left
    // dangling.
    engine::Ref<SceneObject> first = closeupCam->TrackGo;
    closeupCam->SetTrackInfo(prefab, Shot());
    // The replaced track is gone only after a frame has passed, so the checks wait for it.
    Frame();
    EXPECT_FALSE(first);
    EXPECT_TRUE(closeupCam->TrackGo);
    EXPECT_EQ(PlayerChildrenNamed("Track"), 1);
}

TEST_F(ShowcaseTest, CloseupDisableDropsTheTrackAndStopsTheTimeline) {
    Bind();
    closeupCam->SetTrackInfo(TrackPrefab(), Shot());
    // The offsets start away from zero so that the reset on disabling can be seen.
    closeupCam->m_TrackedDolly()->pathOffset = {1, 2, 3};
    closeupCam->m_CamAim()->trackedObjectOffset = {1, 2, 3};
    // Three frames are a tenth of a second into the one-second shot, so it is disabling that stops
    // the director and not the end of the timeline.
    Frame(3);
    closeupCam->SetEnable(false);
    Frame();
    EXPECT_FALSE(closeupCam->TrackGo);
    EXPECT_EQ(PlayerChildrenNamed("Track"), 0);
    EXPECT_FALSE(director->playing());
    ExpectNear(closeupCam->m_TrackedDolly()->pathOffset, {}, 0);
    ExpectNear(closeupCam->m_CamAim()->trackedObjectOffset, {}, 0);
    closeupCam->SetEnable(true);
    // Enabling again does not bring the old track back; SetTrackInfo has to be called anew.
    EXPECT_FALSE(closeupCam->TrackGo);
    EXPECT_TRUE(closeupVcam->enabled());
}

TEST_F(ShowcaseTest, CloseupNeedsAPlayerAndATrack) {
    // Bind has not run yet, so there is no player to hang the track on.
    EXPECT_THROW(closeupCam->SetTrackInfo(TrackPrefab(), Shot()), engine::NullObjectError);
    Bind();
    EXPECT_THROW(closeupCam->SetTrackInfo(nullptr, Shot()), engine::NullObjectError);
    // Both failed calls must leave the camera without a track.
    EXPECT_FALSE(closeupCam->TrackGo);
}

TEST_F(ShowcaseTest, WardrobeFramesTheChosenPart) {
    using P = vorne::CMCameraFashion::PartType;
    // Set before enabling, because the follow point and the virtual camera are placed there at
    // that moment.
    fashionCam->m_CurPartPos = {1, 1, 1};
    fashionCam->SetEnable(true);
    Transform* point = fashionCam->m_TargetPos.get();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->name(), "FollowTarget_Fashion");
    ExpectNear(point->position(), {1, 1, 1}, 1e-5f);
    ExpectNear(fashionVcam->transform()->position(), {1, 1, 1}, 1e-5f);
    EXPECT_EQ(fashionVcam->follow.get(), point);
    EXPECT_EQ(fashionCam->m_CurPartType, P::Suit);
    auto* body = fashionCam->m_FramingTransposer();
    ExpectNear(body->damping, {0, 0, 0}, 0);

    // The last argument decides on damping: true keeps it at zero so the view jumps to the part,
    // false in the later call sets it to one so the view glides.
    fashionCam->SetPart(P::Hair, {0, 2, 0}, true);  // the first framing: no damping
    ExpectNear(body->damping, {0, 0, 0}, 0);
    float size = fashionVcam->lens.orthographicSize;
    Frame();
    ExpectNear(point->position(), Vector3(0, 2, 0) + fashionCam->argsList[2].positionOffset, 1e-5f);
    // The size closes a share of three times the frame time of the remaining gap, here a tenth,
    // and the cap at 1 stops a long frame from overshooting.
    float expect = size + (fashionCam->argsList[2].size - size) * std::fmin(1.0f, vorne_test::kFrameSeconds * 3);
    EXPECT_NEAR(fashionVcam->lens.orthographicSize, expect, 1e-4f);
    fashionCam->SetPart(P::Weapon, {0, 1, 0}, false);
    ExpectNear(body->damping, {1, 1, 1}, 0);
    // Each frame leaves nine tenths of the gap, so after 90 frames under a ten-thousandth of it
    // remains, well within the tolerance.
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_NEAR(fashionVcam->lens.orthographicSize, fashionCam->argsList[5].size, 1e-3f);
    brain->Step(0.1f);
    EXPECT_TRUE(camera->orthographic());
}

TEST_F(ShowcaseTest, WardrobeRecreatesItsFollowPointOnEachEnable) {
    using P = vorne::CMCameraFashion::PartType;
    fashionCam->SetEnable(true);
    fashionCam->SetPart(P::Back, {3, 0, 0}, false);
    engine::Ref<Transform> first = fashionCam->m_TargetPos;
    fashionCam->SetEnable(false);
    Frame();
    EXPECT_FALSE(first);
    EXPECT_FALSE(fashionCam->m_TargetPos);
    fashionCam->SetEnable(true);
    ASSERT_TRUE(fashionCam->m_TargetPos);
    // The part's position survives disabling and is used bare, without a row's offset, while the
    // part type goes back to Suit.
    ExpectNear(fashionCam->m_TargetPos->position(), {3, 0, 0}, 1e-5f);
    EXPECT_EQ(fashionCam->m_CurPartType, P::Suit);
    EXPECT_FALSE(fashionCam->isManualRotate);
}

TEST_F(ShowcaseTest, WardrobeRefusesPartsItHasNoFramingFor) {
    using P = vorne::CMCameraFashion::PartType;
    fashionCam->SetEnable(true);
    fashionCam->SetPart(P::Hair, {0, 1, 0}, true);
    // Four rows leave Body, on row 3, as the last part with a framing.
    fashionCam->argsList.resize(4);
    engine::LogCapture log;
    // Some of these values name no part at all and others point past the shortened list; both
    // kinds must be refused alike.
    for (int bad : {0, -1, 7, 1000, 5, 6}) {
        fashionCam->SetPart(static_cast<P>(bad), {9, 9, 9}, false);
        // A refused part changes neither the type nor the position, so the camera keeps framing
        // the hair.
        EXPECT_EQ(fashionCam->m_CurPartType, P::Hair) << bad;
        ExpectNear(fashionCam->m_CurPartPos, {0, 1, 0}, 0);
        EXPECT_THROW(fashionCam->GetArgs(static_cast<P>(bad)), engine::ArgumentError) << bad;
    }
    // Six values went through two calls each, so this allows one message a value and not one from
    // both the refusal and the exception.
    EXPECT_EQ(log.Messages().size(), 6u);
    EXPECT_FLOAT_EQ(fashionCam->GetArgs(P::Body).size, fashionCam->argsList[3].size);
    Frame();  // the late step still frames the current part
    ExpectNear(fashionCam->m_TargetPos->position(), Vector3(0, 1, 0) + fashionCam->argsList[2].positionOffset, 1e-5f);
}

}  // namespace
}  // namespace rig_camera_test
