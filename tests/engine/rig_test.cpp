// The virtual-camera rig stand-in: smoothing helpers, the brain's choice and blends, the bodies
// and the composer, lens writing, impulses, the curve director, and that nothing that is not
// finite ever reaches a camera pose.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/timeline.h"
#include "engine/math/curve.h"
#include "engine/math/smooth_damp.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "engine/rig/aims.h"
#include "engine/rig/bodies.h"
#include "engine/rig/director.h"
#include "engine/rig/impulse.h"
#include "engine/rig/rig_brain.h"
#include "engine/rig/virtual_camera.h"
#include "tests/support/frame_driver.h"

namespace engine {
namespace {

using rig::RigBrain;
using rig::VirtualCamera;

// Bad inputs used throughout to check that smoothing, lenses, paths and impulses refuse values
// that are not finite.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Compares by component and prints `what` on failure. A tolerance of 0 asks for exact equality,
// and a NaN component fails at any tolerance.
void ExpectNear(Vector3 a, Vector3 b, float tol, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// ---- smoothing helpers ----------------------------------------------------------------------

// Runs a float smoothing for `seconds` at `fps` frames per second.
float DampFor(float from, float to, float smoothTime, float seconds, int fps) {
    // The velocity is carried from frame to frame by SmoothDamp, so it must live outside the loop
    // and start at rest.
    float v = 0, x = from;
    // Rounded rather than truncated, because a product such as 0.6 x 30 may land just under 18 in
    // floating point and lose a frame.
    int frames = static_cast<int>(std::lround(seconds * static_cast<float>(fps)));
    for (int i = 0; i < frames; ++i) x = SmoothDamp(x, to, v, smoothTime, 1.0f / static_cast<float>(fps));
    return x;
}

TEST(RigSmoothing, SameStateAtThirtyAndSixtyFramesPerSecond) {
    struct Case { float from, to, smoothTime, seconds; };
    const Case cases[] = {{0, 10, 0.3f, 0.2f}, {0, 10, 0.3f, 0.6f}, {5, -5, 1.0f, 1.5f}, {0, 100, 0.1f, 1.0f}};
    for (const Case& c : cases) {
        float at30 = DampFor(c.from, c.to, c.smoothTime, c.seconds, 30);
        float at60 = DampFor(c.from, c.to, c.smoothTime, c.seconds, 60);
        // The allowance is 2 percent of the way to go: 0.2 for a move from 0 to 10.
        EXPECT_NEAR(at30, at60, std::fabs(c.to - c.from) * 0.02f) << c.smoothTime << " " << c.seconds;
    }
}

TEST(RigSmoothing, RefusesValuesThatAreNotFinite) {
    struct Case { float current, target; float expect; };
    // A bad target keeps the current value, a bad current value jumps to the target, and when both
    // are bad the result is 0.
    const Case cases[] = {{1, kNaN, 1}, {1, kInf, 1}, {kNaN, 3, 3}, {kNaN, kNaN, 0}};
    for (const Case& c : cases) {
        // Starts non-zero so that the check below can tell a reset velocity from an untouched one.
        float v = 5;
        float out = SmoothDamp(c.current, c.target, v, 0.3f, 0.1f);
        EXPECT_EQ(out, c.expect);
        EXPECT_EQ(v, 0.0f);
    }
    Vector3 vel(1, 1, 1);
    // One bad component refuses the whole vector: y and z have valid targets here, yet they stay
    // at 2 and 3.
    Vector3 out = SmoothDamp(Vector3(1, 2, 3), Vector3(kNaN, 0, 0), vel, 0.3f, 0.1f);
    ExpectNear(out, Vector3(1, 2, 3), 0);
    ExpectNear(vel, Vector3::zero(), 0);
}

TEST(RigSmoothing, AngleTakesTheShortWayAndWrapping) {
    float v = 0;
    float a = 350;
    // 200 frames at 30 per second are over 6 seconds, ample for a smooth time of 0.2. The infinite
    // argument sets no limit on speed.
    for (int i = 0; i < 200; ++i) a = SmoothDampAngle(a, 10, v, 0.2f, kInf, 1.0f / 30);
    EXPECT_NEAR(WrapAngle360(a), 10.0f, 0.01f);  // through 360, not back through 180
    struct Case { float in, wrapped180, wrapped360; };
    // 180 stays 180 in both forms, so the signed range includes its upper end. Whole turns such as
    // 720 become 0, and so does NaN.
    const Case cases[] = {{0, 0, 0}, {190, -170, 190}, {-90, -90, 270}, {720, 0, 0}, {180, 180, 180}, {kNaN, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(WrapAngle180(c.in), c.wrapped180, 1e-4f) << c.in;
        EXPECT_NEAR(WrapAngle360(c.in), c.wrapped360, 1e-4f) << c.in;
    }
}

// ---- the brain ----------------------------------------------------------------------------------

class RigTest : public ::testing::Test {
protected:
    // Builds a tagged main camera with a brain on it. The impulse manager is shared by the whole
    // process, so it is emptied here and again in the destructor to keep one test's shakes out of
    // the next.
    RigTest() {
        SceneObject* go = SceneObject::Create("Main Camera");
        go->set_tag(std::string(Camera::kMainTag));
        camera = go->AddComponent<Camera>();
        brain = go->AddComponent<RigBrain>();
        // With no blend time a change of live camera is a cut, so a test sees the new pose after
        // one step. Tests about blending set their own time.
        brain->defaultBlend = {0.0f, rig::Ease::Linear};
        rig::ImpulseManager::Get().Clear();
    }
    ~RigTest() override { rig::ImpulseManager::Get().Clear(); }

    // Creation order matters: among equal priorities the camera made last wins, and the default
    // priority makes cameras equal.
    VirtualCamera* Vcam(const char* name, Vector3 at, int priority = 10) {
        SceneObject* go = SceneObject::Create(name);
        go->transform()->set_position(at);
        auto* v = go->AddComponent<VirtualCamera>();
        v->priority = priority;
        return v;
    }
    Transform* Point(const char* name, Vector3 at, Vector3 euler = {}) {
        SceneObject* go = SceneObject::Create(name);
        go->transform()->set_position(at);
        go->transform()->set_euler(euler);
        return go->transform();
    }
    Vector3 CameraAt() const { return camera->transform()->position(); }

    // Advances engine frames, while brain->Step moves the rig by hand. The two are separate unless
    // a test turns on set_stepsByFrame. Declared first, so it exists before the constructor body
    // creates any objects.
    vorne_test::FrameDriver frames;
    Camera* camera = nullptr;
    RigBrain* brain = nullptr;
};

TEST_F(RigTest, ChoosesByPriorityThenByRecency) {
    VirtualCamera* a = Vcam("a", {1, 0, 0}, 10);
    VirtualCamera* b = Vcam("b", {2, 0, 0}, 10);
    VirtualCamera* c = Vcam("c", {3, 0, 0}, 5);
    brain->Step(0.1f);
    EXPECT_EQ(brain->liveCamera(), b);  // equal priority: the later one
    // Makes a the most recent of the equals without touching its priority.
    a->MoveToFrontOfPriority();
    brain->Step(0.1f);
    EXPECT_EQ(brain->liveCamera(), a);
    // A higher priority beats recency: c is neither the last made nor the last moved forward.
    c->priority = 20;
    brain->Step(0.1f);
    EXPECT_EQ(brain->liveCamera(), c);
    ExpectNear(CameraAt(), {3, 0, 0}, 1e-5f);
    // c has to go first, since at priority 20 it would hide the order between a and b.
    c->set_enabled(false);
    b->set_enabled(false);
    b->set_enabled(true);  // re-enabled: the most recent of the equals
    brain->Step(0.1f);
    EXPECT_EQ(brain->liveCamera(), b);
    c->sceneObject()->SetActive(false);
    a->set_enabled(false);
    b->set_enabled(false);
    // Moved by hand to a place where no virtual camera stands, so a pose written by the brain
    // would show.
    camera->transform()->set_position({9, 9, 9});
    brain->Step(0.1f);
    EXPECT_EQ(brain->liveCamera(), nullptr);
    ExpectNear(CameraAt(), {9, 9, 9}, 0);  // nothing live: the camera is left alone
}

TEST_F(RigTest, BlendsOverTheBlendTimeWithItsEase) {
    VirtualCamera* a = Vcam("a", {0, 0, 0});
    a->lens.fieldOfView = 40;
    // Makes a live before b exists. Without this step the brain would have no earlier camera to
    // blend from.
    brain->Step(0.1f);
    VirtualCamera* b = Vcam("b", {10, 0, 0});
    b->lens.fieldOfView = 80;
    brain->defaultBlend = {1.0f, rig::Ease::Linear};
    // Half of a one-second linear blend: x is halfway from 0 to 10 and the field of view halfway
    // from 40 to 80.
    brain->Step(0.5f);
    EXPECT_TRUE(brain->isBlending());
    EXPECT_EQ(brain->blendingFrom(), a);
    ExpectNear(CameraAt(), {5, 0, 0}, 1e-4f);
    EXPECT_NEAR(camera->fieldOfView(), 60, 1e-3f);
    brain->Step(0.5f);
    EXPECT_FALSE(brain->isBlending());
    ExpectNear(CameraAt(), {10, 0, 0}, 1e-5f);
    // An eased blend is not linear in the middle of its first half.
    brain->defaultBlend = {1.0f, rig::Ease::QuadIn};
    a->MoveToFrontOfPriority();
    brain->Step(0.25f);
    // The blend goes back from b at 10 to a at 0. A quarter of the time eased by squaring is 0.25
    // x 0.25 = 0.0625 of the way, so x is 9.375.
    ExpectNear(CameraAt(), {10 - 10 * 0.0625f, 0, 0}, 1e-3f);
}

TEST_F(RigTest, InterruptedBlendStartsFromThePoseOnScreen) {
    VirtualCamera* a = Vcam("a", {0, 0, 0});
    brain->Step(0.1f);
    brain->defaultBlend = {1.0f, rig::Ease::Linear};
    VirtualCamera* b = Vcam("b", {10, 0, 0});
    brain->Step(0.5f);  // at 5
    Vcam("c", {5, 10, 0});
    brain->Step(0.5f);  // halfway from (5,0,0) to (5,10,0)
    // The blend starts from a stored pose and not from a camera, so there is none to name.
    EXPECT_EQ(brain->blendingFrom(), nullptr);
    ExpectNear(CameraAt(), {5, 5, 0}, 1e-3f);
    (void)a;
    (void)b;
}

TEST_F(RigTest, WritesTheLensAndDutch) {
    VirtualCamera* v = Vcam("v", {0, 1, 0});
    // In order: field of view, orthographic size, near clip, far clip, dutch in degrees and the
    // orthographic switch.
    v->lens = {35.0f, 7.0f, 0.5f, 300.0f, 90.0f, true};
    brain->Step(0.1f);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 35.0f);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 7.0f);
    EXPECT_TRUE(camera->orthographic());
    EXPECT_FLOAT_EQ(camera->nearClip(), 0.5f);
    EXPECT_FLOAT_EQ(camera->farClip(), 300.0f);
    // Dutch rolls the camera about its view axis: its up now points along -x.
    ExpectNear(camera->transform()->up(), {-1, 0, 0}, 1e-4f);
    v->lens.fieldOfView = kNaN;
    brain->Step(0.1f);
    // The NaN is not written, so the camera keeps the last good field of view.
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 35.0f);
}

TEST_F(RigTest, StepsByFrameOnlyWhenSetSo) {
    Vcam("v", {1, 2, 3});
    // A frame passes, but the brain ignores it until it is told to step by frame.
    frames.Step();
    EXPECT_EQ(brain->stepCount(), 0);
    brain->set_stepsByFrame(true);
    frames.Step();
    EXPECT_EQ(brain->stepCount(), 1);
    ExpectNear(CameraAt(), {1, 2, 3}, 1e-5f);
    EXPECT_EQ(RigBrain::Of(*camera), brain);
}

// ---- third-person follow ------------------------------------------------------------------------

TEST_F(RigTest, ThirdPersonStandsBehindTheTargetTurnedByIt) {
    struct Case { Vector3 target; Vector3 euler; Vector3 shoulder; float arm, side, distance; Vector3 expect; };
    // The camera stands at the target plus the turned shoulder offset, raised by the arm and moved
    // back by the distance. In the second case -0.4 and 0.4 cancel, and a quarter turn puts behind
    // at -x. In the third, x = 1 + 0.5, y = 2 + 1 and z = 3 - 2. Side 0 mirrors the shoulder to
    // give x = 1 - 0.5, and side 0.5 centres it.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 1, 4, {0, 0, -4}},
        {{0, 0, 0}, {0, 90, 0}, {0, -0.4f, 0}, 0.4f, 1, 4, {-4, 0, 0}},
        {{1, 2, 3}, {0, 0, 0}, {0.5f, 0, 0}, 1, 1, 2, {1.5f, 3, 1}},
        {{1, 2, 3}, {0, 0, 0}, {0.5f, 0, 0}, 1, 0, 2, {0.5f, 3, 1}},
        {{0, 0, 0}, {0, 0, 0}, {0.5f, 0, 0}, 0, 0.5f, 0, {0, 0, 0}},
    };
    Transform* point = Point("follow", {});
    VirtualCamera* v = Vcam("v", {});
    v->follow = point;
    auto& body = v->SetBody<rig::ThirdPersonFollow>();
    for (const Case& c : cases) {
        point->set_position(c.target);
        point->set_euler(c.euler);
        body.shoulderOffset = c.shoulder;
        body.verticalArmLength = c.arm;
        body.cameraSide = c.side;
        body.cameraDistance = c.distance;
        // Drops the state left by the case before, so that damping does not pull this pose towards
        // the old one.
        v->PreviousStateIsValid(false);
        brain->Step(0.1f);
        ExpectNear(CameraAt(), c.expect, 1e-4f);
        ExpectNear(camera->transform()->forward(), point->forward(), 1e-4f);
    }
}

// The camera position after `seconds` of following a target that jumped by 10 units.
Vector3 FollowAfterJump(RigTest* t, RigBrain* brain, Transform* point, int fps, float seconds) {
    // Sets up a known rest: the target at the origin, the history dropped, and a step of zero time
    // that places the camera undamped. The jump that follows is then the sole thing to smooth. A
    // camera must already be live, because liveCamera() is used without a check.
    point->set_position({0, 0, 0});
    brain->liveCamera()->PreviousStateIsValid(false);
    brain->Step(0.0f);
    point->set_position({10, 5, 10});
    int frames = static_cast<int>(std::lround(seconds * static_cast<float>(fps)));
    for (int i = 0; i < frames; ++i) brain->Step(1.0f / static_cast<float>(fps));
    (void)t;
    // Read from the brain's output rather than from the camera's transform.
    return brain->output().position;
}

TEST_F(RigTest, DampingIsFrameRateIndependent) {
    Transform* point = Point("follow", {});
    VirtualCamera* v = Vcam("v", {});
    v->follow = point;
    auto& body = v->SetBody<rig::ThirdPersonFollow>();
    // Different values on the three axes, so that a mix-up between axes or a damping tied to the
    // frame count is more likely to show.
    body.damping = {0.5f, 1.0f, 0.25f};
    body.shoulderOffset = {};
    body.verticalArmLength = 0;
    body.cameraDistance = 3;
    // Picks the live camera that FollowAfterJump relies on.
    brain->Step(0);
    for (float seconds : {0.3f, 1.0f, 5.0f}) {
        Vector3 at30 = FollowAfterJump(this, brain, point, 30, seconds);
        Vector3 at60 = FollowAfterJump(this, brain, point, 60, seconds);
        // The two rates need not agree exactly; 0.15 is small beside a jump of 10 along x and z.
        ExpectNear(at30, at60, 0.15f, "30 vs 60 fps");
    }
    // Long enough: both settle on the undamped place.
    ExpectNear(FollowAfterJump(this, brain, point, 30, 8.0f), {10, 5, 7}, 0.01f);
    // Zero damping follows at once.
    body.damping = {};
    // One thirtieth of a second at 30 frames per second is a single step, and it already reaches
    // the end: z = 10 - 3 = 7.
    ExpectNear(FollowAfterJump(this, brain, point, 30, 1.0f / 30), {10, 5, 7}, 1e-4f);
}

TEST_F(RigTest, ObstaclesStopTheCameraShort) {
    LayerNames::Set(8, "Wall");
    Transform* point = Point("follow", {0, 1, 0});
    VirtualCamera* v = Vcam("v", {});
    v->follow = point;
    auto& body = v->SetBody<rig::ThirdPersonFollow>();
    body.shoulderOffset = {};
    body.verticalArmLength = 0;
    body.cameraDistance = 6;
    body.damping = {};
    body.cameraRadius = 0.25f;
    SceneObject* wall = SceneObject::Create("wall");
    wall->set_layer(8);
    wall->transform()->set_position({0, 1, -3});
    auto* box = wall->AddComponent<BoxCollider>();
    // One unit thick around z = -3, so the face towards the target is at -2.5. It is wide enough
    // in x and y that the line back to the camera cannot miss it.
    box->set_size({10, 10, 1});
    struct Case { int mask; std::string tag; float expectZ; bool obstructed; };
    const Case cases[] = {
        {0, "", -6, false},                        // avoidance off
        {1 << 8, "", -2.25f, true},                 // wall face at -2.5, radius 0.25
        {1 << 0, "", -6, false},                    // another layer
        {1 << 8, "Untouchable", -6, false},         // the wall carries the ignored tag
    };
    for (const Case& c : cases) {
        // The filter is a bit mask of layers: 1 << 8 selects the wall's layer and 1 << 0 does not.
        body.cameraCollisionFilter = c.mask;
        body.ignoreTag = c.tag;
        // The tag is set in every case, so the wall does not keep one from an earlier case.
        wall->set_tag(c.tag.empty() ? "Untagged" : c.tag);
        brain->Step(0.1f);
        EXPECT_NEAR(CameraAt().z, c.expectZ, 1e-3f) << c.mask << " " << c.tag;
        EXPECT_EQ(body.obstructed(), c.obstructed);
    }
}

TEST_F(RigTest, BadTargetsNeverReachThePose) {
    Transform* point = Point("follow", {0, 0, 0});
    VirtualCamera* v = Vcam("v", {});
    v->follow = point;
    v->lookAt = point;
    auto& body = v->SetBody<rig::ThirdPersonFollow>();
    // Damping is on because it carries state between steps, which is where a bad value could
    // linger.
    body.damping = {0.3f, 0.3f, 0.3f};
    v->SetAim<rig::Composer>();
    brain->Step(0.1f);
    Vector3 good = CameraAt();
    // The last entry is finite but close to the largest float, so squaring or adding such numbers
    // overflows to infinity. Testing the target alone for finiteness would not catch it.
    const Vector3 bad[] = {{kNaN, 0, 0}, {kInf, 0, 0}, {0, -kInf, 0}, {3e38f, 3e38f, 3e38f}};
    for (Vector3 p : bad) {
        point->set_position(p);
        // Several steps, so that a bad value kept in the smoothing state would also come out.
        for (int i = 0; i < 3; ++i) brain->Step(1.0f / 30);
        EXPECT_TRUE(Finite(CameraAt()));
        EXPECT_TRUE(Finite(camera->transform()->forward()));
        EXPECT_TRUE(std::isfinite(camera->fieldOfView()));
    }
    // Recovers on the next valid target.
    point->set_position({0, 0, 0});
    // Four seconds of valid frames, long against a damping of 0.3, to come back to the pose before
    // the bad targets.
    for (int i = 0; i < 120; ++i) brain->Step(1.0f / 30);
    ExpectNear(CameraAt(), good, 1e-3f);
    // A destroyed target: the camera stays where it was.
    Object::DestroyNow(point->sceneObject());
    // follow and lookAt were both set to the transform that is now gone.
    brain->Step(0.1f);
    ExpectNear(CameraAt(), good, 1e-3f);
}

// ---- dolly and path -----------------------------------------------------------------------------

TEST_F(RigTest, DollyStandsOnThePathInEachUnit) {
    SceneObject* track = SceneObject::Create("track");
    // The track is moved off the origin, so the expected z of 10 shows that waypoints are taken in
    // the track's own space.
    track->transform()->set_position({0, 0, 10});
    auto* path = track->AddComponent<rig::SmoothPath>();
    path->waypoints = {{{0, 0, 0}}, {{10, 0, 0}}, {{20, 0, 0}}};
    VirtualCamera* v = Vcam("v", {});
    auto& dolly = v->SetBody<rig::TrackedDolly>();
    dolly.path = path;
    struct Case { float position; rig::PositionUnits units; Vector3 offset; Vector3 expect; };
    // Path units count waypoints, Distance counts length along the path and Normalized runs from 0
    // to 1. On this 20-unit line a distance of 15 is x = 15 and a normalized 0.5 is x = 10. A NaN
    // position counts as the start.
    const Case cases[] = {
        {0, rig::PositionUnits::PathUnits, {}, {0, 0, 10}},
        {1, rig::PositionUnits::PathUnits, {}, {10, 0, 10}},
        {5, rig::PositionUnits::PathUnits, {}, {20, 0, 10}},  // clamped to the end
        {15, rig::PositionUnits::Distance, {}, {15, 0, 10}},
        {0.5f, rig::PositionUnits::Normalized, {}, {10, 0, 10}},
        {1, rig::PositionUnits::PathUnits, {0, 2, 0}, {10, 2, 10}},
        {kNaN, rig::PositionUnits::PathUnits, {}, {0, 0, 10}},
    };
    for (const Case& c : cases) {
        dolly.pathPosition = c.position;
        dolly.positionUnits = c.units;
        dolly.pathOffset = c.offset;
        brain->Step(0.1f);
        ExpectNear(CameraAt(), c.expect, 0.05f);
        // The dolly body also turns the camera along the path, which runs towards +x; no aim is
        // set here.
        ExpectNear(camera->transform()->forward(), {1, 0, 0}, 1e-3f);
    }
    EXPECT_NEAR(path->length(), 20.0f, 1e-3f);
    // Auto-dolly finds the path point nearest to the follow target.
    v->follow = Point("walker", {13, 5, 10});
    // The walker is at (13, 5, 10) and the path runs along y = 0, z = 10, so the nearest point is
    // (13, 0, 10). The last case left pathPosition at NaN, so 13 can come only from the search.
    dolly.autoDolly = true;
    dolly.pathOffset = {};
    brain->Step(0.1f);
    ExpectNear(CameraAt(), {13, 0, 10}, 0.05f);
}

// ---- composer ---------------------------------------------------------------------------------

TEST_F(RigTest, ComposerFramesTheTargetAndHoldsInsideTheDeadZone) {
    Transform* target = Point("target", {0, 0, 10});
    VirtualCamera* v = Vcam("v", {0, 0, 0});
    v->lookAt = target;
    auto& aim = v->SetAim<rig::Composer>();
    // Sizes are full widths in viewport units: 0.2 around the centre leaves 0.4 to 0.6 free of any
    // turning.
    aim.deadZone = {0.2f, 0.2f};
    brain->Step(0.1f);
    ExpectNear(camera->transform()->forward(), {0, 0, 1}, 1e-4f);
    Quaternion before = camera->transform()->rotation();
    target->set_position({0.3f, 0, 10});  // well inside the dead zone
    brain->Step(0.1f);
    // The absolute value is needed because a quaternion and its negative are the same rotation. A
    // dot product this close to 1 means that the camera did not turn.
    EXPECT_GT(std::fabs(Quaternion::Dot(before, camera->transform()->rotation())), 0.999999f);
    // Far outside: turned back towards the dead zone's edge, and at once within the soft zone.
    target->set_position({30, 0, 10});
    brain->Step(1.0f / 30);
    Vector3 seen = camera->WorldToViewport(target->position());
    // Checked before x, since a viewport position says little for a point behind the camera.
    EXPECT_GT(seen.z, 0.0f);
    EXPECT_LE(seen.x, 0.5f + 0.4f + 1e-3f);
    for (int i = 0; i < 200; ++i) brain->Step(1.0f / 30);
    seen = camera->WorldToViewport(target->position());
    // The aim turns just far enough to bring the target to the edge, 0.5 + 0.2 / 2 = 0.6, and not
    // back to the centre.
    EXPECT_NEAR(seen.x, 0.6f, 0.01f);  // settles on the dead zone's edge
    // The tracked-object offset and the screen point move the framing.
    aim.deadZone = {};
    // The target is at x = 30, so this offset puts the tracked point at (0, 0, 10), straight ahead
    // of the camera.
    aim.trackedObjectOffset = {-30, 0, 0};
    // Without this the aim would still be easing from the previous turn when the next step is
    // checked.
    v->PreviousStateIsValid(false);
    brain->Step(0.1f);
    ExpectNear(camera->transform()->forward(), {0, 0, 1}, 1e-4f);
}

// ---- impulses ----------------------------------------------------------------------------------

TEST(RigImpulseShape, EverySignalIsZeroAtItsEnds) {
    for (auto shape : {rig::ImpulseShape::Bump, rig::ImpulseShape::Recoil, rig::ImpulseShape::Rumble,
                       rig::ImpulseShape::Explosion}) {
        // Exact zeros at both ends let a shake begin and finish without a jump in the camera's
        // position.
        EXPECT_EQ(rig::ShapeSignal(shape, 0.0f), 0.0f);
        EXPECT_EQ(rig::ShapeSignal(shape, 1.0f), 0.0f);
        EXPECT_EQ(rig::ShapeSignal(shape, kNaN), 0.0f);
        // Takes the largest size over 99 inner samples: each shape must be strong enough to see
        // and must stay within 1, so that the velocity given to an event sets the scale.
        float peak = 0;
        for (int i = 1; i < 100; ++i) peak = std::fmax(peak, std::fabs(rig::ShapeSignal(shape, i / 100.0f)));
        EXPECT_GT(peak, 0.5f);
        EXPECT_LE(peak, 1.0f);
    }
}

TEST_F(RigTest, ImpulsesShakeListeningCamerasAndClearDropsThem) {
    auto& manager = rig::ImpulseManager::Get();
    VirtualCamera* v = Vcam("v", {0, 0, 0});
    v->SetBody<rig::ThirdPersonFollow>();  // a body so that the placed pose is its own
    v->follow = Point("follow", {0, 0, 4});
    v->GetComponent<Transform>();
    // The shake reaches this camera through the listener on its object.
    v->sceneObject()->AddComponent<rig::ImpulseListener>();
    rig::ImpulseDefinition def;
    def.duration = 0.5f;
    // Refused: not finite, or no duration.
    EXPECT_FALSE(def.CreateEvent({kNaN, 0, 0}, {0, -1, 0}));
    EXPECT_FALSE(def.CreateEvent({0, 0, 0}, {0, kInf, 0}));
    rig::ImpulseDefinition none = def;
    none.duration = 0;
    EXPECT_FALSE(none.CreateEvent({0, 0, 0}, {0, -1, 0}));
    // A refused event must leave nothing behind in the manager.
    EXPECT_EQ(manager.runningCount(), 0u);

    // A step of zero time places the camera without moving any clock, which gives the rest
    // position for the comparisons below.
    brain->Step(0);
    Vector3 rest = CameraAt();
    EXPECT_TRUE(def.CreateEvent({0, 0, 0}, {0, -1, 0}));
    // Impulses age with engine frames, not with brain steps. Half of the 0.5 second duration
    // passes here, and the zero step after it applies the signal at that moment.
    frames.Step(0.25f);  // the middle of a bump: full push down
    brain->Step(0);
    EXPECT_NEAR(CameraAt().y - rest.y, -1.0f, 1e-3f);
    // A listener on another channel hears nothing.
    v->GetComponent<rig::ImpulseListener>()->channelMask = 2;
    // The impulse is still running, so the return to rest comes from the mask alone.
    brain->Step(0);
    EXPECT_NEAR(CameraAt().y, rest.y, 1e-5f);
    // Restored before clearing, so that the silence that follows is due to Clear and not to the
    // mask.
    v->GetComponent<rig::ImpulseListener>()->channelMask = 1;
    manager.Clear();
    brain->Step(0);
    EXPECT_NEAR(CameraAt().y, rest.y, 1e-5f);
    // Far away beyond the dissipation distance: silent; and an ended impulse is dropped.
    def.impactRadius = 1;
    def.dissipationDistance = 1;
    // 100 units away from a camera near the origin, far outside a radius of 1 plus a fading
    // distance of 1.
    def.CreateEvent({100, 0, 0}, {0, -1, 0});
    frames.Step(0.25f);
    brain->Step(0);
    EXPECT_NEAR(CameraAt().y, rest.y, 1e-5f);
    // Brings its age to 0.75 seconds, past the duration of 0.5. The count falls to zero without a
    // call to Clear.
    frames.Step(0.5f);
    EXPECT_EQ(manager.runningCount(), 0u);
}

// ---- curve director -----------------------------------------------------------------------------

class FloatSink : public LiveComponent, public rig::AnimatedFloats {
public:
    // Returns false for a name it does not know, which is how the "missing" track finds no field
    // to write.
    bool SetAnimatedFloat(std::string_view field, float value) override {
        if (field == "a") a = value;
        else if (field == "b") b = value;
        else return false;
        return true;
    }
    // Neither curve passes through -1, so a field that was not written is easy to tell.
    float a = -1, b = -1;
};

TEST_F(RigTest, DirectorAnimatesBoundFloatFieldsAndTellsItsEnd) {
    Timeline* asset = Timeline::Create("shot");
    // Line takes start time, start value, end time and end value: a goes from 0 to 10 in one
    // second, and b from 5 to 6 in half a second.
    rig::AddFloatCurveTrack(*asset, "a", Curve::Line(0, 0, 1, 10));
    rig::AddFloatCurveTrack(*asset, "b", Curve::Line(0, 5, 0.5f, 6));
    rig::AddFloatCurveTrack(*asset, "missing", Curve::Line(0, 1, 1, 1));
    SceneObject* go = SceneObject::Create("closeup");
    auto* sink = go->AddComponent<FloatSink>();
    auto* director = go->AddComponent<rig::Director>();
    int ends = 0;
    director->ended = [&](rig::Director&) { ++ends; };
    director->set_timeline(asset);
    // The track with no matching field still counts as an output.
    EXPECT_EQ(director->outputCount(), 3);
    director->BindAllOutputs(go);
    director->Play();
    // The longest curves set the duration; the one for b ends at 0.5.
    EXPECT_DOUBLE_EQ(director->duration(), 1.0);
    // A quarter of a's curve gives 2.5, and half of b's gives 5.5.
    frames.Step(0.25f);
    EXPECT_NEAR(sink->a, 2.5f, 1e-3f);
    EXPECT_NEAR(sink->b, 5.5f, 1e-3f);
    // Brings the total to 1.25 seconds, past the end. Both fields hold the last value of their
    // curves, b since half a second in.
    frames.Steps(4, 0.25f);
    EXPECT_FALSE(director->playing());
    EXPECT_NEAR(sink->a, 10.0f, 1e-3f);
    EXPECT_NEAR(sink->b, 6.0f, 1e-3f);
    frames.Step();
    // Counted after an extra frame, so a notice repeated on later frames would show.
    EXPECT_EQ(ends, 1);
    // Stopped by hand: no end notice.
    director->Play();
    frames.Step(0.25f);
    director->Stop();
    frames.Steps(3);
    EXPECT_EQ(ends, 1);
    // Stop also rewinds: the director had played 0.25 seconds and is back at 0.
    EXPECT_DOUBLE_EQ(director->time(), 0.0);
}

}  // namespace
}  // namespace engine
