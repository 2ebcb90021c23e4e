// The touch orbit camera: framing, drag, pinch, obstacles, scripted views, and bad input.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "boot/registrars.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/device/preferences.h"
#include "engine/input/input.h"
#include "engine/math/math_util.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/object/scene.h"
#include "engine/runtime/time.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/camera_orbit/orbit_fixture.h"
#include "tests/support/lua_cases.h"

namespace orbit_test {
namespace {

using engine::MathUtil;
using vorne::ThirdCamera;
using State = ThirdCamera::CameraState;

// Quiet NaN compares unequal to everything, itself included, so a row that carries it is
// recognised with std::isnan and never with ==.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Gives the signed turn from before to after: a finger dragged to the right yields a positive
// value, such as +4 in the drag tables.
float YawDelta(float before, float after) { return MathUtil::AngleDiff(before, after); }

// Adds nothing to OrbitTest. It gives these cases a suite of their own, while the script cases
// below extend the same fixture with a Lua environment.
class ThirdCameraTest : public OrbitTest {};

TEST_F(ThirdCameraTest, StartReplacesTheConstructionTuning) {
    // Built directly and never stepped, so it still holds its construction values. The cam of the
    // fixture has been through one Frame() in SetUp, which ran Start: maxDistance is 10 here but
    // 15 on cam, and minAngle is 10 here but -15 there.
    ThirdCamera fresh;
    EXPECT_EQ(fresh.maxDistance, 10);
    EXPECT_EQ(fresh.minAngle, 10);
    struct Case {
        const char* what;
        float got, want;
    } cases[] = {
        {"HorizontalRotateSpeed", cam->HorizontalRotateSpeed, 120}, {"scrollSpeed", cam->scrollSpeed, 250},
        {"VerticalRotateSpeed", cam->VerticalRotateSpeed, 50},      {"distance", cam->distance, 12},
        {"maxDistance", cam->maxDistance, 15},                      {"minDistance", cam->minDistance, 3},
        {"maxAngle", cam->maxAngle, 70},                            {"minAngle", cam->minAngle, -15},
        {"initMinAngle", cam->initMinAngle, -15},                   {"initMaxAngle", cam->initMaxAngle, 70},
        {"initEular.x", cam->initEular.x, 20},                      {"initOffsetPosition.y", cam->initOffsetPosition.y, -0.5f},
    };
    // EXPECT_EQ rather than EXPECT_NEAR: the values are plain assignments, so not even a rounding
    // difference is accepted. The name is streamed because all rows share this one line.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// One camera is reframed for every row, so each InitCamera call must derive its result from the
// preferences and rows alone, not from the distance, pitch or state the previous case left behind.
TEST_F(ThirdCameraTest, InitCameraFramesFromTheRowOfTheCameraMode) {
    struct Case {
        int mode;
        float distance, yaw, pitch;  // row values (pitch used in 3D only)
        float wantDistance, wantPitch, wantYaw;
        State wantState;
    } cases[] = {
        {1, 10, 0, 60, 10, 60, 0, State::Following},
        {1, 40, 0, 60, 15, 60, 0, State::Following},     // distance lowered to maxDistance
        {1, 10, 30, 0, 10, 0, 30, State::Following},     // the yaw row
        {1, 1, 0, 85, 3, 70, 0, State::Following},       // raised to minDistance, pitch clamped
        {2, 8, 0, 60, 8, 35, 0, State::Virtual3D},       // 2D: the glide angle
        {0, 8, 0, 60, 8, 35, 0, State::Virtual3D},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " distance " << c.distance);
        // The mode is read during InitCamera, so the preference has to be stored first. Mode 1
        // selects 3D; 0 and 2 both have to give the 2D framing.
        engine::Preferences::SetInt("CameraMode", c.mode);
        // Distance and yaw go into both rows, so a case need not know which one its mode selects.
        // Pitch is set only in the 3D row, because the 2D cases end at 35 whatever the row's 60
        // says.
        cam->defaultArgs3d->distance = cam->defaultArgs2d->distance = c.distance;
        cam->defaultArgs3d->yaw = cam->defaultArgs2d->yaw = c.yaw;
        cam->defaultArgs3d->pitch = c.pitch;
        cam->InitCamera();
        EXPECT_EQ(cam->is3DMode(), c.mode == 1);
        EXPECT_EQ(cam->cameraState, c.wantState);
        EXPECT_NEAR(cam->distance, c.wantDistance, 1e-4);
        // Checked with no frame in between: InitCamera itself places the camera at the full
        // clamped distance. The shortening that obstacles and the distance scale bring comes only
        // with later frames.
        EXPECT_NEAR(DistanceToMount(), c.wantDistance, 1e-3);
        EXPECT_NEAR(Pitch(), c.wantPitch, 1e-2);
        EXPECT_NEAR(YawDelta(c.wantYaw, Yaw()), 0, 1e-2);
        Vector3 off = Self()->position() - Mount();
        // offset runs from the mount to the camera, not the other way round, and preTargetPoint
        // holds the mount's position. Both must agree with the new pose, or the first following
        // frame would start from a stale framing.
        EXPECT_NEAR(Vector3::Distance(cam->offset, off), 0, 1e-4);
        EXPECT_NEAR(Vector3::Distance(cam->preTargetPoint, Mount()), 0, 1e-5);
    }
}

TEST_F(ThirdCameraTest, InitCameraWithoutAMountLogsAndRaises) {
    // An object without children, so the lookup of "Camera_REF" finds nothing although the target
    // itself is valid.
    SceneObject* bare = SceneObject::Create("bare");
    cam->target = bare->transform();
    engine::LogCapture log;
    // The error is logged before the exception leaves InitCamera, and the log is matched on its
    // exact text, so a changed message has to be changed here too.
    EXPECT_THROW(cam->InitCamera(), engine::NullObjectError);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "模型没有相机挂点，请配置"));
    Frame(3);  // no mount: the frame step does nothing
    EXPECT_POSE_FINITE(Self());
    // With no target at all both entry points raise, InitPlayer as well as InitCamera, instead of
    // returning quietly.
    cam->target = nullptr;
    EXPECT_THROW(cam->InitCamera(), engine::NullObjectError);
    EXPECT_THROW(cam->InitPlayer(), engine::NullObjectError);
}

// The distance is multiplied by hitDistScale, which tends to realDistance / maxDistance. With
// nothing in the way realDistance is the wanted 12, so the scale is 12 / 15 = 0.8 and the camera
// rests at 12 x 0.8 = 9.6, not at 12.
TEST_F(ThirdCameraTest, WithoutObstaclesTheDistanceSettlesAtItsSquareOverTheMaximum) {
    cam->defaultArgs3d->distance = 12;
    cam->InitCamera();
    // One second of frames, because the scale is eased towards its goal. Right after InitCamera
    // the camera still stands at 12.
    Frame(30);
    EXPECT_NEAR(cam->realDistance, 12, 1e-4);
    EXPECT_NEAR(cam->hitDistScale, 0.8f, 1e-5);
    EXPECT_NEAR(DistanceToMount(), 9.6f, 1e-3);
}

// An obstacle counts when its layer is 0 to 7 and is not the one named "Skill". The last two rows
// take the name away: layer 3 must still block, so a failed name lookup excludes no real layer,
// and layer 31 must still be ignored.
TEST_F(ThirdCameraTest, ObstaclesOnTheFirstEightLayersButSkillPullTheCameraIn) {
    struct Case {
        const char* what;
        int layer;
        bool nameSkill;  // layer 9 is named "Skill"
        float wantReal;
    } cases[] = {
        {"default layer", 0, true, 5},
        {"layer 7", 7, true, 5},
        {"the Skill layer", 9, true, 12},
        {"above layer 7", 8, true, 12},
        {"no Skill layer at all: nothing is left out", 3, false, 5},
        {"no Skill layer, layer 31", 31, false, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Names are global to the process, so the "Skill" entry of one case would otherwise still
        // be there in the cases meant to run without it.
        engine::LayerNames::Reset();
        if (c.nameSkill) engine::LayerNames::Set(9, "Skill");
        cam->defaultArgs3d->distance = 12;
        // A blocked case leaves the scale near 5 / 15. Setting it to 1 gives each case the same
        // start.
        cam->hitDistScale = 1;
        cam->InitCamera();
        // Taken after InitCamera, since the direction from mount to camera depends on the framing
        // just made.
        Vector3 dir = cam->offset.normalized();
        SceneObject* wall = SceneObject::Create("wall");
        wall->set_layer(c.layer);
        // Centre 5.5 from the mount, radius 0.5: the near surface lies at 5.5 - 0.5 = 5, the
        // realDistance expected of a blocking layer.
        wall->transform()->set_position(Mount() + dir * 5.5f);
        wall->AddComponent<engine::SphereCollider>()->set_radius(0.5f);
        Frame();
        // realDistance follows the obstacle within one frame, while the camera's actual distance
        // needs the 40 frames below to ease in.
        EXPECT_NEAR(cam->realDistance, c.wantReal, 1e-3);
        Frame(40);
        // The scale uses maxDistance 15, not the wanted 12: blocked, the camera rests at 12 x 5 /
        // 15 = 4; unblocked, at 12 x 12 / 15 = 9.6.
        EXPECT_NEAR(DistanceToMount(), 12 * c.wantReal / 15, 1e-2);
        // Removed at once, as a wall left standing would block the line of the next case.
        engine::Object::DestroyNow(wall);
    }
}

// A finger steers only if it began to the right of x = 640, half the screen width; the last row
// begins on 640, ends at 740 and still turns nothing. Two right-hand fingers are a pinch, and
// three fingers turn nothing.
TEST_F(ThirdCameraTest, OnlyARightHandFingerTurnsTheCamera) {
    struct Finger {
        int id;
        float x0, x1;  // where it begins and where it is one frame later (y stays 300)
    };
    struct Case {
        const char* what;
        std::vector<Finger> fingers;
        // A single finger, or a right one that came first, uses divisor 100: 100 / 100 x 120 / 30
        // = 4 degrees. A right finger that came second uses 50: 100 / 50 x 120 / 30 = 8.
        float wantYaw;  // degrees turned by the second frame: 100 px / divisor x 120 x 1/30
    } cases[] = {
        {"one finger on the left", {{0, 300, 400}}, 0},
        {"one finger on the right", {{0, 900, 1000}}, 4},
        {"right finger first, left second", {{0, 900, 1000}, {1, 300, 300}}, 4},
        {"left finger first, right second: divisor 50", {{0, 300, 300}, {1, 900, 1000}}, 8},
        {"both on the right", {{0, 900, 1000}, {1, 1000, 1000}}, 0},
        {"three fingers", {{0, 900, 1000}, {1, 300, 300}, {2, 700, 700}}, 0},
        {"exactly on the middle", {{0, 640, 740}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cam->InitCamera();
        // The order of this list is the order in which the fingers come down, and it decides which
        // finger is first and so which divisor applies.
        for (const Finger& f : c.fingers) frames.input().TouchBegan(f.id, f.x0, 300);
        // The touch has to be seen at its starting point in a frame of its own; the yaw is then
        // read, so that only the movement is measured.
        Frame();
        float before = Yaw();
        for (const Finger& f : c.fingers) frames.input().TouchMoved(f.id, f.x1, 300);
        Frame();
        EXPECT_NEAR(YawDelta(before, Yaw()), c.wantYaw, 1e-2);
        for (const Finger& f : c.fingers) frames.input().TouchEnded(f.id, f.x1, 300);
        // Gives the camera time to notice the release. isRotate has to drop, or the next case
        // would begin in the middle of a drag.
        Frame(2);
        EXPECT_FALSE(cam->isRotate);
    }
}

// Every row starts from pitch 60 and also drags 100 px sideways, worth 4 degrees of yaw. A turn
// that would leave -15 to 70 is dropped as a whole rather than clamped, so the yaw goes back too:
// wantYaw is 0 exactly where the pitch stays at 60.
TEST_F(ThirdCameraTest, ADragPastThePitchLimitUndoesTheWholeTurn) {
    struct Case {
        float dy;
        float wantPitch, wantYaw;
    } cases[] = {
        {-300, 65, 4},  // 3 x 50 / 30 = 5 degrees down, and the yaw turn
        {-900, 60, 0},  // 15 degrees would pass 70: nothing of this frame stays
        {600, 50, 4},
        {4800, 60, 0},  // 80 degrees up would pass -15
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dy);
        cam->InitCamera();
        frames.input().TouchBegan(0, 900, 360);
        Frame();
        float yaw = Yaw();
        // Moving down raises the pitch: dy -300 gives 300 / 100 x 50 / 30 = +5, so 65; dy 600
        // gives -10, so 50. The largest moves leave the screen on purpose to reach past a limit in
        // one frame.
        frames.input().TouchMoved(0, 1000, 360 + c.dy);
        Frame();
        EXPECT_NEAR(Pitch(), c.wantPitch, 1e-2);
        EXPECT_NEAR(YawDelta(yaw, Yaw()), c.wantYaw, 1e-2);
        frames.input().TouchEnded(0, 1000, 360 + c.dy);
        Frame(2);
    }
}

// The span stored when the second finger lands stays the reference, so holding the fingers apart
// goes on zooming. From 200 to 300 the change is +100 and each frame adds 100 / -500 x 250 / 30 =
// -1.67 to the distance, even when nothing moves any more.
TEST_F(ThirdCameraTest, APinchZoomsByTheWholeChangeOfSpanSinceTheSecondFingerCameDown) {
    struct Case {
        float x1;  // the second finger moves from 1000 to here (the first stays at 800)
        float afterOne, afterTwo;
    } cases[] = {
        {1100, 10 - 5.0f / 3, 10 - 10.0f / 3},  // span +100: 100 / -500 x 250 x 1/30 per frame
        {850, 12.5f, 15},                       // span -150, then held at the maximum
        {6000, 3, 3},                           // held at the minimum
        {1000, 10, 10},                         // no change
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x1);
        cam->InitCamera();
        frames.input().TouchBegan(0, 800, 300);
        frames.input().TouchBegan(1, 1000, 300);
        // Stores the starting span of 200. Landing alone must not zoom, so the distance is still
        // 10.
        Frame();
        EXPECT_NEAR(cam->distance, 10, 1e-4);
        frames.input().TouchMoved(1, c.x1, 300);
        Frame();
        EXPECT_NEAR(cam->distance, c.afterOne, 1e-3);
        Frame();  // the fingers rest: the stored span is not renewed
        EXPECT_NEAR(cam->distance, c.afterTwo, 1e-3);
        // offset is kept at the full wanted distance. The shortening by hitDistScale applies to
        // the camera's position and must not be written back here, or it would compound with each
        // frame.
        EXPECT_NEAR(cam->offset.magnitude(), cam->distance, 1e-3);
        frames.input().TouchEnded(0, 800, 300);
        frames.input().TouchEnded(1, c.x1, 300);
        Frame(2);
    }
}

// The parts run on one camera without reframing, so the distance of 10 must survive every change
// of fingers up to the flood of touches at the end.
TEST_F(ThirdCameraTest, BadTouchesNeverBreakThePose) {
    cam->InitCamera();
    // Two fingers on one spot, resting and moving together: a span of zero.
    frames.input().TouchBegan(0, 900, 300);
    // Both fingers are in the right half, so this counts as a pinch. Its span is 0 before and
    // after the move, and a direction or ratio taken from it would not be finite.
    frames.input().TouchBegan(1, 900, 300);
    Frame();
    frames.input().TouchMoved(0, 950, 320);
    frames.input().TouchMoved(1, 950, 320);
    Frame(3);
    EXPECT_NEAR(cam->distance, 10, 1e-4);
    EXPECT_POSE_FINITE(Self());
    // The fingers vanish without ending; a new pair far apart starts a new pinch, no jump.
    engine::Input::Reset();
    // A frame with no touches at all, in which the camera must drop the pinch although no finger
    // reported an end.
    Frame();
    frames.input().TouchBegan(4, 700, 300);
    // The lone finger gets a frame first, so the new pinch starts only when finger 5 lands and
    // stores its span of 550.
    Frame();
    frames.input().TouchBegan(5, 1250, 300);
    Frame(2);
    EXPECT_NEAR(cam->distance, 10, 1e-4);
    // The first finger of a pinch lifts while a third rests: the new pair is a new pinch.
    frames.input().TouchBegan(6, 1260, 100);
    Frame();
    // The remaining pair, 5 and 6, is about 200 apart. Measured against the old 550 that would be
    // a change of -350, or about +5.8 per frame, and three frames would push the distance to its
    // maximum of 15.
    frames.input().TouchEnded(4, 700, 300);
    Frame(3);
    EXPECT_NEAR(cam->distance, 10, 1e-4);
    frames.input().TouchEnded(5, 1250, 300);
    frames.input().TouchEnded(6, 1260, 100);
    Frame(2);
    // Thousands of touches in one frame.
    for (int i = 0; i < 3000; ++i) frames.input().TouchBegan(100 + i, float(i % 1280), float(i % 720));
    Frame();
    // Other multipliers than at the start, so the touches jump in different directions and many
    // cross the middle of the screen.
    for (int i = 0; i < 3000; ++i) frames.input().TouchMoved(100 + i, float((i * 7) % 1280), float((i * 3) % 720));
    Frame();
    EXPECT_POSE_FINITE(Self());
    // Only finiteness is asked: with so many fingers no particular distance is promised.
    EXPECT_TRUE(std::isfinite(cam->distance));
    engine::Input::Reset();
    Frame();
}

TEST_F(ThirdCameraTest, NoBrokenTargetPositionReachesThePoseAndTheCameraRecovers) {
    // 1e30 and -3e38 are finite, yet their squares overflow a float to infinity. A check of the
    // position for NaN and infinity alone would let them through to the distance calculation.
    for (float bad : {kNaN, kInf, -kInf, 1e30f, -3e38f}) {
        SCOPED_TRACE(bad);
        // Back to a usable position before InitCamera, since the previous pass left the character
        // at (3, 0, 3).
        hero->transform()->set_position({0, 0, 0});
        cam->InitCamera();
        Frame(30);
        float settled = DistanceToMount();
        hero->transform()->set_position({bad, 0, 1});
        // Fingers are down meanwhile, so the gesture code also runs against the broken mount
        // position.
        frames.input().TouchBegan(0, 900, 300);
        frames.input().TouchBegan(1, 1000, 300);
        Frame();
        frames.input().TouchMoved(0, 1000, 200);
        frames.input().TouchMoved(1, 1200, 350);
        for (int i = 0; i < 5; ++i) {
            Frame();
            // Checked after every frame: a pose that is broken once and repaired later fails as
            // well.
            EXPECT_POSE_FINITE(Self());
        }
        frames.input().TouchEnded(0, 1000, 200);
        frames.input().TouchEnded(1, 1200, 350);
        Frame();
        // The next usable position is taken up again.
        hero->transform()->set_position({3, 0, 3});
        Frame(40);
        EXPECT_POSE_FINITE(Self());
        EXPECT_TRUE(Finite(cam->offset));
        // Framed at 10, the camera settles at 10 x 10 / 15 = 6.67. The 0.5 of slack leaves no room
        // for zoom from the pinch: a single step of 2.5 would already settle at 7.5 x 7.5 / 15 =
        // 3.75.
        EXPECT_NEAR(DistanceToMount(), settled, 0.5f);
    }
}

TEST_F(ThirdCameraTest, BrokenScriptValuesNeverReachThePose) {
    cam->InitCamera();
    Frame();
    cam->distance = kNaN;
    cam->scrollSpeed = kInf;
    Frame(3);
    EXPECT_POSE_FINITE(Self());
    // A usable distance again, so that the next failure can come only from maxDistance, the
    // divisor of hitDistScale. scrollSpeed stays infinite.
    cam->distance = 10;
    cam->maxDistance = 0;
    Frame(3);
    EXPECT_POSE_FINITE(Self());
    EXPECT_TRUE(std::isfinite(cam->hitDistScale));
}

TEST_F(ThirdCameraTest, ADestroyedTargetIdlesTheCameraUntilTheNextOne) {
    cam->InitCamera();
    Frame(5);
    engine::Object::DestroyNow(hero);
    Frame(3);
    EXPECT_POSE_FINITE(Self());
    // The stored mount reads as null once its object is destroyed, which is how the frame step
    // knows to idle. ResetCamera, an explicit call, raises instead.
    EXPECT_FALSE(cam->cameraPoint);
    EXPECT_THROW(cam->ResetCamera(), engine::NullObjectError);
    // The fixture's hero is replaced too, because Mount() and DistanceToMount() look the mount up
    // through it.
    hero = MakeHero("hero2");
    hero->transform()->set_position({4, 0, -2});
    cam->target = hero->transform();
    cam->InitCamera();
    Frame(30);
    EXPECT_NEAR(DistanceToMount(), 10 * 10.0f / 15, 1e-2);
}

TEST_F(ThirdCameraTest, TheTimedResetTurnsBehindTheCharacterAndNeverByNaN) {
    struct Case {
        const char* what;
        float heroYaw;
        // NaN in this column is a marker that the loop replaces with the present pitch. Only the
        // last row hands a real NaN to the camera.
        float resetAngle;  // NaN: the camera's present pitch (nothing to turn)
        float speed;
        bool stoppedClock;  // ResetCamera called right after a frame of zero time
    } cases[] = {
        {"a quarter turn", 90, 35, 90, false},
        {"nothing to turn", 0, kNaN, 1, false},
        {"a half turn and level pitch", 180, kNaN, 0, false},
        {"zero speed", 90, 35, 0, false},
        {"a stopped clock", 90, 35, 1, true},
        {"a stopped clock and nothing to turn", 0, kNaN, 1, true},
        {"a broken angle from the scripts", 45, kNaN, 90, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero->transform()->set_euler({0, 0, 0});
        cam->InitCamera();
        Frame();
        // Turned after the frame, so the camera still looks along yaw 0 and the reset has exactly
        // heroYaw to cover.
        hero->transform()->set_euler({0, c.heroYaw, 0});
        cam->resetCameraAngle = std::isnan(c.resetAngle) ? Pitch() : c.resetAngle;
        // Puts back the NaN that the line above has just replaced; the row is recognised by its
        // text, so renaming it would quietly drop the case.
        if (std::string(c.what) == "a broken angle from the scripts") cam->resetCameraAngle = kNaN;
        cam->resetCameraSpeed = c.speed;
        // Makes the latest frame time zero at the moment ResetCamera works out needRotateTime,
        // which must come out finite even then.
        if (c.stoppedClock) frames.Step(0);
        cam->ResetCamera();
        EXPECT_EQ(cam->cameraState, State::Reset);
        EXPECT_TRUE(std::isfinite(cam->needRotateTime));
        bool ended = false;
        // At most two seconds. Zero speed and nothing to turn must finish as well, since a reset
        // that never ended would keep the camera out of Following.
        for (int i = 0; i < 60 && !ended; ++i) {
            Frame();
            EXPECT_POSE_FINITE(Self());
            ended = cam->cameraState == State::Following;
        }
        EXPECT_TRUE(ended);
        EXPECT_NEAR(YawDelta(c.heroYaw, Yaw()), 0, 0.05f);
        // With a NaN angle there is no pitch to compare, but the yaw must still have arrived
        // behind the character.
        if (std::isfinite(cam->resetCameraAngle)) {
            EXPECT_NEAR(Pitch(), cam->resetCameraAngle, 0.05f);
        }
    }
}

// Career 2 has a row of its own, 2.5 in front with pitch -2.765. The others, -1 among them, share
// the row with 3 and 5.765. The view type changes only stayingType, not the placement.
TEST_F(ThirdCameraTest, TheBagViewStandsInFrontByTheCareerRow) {
    struct Case {
        int career, type;
        float front, pitch;
    } cases[] = {
        {2, 1, 2.5f, -2.765f},
        {2, 2, 2.5f, -2.765f},
        {0, 1, 3, 5.765f},
        {-1, 2, 3, 5.765f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "career " << c.career << " type " << c.type);
        cam->InitCamera();
        Frame();
        cam->SetActorCareer(c.career);
        cam->UpdateBagView(c.type);
        // The mount under Root_1, at height 1.2, not the following mount of the same name at 1.5.
        Vector3 bagMount = hero->transform()->Find("Root_1/Camera_REF")->position();
        // The first pass checks what UpdateBagView did by itself, the second what one frame step
        // made of it.
        for (int frame = 0; frame < 2; ++frame) {
            EXPECT_EQ(cam->cameraState, State::Staying);
            EXPECT_EQ(static_cast<int>(cam->stayingType), c.type);
            EXPECT_NEAR(Vector3::Distance(Self()->position(), bagMount), c.front, 1e-3);
            EXPECT_NEAR(Pitch(), c.pitch, 1e-2);
            Frame();  // the view is kept every frame
        }
    }
}

TEST_F(ThirdCameraTest, CloseBagViewReturnsToFollowing) {
    cam->InitCamera();
    Frame();
    Vector3 following = Self()->euler();
    cam->UpdateBagView(1);
    EXPECT_NE(Self()->rotation(), Quaternion::Euler(following));
    cam->CloseBagView();
    EXPECT_EQ(cam->cameraState, State::Following);
    EXPECT_EQ(cam->stayingType, ThirdCamera::StayingType::None);
    // CloseBagView restores the following rotation at once, without a frame in between.
    EXPECT_EQ(Self()->rotation(), Quaternion::Euler(following));
    // A view type other than 1 or 2 keeps the staying type.
    cam->UpdateBagView(2);
    cam->UpdateBagView(7);
    EXPECT_EQ(cam->stayingType, ThirdCamera::StayingType::StageView);
    // Without the bag mount the view cannot stand.
    SceneObject* bare = MakeHero("bare");
    // Only the bag mount goes. The following mount stays, so the exception can come only from the
    // bag view's own lookup.
    engine::Object::DestroyNow(bare->transform()->Find("Root_1")->sceneObject());
    cam->target = bare->transform();
    EXPECT_THROW(cam->UpdateBagView(1), engine::NullObjectError);
    Frame(2);
    EXPECT_POSE_FINITE(Self());
}

// The character is turned to 90 while the camera is at yaw 0. The camera must hold still for the
// first second, then come round to 90 at pitch 60.
TEST_F(ThirdCameraTest, TheNavigationViewWaitsASecondThenTurnsBehindTheCharacter) {
    cam->InitCamera();
    Frame();
    cam->autoNavSpeed1 = 90;
    hero->transform()->set_euler({0, 90, 0});
    cam->StartNavView({5, 0, 5});
    EXPECT_EQ(cam->cameraState, State::AutoNav);
    EXPECT_TRUE(cam->isAuoMesh);
    float yaw = Yaw();
    Frame(10);
    EXPECT_NEAR(cam->deltaTime, 10.0f / 30, 1e-4);
    // 0.0005 away counts as the same place, so a script may repeat the call each frame without the
    // wait starting over.
    cam->StartNavView({5, 0, 5.0005f});  // the same destination keeps the running view
    EXPECT_NEAR(cam->deltaTime, 10.0f / 30, 1e-4);
    cam->StartNavView({6, 0, 5});  // a new one restarts the wait
    EXPECT_EQ(cam->deltaTime, 0);
    // 29 / 30 = 0.97 s since the restart, just short of the second. The 10 frames before it do not
    // count, or the turn would have begun by now.
    Frame(29);
    EXPECT_NEAR(YawDelta(yaw, Yaw()), 0, 1e-2) << "still waiting";
    // 70 frames in all, about 2.33 s: one second of waiting and some 1.33 s for the quarter turn.
    Frame(41);
    EXPECT_NEAR(YawDelta(90, Yaw()), 0, 0.05f);
    EXPECT_NEAR(Pitch(), 60, 0.05f);
    EXPECT_POSE_FINITE(Self());
    cam->StopNavView();
    EXPECT_EQ(cam->cameraState, State::Following);
    EXPECT_FALSE(cam->isAuoMesh);
    EXPECT_EQ(cam->autoMeshDst, Vector3::zero());
}

TEST_F(ThirdCameraTest, TheNavigationViewEndsWhenADragEnds) {
    cam->InitCamera();
    Frame();
    cam->StartNavView({5, 0, 5});
    frames.input().TouchBegan(0, 900, 300);
    Frame();
    frames.input().TouchEnded(0, 900, 300);
    // The finger never moved, so it is the release itself that ends the view, not a turn made by
    // the player.
    Frame(2);
    EXPECT_EQ(cam->cameraState, State::Following);
    // StopNavView outside the navigation view changes nothing.
    cam->offset = {0, 1, -1};
    // The offset was set to a value no framing produces, so any recomputation here would show.
    cam->StopNavView();
    EXPECT_EQ(cam->offset, Vector3(0, 1, -1));
    // Ignored while staying.
    cam->UpdateBagView(1);
    cam->StartNavView({1, 1, 1});
    EXPECT_EQ(cam->cameraState, State::Staying);
}

TEST_F(ThirdCameraTest, TheGlideTurnsDownToItsFixedPitchAndLocksIt) {
    cam->InitCamera();
    Frame();
    cam->virtual3DSpeed = 100;
    cam->SetVirtual3DCamera();
    EXPECT_EQ(cam->cameraState, State::Virtual3D);
    EXPECT_EQ(cam->minAngle, 35);
    EXPECT_EQ(cam->maxAngle, 35);
    EXPECT_EQ(cam->initEular, Vector3(35, 0, 0));
    // From pitch 60 down to 35 is 35 - 60 = -25: the sign gives the direction of the glide.
    EXPECT_NEAR(cam->deltaAngle, -25, 1e-2);
    EXPECT_TRUE(StepUntil([&] { return cam->cameraState == State::Following; }, 20));
    EXPECT_NEAR(Pitch(), 35, 1e-2);
    // A vertical drag cannot tilt a locked pitch.
    frames.input().TouchBegan(0, 900, 300);
    Frame();
    // 200 px down would add 200 / 100 x 50 / 30 = 3.3 degrees. With both limits at 35 that passes
    // the maximum, so the turn is undone.
    frames.input().TouchMoved(0, 900, 100);
    Frame();
    EXPECT_NEAR(Pitch(), 35, 1e-2);
    frames.input().TouchEnded(0, 900, 100);
    Frame();
    // Brings back the limits from Start, -15 and 70, that the glide had replaced.
    cam->Set3DCamera();
    EXPECT_EQ(cam->minAngle, -15);
    EXPECT_EQ(cam->maxAngle, 70);
}

TEST_F(ThirdCameraTest, FollowingThePlayerPutsItAtTheOriginAndReframes) {
    hero->transform()->SetPlacement({5, 0, 5}, Quaternion::Euler(0, 30, 0));
    cam->initEular = {80, 0, 0};
    // Switching off must leave the character where it stands; only switching on moves it to the
    // origin. The start angle of 80 is also lowered there to maxAngle 70.
    cam->set_isFollowPlayer(false);
    EXPECT_EQ(hero->transform()->position(), Vector3(5, 0, 5));
    cam->set_isFollowPlayer(true);
    EXPECT_TRUE(cam->isFollowPlayer());
    EXPECT_EQ(cam->initEular.x, 70);
    EXPECT_EQ(hero->transform()->position(), Vector3::zero());
    EXPECT_NEAR(DistanceToMount(), 10, 1e-3);
    // While not following, the camera keeps its place but still looks at the mount.
    cam->_isFollowPlayer = false;
    Vector3 at = Self()->position();
    hero->transform()->set_position({0, 0, 3});
    Frame();
    EXPECT_EQ(Self()->position(), at);
    // Both vectors have length 1, so a dot product of 1 means the camera looks straight at the
    // mount.
    EXPECT_NEAR(Vector3::Dot(Self()->forward(), (Mount() - at).normalized()), 1, 1e-4);
}

TEST_F(ThirdCameraTest, ACopyFollowsACopiedCharacterWithRowsOfItsOwn) {
    cam->InitCamera();
    // A rig of character and camera under one parent, copied whole.
    SceneObject* rig = SceneObject::Create("rig");
    hero->transform()->SetParent(rig->transform(), true);
    cam->transform()->SetParent(rig->transform(), true);
    // Character and camera share one parent, so references between them can be redirected to their
    // counterparts inside the copy. A copied camera still pointing at the original hero would
    // follow the wrong one.
    SceneObject* copy = engine::Instantiate(rig);
    auto* copyCam = copy->transform()->Find("cam")->sceneObject()->GetComponent<ThirdCamera>();
    ASSERT_NE(copyCam, nullptr);
    EXPECT_EQ(copyCam->target.get(), copy->transform()->Find("hero"));
    EXPECT_EQ(copyCam->cameraPoint.get(), copy->transform()->Find("hero/Camera_REF"));
    // The rows must be separate objects, or tuning one camera's framing would change the other's.
    EXPECT_NE(copyCam->defaultArgs3d.get(), cam->defaultArgs3d.get());
    EXPECT_EQ(copyCam->defaultArgs3d->pitch, 60);
}

class ThirdCameraScriptTest : public OrbitTest {
protected:
    void SetUp() override {
        // Comes first, because it creates the cam and hero that are handed to Lua below.
        OrbitTest::SetUp();
        vorne::RegisterShellBindings(env);
        env.Global().Set("cam", cam);
        env.Global().Set("hero", hero->transform());
    }
    // The test framework builds a new fixture for each test, so globals set by one script test do
    // not reach another.
    script::Env env;
};

TEST_F(ThirdCameraScriptTest, ScriptsReachTheCameraByItsNames) {
    // Each case is a Lua expression that has to be true, so those with assignments or calls wrap
    // them in a function invoked on the spot. row.pitch = 30 must not show in cam.defaultArgs3d,
    // which keeps 60.
    vorne_test::ExpectLuaCases(env, R"(
        local C = Native.ThirdCamera
        cam.target = hero
        cam:InitCamera()
        local row = C.DefaultArgs3D()
        row.pitch = 30
        local flat = C.DefaultArgs2D()
    )", {
        {"state values", "C.CameraState.Ready == 0 and C.CameraState.AutoNav == 3 and C.CameraState.Reset == 5"},
        {"staying values", "C.StayingType.None == 0 and C.StayingType.BagView == 1 and C.StayingType.StageView == 2"},
        {"framing rows", "row.distance == 10 and row.yaw == 0 and row.pitch == 30 and flat.distance == 10"},
        {"the default row", "cam.defaultArgs3d.pitch == 60"},
        {"state after InitCamera", "cam.cameraState == C.CameraState.Following"},
        {"distance", "math.abs(cam.distance - 10) < 1e-4", "cam.distance"},
        {"tuning", "cam.maxDistance == 15 and cam.minDistance == 3 and cam.scrollSpeed == 250"},
        {"3D mode", "cam.is3DMode == true"},
        {"follow flag", "cam.isFollowPlayer == true"},
        {"angles", "cam.initEular.x == 20 and cam.resetCameraAngle == 35 and cam.virtualCameraAngle == 35"},
        {"set a field", "(function() cam.maxAngle = 80; return cam.maxAngle == 80 end)()"},
        {"career", "(function() cam:SetActorCareer(2); return true end)()"},
        {"navigation", "(function() cam:StartNavView(Native.Engine.Vector3(1, 2, 3)); return cam.cameraState == 3 end)()"},
        {"reset", "(function() cam:ResetCamera(); return cam.cameraState == C.CameraState.Reset end)()"},
        {"glide", "(function() cam:SetVirtual3DCamera(); cam:UpdateVirtual3DCamera(); cam:Set3DCamera(); return cam.minAngle == -15 end)()"},
        {"bag view", "(function() cam:UpdateBagView(1); cam:CloseBagView(); return cam.stayingType == 0 end)()"},
        {"rows are replaced", "(function() cam.defaultArgs2d = flat; return cam.defaultArgs2d.distance == 10 end)()"},
    });
    // The career case returns true whatever happens, so the effect of SetActorCareer(2) is checked
    // here on the C++ side.
    EXPECT_EQ(cam->actorCareer, 2);
}

}  // namespace
}  // namespace orbit_test
