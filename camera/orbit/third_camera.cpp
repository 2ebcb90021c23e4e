/*
 * Keeps the camera on an orbit described by a direction (offset), a length (distance) and an
 * obstacle factor (hitDistScale). InitCamera must have found the mount before Update does
 * anything. Each frame then applies touch input, the obstacle test and finally the step of the
 * current cameraState, which places or turns the camera. Scripted views work by switching
 * cameraState, and the navigation, reset and glide steps return to Following by themselves.
 * oriPos, deltaAngle and offset are shared between these views, so each view's start method sets
 * what its step reads.
 */
#include "camera/orbit/third_camera.h"

#include <cmath>

#include "core/log/logger.h"
#include "engine/base/exception.h"
#include "engine/device/preferences.h"
#include "engine/device/screen.h"
#include "engine/math/math_util.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/runtime/time.h"

namespace vorne {

namespace {

using engine::MathUtil;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// Beyond this the float maths of an orbit loses the offset entirely; such a mount is bad input.
constexpr float kMaxCoordinate = 1.0e7f;

bool Finite(float v) { return std::isfinite(v); }
bool Finite(Vector3 v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
bool Finite(Quaternion q) { return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w); }
bool Usable(Vector3 p) {
    return Finite(p) && std::fabs(p.x) < kMaxCoordinate && std::fabs(p.y) < kMaxCoordinate &&
           std::fabs(p.z) < kMaxCoordinate;
}

// Layers 0 to 7 without "Skill"; a missing "Skill" layer removes nothing.
int ObstacleMask() { return 0xFF & ~engine::LayerNames::MaskOf({"Skill"}); }

}  // namespace

// Makes pitches comparable with limits that may be negative: an Euler x of 350 becomes -10, which
// lies inside -15..70, while 20 stays 20.
float ThirdCamera::SignedPitch(const Transform& t) {
    float x = t.euler().x;
    return x > 180.0f ? x - 360.0f : x;
}

// The preference is read on each call, so a changed setting shows in AutoNavMesh on its next step,
// but in the framing only when InitCamera runs again.
bool ThirdCamera::is3DMode() const { return engine::Preferences::GetInt("CameraMode", 1) == 1; }

Transform& ThirdCamera::RequireTarget() const {
    Transform* t = target.get();
    if (!t) throw engine::NullObjectError("ThirdCamera: no target");
    return *t;
}

Transform& ThirdCamera::RequireMount() const {
    Transform* m = Mount();
    if (!m) throw engine::NullObjectError("ThirdCamera: no camera mount");
    return *m;
}

Vector3 ThirdCamera::TargetUp() const { return target ? target->up() : Vector3::up(); }
Vector3 ThirdCamera::TargetRight() const { return target ? target->right() : Vector3::right(); }
Vector3 ThirdCamera::TargetForward() const { return target ? target->forward() : Vector3::forward(); }
float ThirdCamera::TargetYaw() const { return target ? target->euler().y : 0.0f; }

void ThirdCamera::SetOffset(Vector3 value) {
    if (Finite(value)) offset = value;
}

void ThirdCamera::SetPose(Vector3 position, Quaternion rotation) {
    if (Finite(position) && Finite(rotation)) transform()->SetPlacement(position, rotation);
}

// Turns position and rotation by the same quaternion, so the point keeps its place in the view
// while the camera swings around it. The angle is in degrees and is a change, not a final heading.
void ThirdCamera::OrbitCamera(Vector3 point, Vector3 axis, float angle) {
    if (!Finite(angle) || !Finite(axis) || !Finite(point)) return;
    Quaternion q = Quaternion::FromAxisAngle(angle, axis);
    Transform* self = transform();
    SetPose(point + q * (self->position() - point), q * self->rotation());
}

void ThirdCamera::LookAtMount(const Transform& mount) {
    Vector3 m = mount.position();
    if (Usable(m)) transform()->LookAt(m);
}

// Only the direction of offset counts here, as its length is normalised away. The rotation is
// kept, so callers that need the mount centred call LookAtMount afterwards.
void ThirdCamera::PlaceCamera(const Transform& mount) {
    SetPose(mount.position() + offset.normalized() * distance * hitDistScale, transform()->rotation());
}

// The copy constructor copies only the shared pointers, so without new rows an edit made through
// one camera would show in the other. A null row stays null, and InitCamera then falls back to
// default values.
void ThirdCamera::RetargetCopiedReferences(const engine::CopyMap& copies) {
    if (defaultArgs2d) defaultArgs2d = std::make_shared<DefaultArgs2D>(*defaultArgs2d);
    if (defaultArgs3d) defaultArgs3d = std::make_shared<DefaultArgs3D>(*defaultArgs3d);
    target = engine::Retarget(copies, target);
    cameraPoint = engine::Retarget(copies, cameraPoint);
}

// These assignments replace both the member defaults and anything set earlier. initMinAngle and
// initMaxAngle repeat the pitch limits so that Set3DCamera can bring them back after
// SetVirtual3DCamera has changed them.
void ThirdCamera::Start() {
    HorizontalRotateSpeed = 120;
    scrollSpeed = 250;
    VerticalRotateSpeed = 50;
    initOffsetPosition = {0, -0.5f, -5};
    initEular = {20, 0, 0};
    distance = 12;
    maxDistance = 15;
    minDistance = 3;
    maxAngle = 70;
    minAngle = -15;
    initMinAngle = -15;
    initMaxAngle = 70;
}

void ThirdCamera::InitCamera() {
    Transform* self = transform();
    oriPos = self->position();
    oriEular = self->euler();
    Transform& t = RequireTarget();
    cameraPoint = t.Find(kMountName);
    if (!cameraPoint) {
        Logger::LogError(kNoMountMessage);
        // Mount() is null here, so this call raises and the code below can rely on a mount.
        RequireMount();
    }
    Transform& mount = *Mount();

    float d, yaw, pitch;
    if (is3DMode()) {
        // The row is copied, so framing never alters the script's row, and a null pointer gives
        // the defaults.
        DefaultArgs3D row = defaultArgs3d ? *defaultArgs3d : DefaultArgs3D{};
        d = row.distance;
        yaw = row.yaw;
        pitch = row.pitch;
        cameraState = CameraState::Following;
    } else {
        DefaultArgs2D row = defaultArgs2d ? *defaultArgs2d : DefaultArgs2D{};
        d = row.distance;
        yaw = row.yaw;
        pitch = virtualCameraAngle;
        cameraState = CameraState::Virtual3D;
    }
    // The upper limit is applied last and wins if the two limits contradict each other. With
    // limits 3 and 15, a row distance of 10 stays 10 and 20 becomes 15.
    distance = MathUtil::Min(MathUtil::Max(d, minDistance), maxDistance);

    Vector3 m = mount.position();
    // Starts straight behind the character, then swings around the mount by yaw and pitch. The old
    // rotation is carried through these turns and finally replaced by LookAtMount.
    SetPose(m - TargetForward() * distance, self->rotation());
    OrbitCamera(m, TargetUp(), yaw);
    OrbitCamera(m, TargetRight(), MathUtil::Clamp(pitch, minAngle, maxAngle));
    LookAtMount(mount);
    SetOffset(self->position() - m);
    // Without this the first Update would take the distance from an old mount position as
    // character movement.
    preTargetPoint = m;
}

void ThirdCamera::InitPlayer() {
    Transform& t = RequireTarget();
    t.SetPlacement(Vector3::zero(), Quaternion::identity());
}

// Setting true restarts the framing each time, even if it was already true. InitPlayer has to run
// before InitCamera, which reads the character's position and axes. Setting false only stores the
// flag.
void ThirdCamera::set_isFollowPlayer(bool value) {
    _isFollowPlayer = value;
    if (!value) return;
    if (initEular.x < minAngle) initEular.x = minAngle;
    if (initEular.x > maxAngle) initEular.x = maxAngle;
    InitPlayer();
    InitCamera();
}

void ThirdCamera::Update() {
    Transform* mount = Mount();
    if (!mount) return;
    Vector3 m = mount->position();
    // A mount at a broken position is skipped; the camera stays where it was and takes up the
    // character again from the next usable position.
    if (!Usable(m)) return;
    // How far the mount moved since the last usable frame; DragStep needs it because the camera
    // has not yet followed that movement.
    offsetTargetPoint = Usable(preTargetPoint) ? m - preTargetPoint : Vector3::zero();
    preTargetPoint = m;

    float dt = engine::Time::frameTime();
    // The order matters: drag and pinch settle offset and distance, ObstacleStep casts along that
    // offset and caps by that distance, and the state step below places the camera with the
    // resulting hitDistScale.
    DragStep(*mount, dt);
    PinchStep(dt);
    ObstacleStep(*mount, dt);

    switch (cameraState) {
        case CameraState::Staying:
            // Run every frame, so the view keeps up with a character that moves or turns.
            if (stayingType == StayingType::StageView || stayingType == StayingType::BagView)
                UpdateBagView(static_cast<int>(stayingType));
            break;
        case CameraState::Following:
            if (target && Mount()) {
                // With following off the camera stays in place but still turns to face the mount.
                if (_isFollowPlayer) PlaceCamera(*mount);
                LookAtMount(*mount);
            }
            break;
        case CameraState::AutoNav: AutoNavMesh(); break;
        case CameraState::Virtual3D: UpdateVirtual3DCamera(); break;
        case CameraState::Reset: UpdateResetCamera(); break;
        case CameraState::Ready: break;
    }
}

// Turns the camera with a finger on the right half of the screen. With two fingers, one must be on
// each half; three or more, or two on the same half, turn nothing. A divisor left at 0 means that
// no finger qualified.
void ThirdCamera::DragStep(Transform& mount, float dt) {
    int count = engine::Input::touchCount();
    if (count == 0) return;
    float half = static_cast<float>(engine::Screen::width()) * 0.5f;
    engine::Touch used;
    float divisor = 0;
    engine::Touch t0 = engine::Input::TouchAt(0);
    if (count == 1) {
        if (t0.position.x > half) { used = t0; divisor = 100; }
    } else if (count == 2) {
        engine::Touch t1 = engine::Input::TouchAt(1);
        if (t0.position.x > half && t1.position.x < half) {
            used = t0;
            divisor = 100;
        } else if (t0.position.x < half && t1.position.x > half) {
            used = t1;
            // Half the divisor doubles the turn when the right-hand finger is the second one: a
            // movement of 100 gives 2 instead of 1, or 4.8 degrees of yaw instead of 2.4 at speed
            // 120 and a frame of 0.02 s.
            divisor = 50;
        }
    }
    if (divisor == 0) return;

    // Turning is switched on only by a touch seen to begin on the right half; a finger that slides
    // over from the left does not switch it on.
    if (used.phase == engine::TouchPhase::Began) isRotate = true;
    float a = used.movement.x / divisor;
    float b = used.movement.y / divisor;
    if (used.phase == engine::TouchPhase::Canceled || used.phase == engine::TouchPhase::Ended) {
        isRotate = false;
        // Lifting the finger also ends auto-navigation: AutoNavMesh sees the cleared flag and goes
        // back to Following.
        isAuoMesh = false;
    }
    if (!isRotate) return;

    Transform* self = transform();
    Vector3 m = mount.position();
    Vector3 savedPosition = self->position();
    Quaternion savedRotation = self->rotation();
    OrbitCamera(m, TargetUp(), a * HorizontalRotateSpeed * dt);
    // Equal limits mean a fixed pitch, as set by SetVirtual3DCamera, so the drag then changes only
    // the yaw.
    if (minAngle != maxAngle) {
        OrbitCamera(m, self->right(), -(b * VerticalRotateSpeed * dt));
        float pitch = SignedPitch(*self);
        // Tipping over the top, or past a pitch limit, undoes the whole turn of this frame.
        if (Vector3::Dot(self->up(), TargetUp()) < 0 || pitch < minAngle || pitch > maxAngle)
            self->SetPlacement(savedPosition, savedRotation);
    }
    // The camera still stands where the old mount position put it. If the mount moved from 0 to 1
    // and the camera is at -10, this gives -10 - 1 + 1 = -10, so the character's step does not
    // lengthen the offset.
    SetOffset((self->position() - m) + offsetTargetPoint);
}

void ThirdCamera::PinchStep(float dt) {
    if (engine::Input::touchCount() < 2) {
        has_pinch_start_ = false;
        return;
    }
    engine::Touch t0 = engine::Input::TouchAt(0);
    engine::Touch t1 = engine::Input::TouchAt(1);
    // A pair whose start was not seen (a finger of it lifted or vanished and another one took its
    // place) starts a new pinch instead of zooming by the span of two different fingers.
    if (t1.phase == engine::TouchPhase::Began || !has_pinch_start_ || t0.fingerId != oldTouch1.fingerId ||
        t1.fingerId != oldTouch2.fingerId) {
        oldTouch1 = t0;
        oldTouch2 = t1;
        has_pinch_start_ = true;
        return;
    }
    float span = engine::Vector2::Distance(t0.position, t1.position);
    float startSpan = engine::Vector2::Distance(oldTouch1.position, oldTouch2.position);
    // Spreading the fingers brings the camera closer. The span is compared with the start of the
    // pinch, not the last frame, so held fingers go on zooming: from 200 to 300 at scrollSpeed 250
    // and 0.02 s, each frame adds 100 / -500 * 250 * 0.02 = -1.
    float next = distance + (span - startSpan) / -500.0f * scrollSpeed * dt;
    if (Finite(next)) distance = next;
    distance = MathUtil::Max(distance, minDistance);
    distance = MathUtil::Min(distance, maxDistance);
    SetOffset(offset.normalized() * distance);
    isAuoMesh = false;
}

void ThirdCamera::ObstacleStep(Transform& mount, float dt) {
    Vector3 m = mount.position();
    // The line reaches out to maxDistance whatever the current distance is, so a hit may lie
    // behind the camera; the cap by distance below makes such a hit harmless.
    auto hit = engine::physics::CastLine(m, m + offset.normalized() * maxDistance, ObstacleMask());
    if (hit) {
        realDistance = Vector3::Distance(m, hit->point);
        realDistance = MathUtil::Max(realDistance, minDistance);
        realDistance = MathUtil::Min(realDistance, distance);
    } else {
        realDistance = distance;
    }
    // The factor is a share of maxDistance and moves there gradually. With distance 12 and
    // maxDistance 15, a hit at 6 aims for 0.4, a hit at 14 is capped to 12 and aims for 0.8, and a
    // hit at 1 is raised to minDistance 3 and aims for 0.2.
    float next = MathUtil::StepToward(hitDistScale, realDistance / maxDistance, hitZoomOutSpeed * dt);
    if (Finite(next)) hitDistScale = next;
}

// Enters the bag or stage view, and is also its per-frame step. A type other than 1 or 2 leaves
// stayingType unchanged, and anything but StageView uses the bag positions.
void ThirdCamera::UpdateBagView(int type) {
    Transform* self = transform();
    oriEular = self->euler();
    cameraState = CameraState::Staying;
    if (type == 1 || type == 2) stayingType = static_cast<StayingType>(type);

    int row = actorCareer == 2 ? 1 : 0;
    Vector3 pos = stayingType == StayingType::StageView ? stageViewPos[row] : bagViewPos[row];
    Transform& t = RequireTarget();
    cameraPoint = t.Find(kBagMountPath);
    Transform& mount = RequireMount();

    Vector3 m = mount.position();
    if (!Usable(m)) return;
    Vector3 p = m + t.up() * pos.y + t.right() * pos.x + t.forward() * pos.z;
    float front = row == 1 ? 2.5f : 3.0f;
    // The camera is first put in front of the shifted point p and aimed at the mount, then moved
    // back by m - p. It ends 3 units in front of the mount (2.5 for row 1) with the slanted aim
    // kept, so the character appears off centre.
    SetPose(p + t.forward() * front, self->rotation());
    LookAtMount(mount);
    SetPose(self->position() + (m - p), self->rotation());
    // The orbit takes a change, so the current pitch is subtracted to arrive at the pitch in the
    // table. The yaw below is a plain turn away from the front.
    OrbitCamera(m, self->right(), bagViewEular[row].x - SignedPitch(*self));
    OrbitCamera(m, t.up(), bagViewEular[row].y);
}

void ThirdCamera::CloseBagView() {
    transform()->set_euler(oriEular);
    cameraState = CameraState::Following;
    stayingType = StayingType::None;
}

// Starts turning behind the character on its way to p. Ignored during a bag or stage view.
// Repeating the same destination, within 0.001 on each axis, changes nothing, so scripts may call
// this often without restarting the one-second wait in AutoNavMesh.
void ThirdCamera::StartNavView(Vector3 p) {
    if (cameraState == CameraState::Staying) return;
    if (isAuoMesh && std::fabs(autoMeshDst.x - p.x) <= 0.001f && std::fabs(autoMeshDst.y - p.y) <= 0.001f &&
        std::fabs(autoMeshDst.z - p.z) <= 0.001f)
        return;
    // Read before any state is written, so a missing mount raises with the old view still intact.
    Vector3 m = RequireMount().position();
    autoMeshDst = p;
    cameraState = CameraState::AutoNav;
    oriPos = m;
    deltaTime = 0;
    isAuoMesh = true;
}

void ThirdCamera::StopNavView() {
    if (cameraState != CameraState::AutoNav) return;
    cameraState = CameraState::Following;
    isAuoMesh = false;
    // Takes the offset from the present pose, so that Following goes on from the direction reached
    // so far.
    if (Transform* mount = Mount()) SetOffset(transform()->position() - mount->position());
    autoMeshDst = Vector3::zero();
}

// For the first second the camera only follows. After that it moves its pitch toward the autoNav
// range (3D mode only) and its yaw toward the character's heading, by at most the speed times the
// frame time.
void ThirdCamera::AutoNavMesh() {
    if (!isAuoMesh) {
        cameraState = CameraState::Following;
        return;
    }
    Transform& mount = RequireMount();
    Transform* self = transform();
    float dt = engine::Time::frameTime();
    deltaTime += dt;
    Vector3 m = mount.position();
    // While navigating, oriPos holds the mount position of the previous step.
    Vector3 prev = oriPos;
    oriPos = m;
    if (deltaTime <= 1.0f) {
        PlaceCamera(mount);
        return;
    }
    if (is3DMode()) {
        float raw = self->euler().x;
        float wanted = MathUtil::Clamp(raw > 180.0f ? 360.0f - raw : raw, autoNavMinAngle, autoNavMaxAngle);
        float diff = wanted - SignedPitch(*self);
        float step = autoNavSpeed2 * dt;
        OrbitCamera(m, self->right(), std::fabs(diff) < step ? diff : (diff < 0 ? -step : step));
    }
    float camYaw = self->euler().y;
    float yawDiff = TargetYaw() - camYaw;
    float step = autoNavSpeed1 * dt;
    if (std::fabs(yawDiff) < step) {
        OrbitCamera(m, TargetUp(), yawDiff);
    } else {
        // Wrapping the difference into 0..360 picks the shorter way: heading 10 with the camera at
        // 350 gives 20 and turns forward, heading 350 with the camera at 10 gives 340 and turns
        // back.
        float d = std::fmod(TargetYaw() - camYaw + 360.0f, 360.0f);
        OrbitCamera(m, TargetUp(), d > 180.0f ? -step : step);
    }
    // Adds the mount's own movement, since the camera has not followed it yet; PlaceCamera then
    // does so, and the offset is read again from the final pose.
    SetOffset((m - prev) + (self->position() - m));
    PlaceCamera(mount);
    SetOffset(self->position() - m);
}

// Prepares the return behind the character; UpdateResetCamera carries it out one frame at a time.
void ThirdCamera::ResetCamera() {
    Transform& mount = RequireMount();
    Transform* self = transform();
    cameraState = CameraState::Reset;
    oriPos = mount.position();
    deltaAngle = std::fmod(TargetYaw() - self->euler().y + 360.0f, 360.0f);
    deltaAngle2 = resetCameraAngle - SignedPitch(*self);
    if (!Finite(deltaAngle)) deltaAngle = 0;
    if (!Finite(deltaAngle2)) deltaAngle2 = 0;
    float perFrame = engine::Time::frameTime() * resetCameraSpeed;
    float c;
    if (deltaAngle <= 180.0f && std::fabs(deltaAngle) > std::fabs(deltaAngle2)) {
        c = std::fabs(deltaAngle);
    } else {
        c = deltaAngle >= 180.0f ? MathUtil::Max(std::fabs(deltaAngle - 180.0f), std::fabs(deltaAngle2))
                                 : std::fabs(deltaAngle2);
    }
    // This is a number of frames, not seconds, fixed from the current frame time. A yaw of 90 and
    // a pitch of 20 at resetCameraSpeed 50 and 0.02 s give 90 / 1 = 90 frames, so yaw turns 1
    // degree and pitch about 0.22 per frame and both end together.
    needRotateTime = c / perFrame;
    // Nothing to turn, a zero frame time or a zero speed would divide by zero below: the reset then
    // takes one frame.
    if (!Finite(needRotateTime) || needRotateTime <= 0) needRotateTime = 1;
}

void ThirdCamera::UpdateResetCamera() {
    Transform& mount = RequireMount();
    Transform* self = transform();
    Vector3 m = mount.position();
    Vector3 prev = oriPos;
    oriPos = m;
    // Scripts can set cameraState to Reset without calling ResetCamera, which would leave the
    // count at its initial 0.
    float frames = Finite(needRotateTime) && needRotateTime > 0 ? needRotateTime : 1.0f;

    // A zero difference counts as reached, so a reset that starts on target ends.
    float pitchStep = deltaAngle2 / frames;
    float pitchLeft = resetCameraAngle - SignedPitch(*self);
    bool pitchReached = false;
    if (!Finite(pitchLeft)) {
        // No sane pitch to turn to (a broken reset angle): the pitch is left as it is.
        pitchStep = 0;
        pitchReached = true;
    } else if (std::fabs(pitchLeft) < std::fabs(pitchStep) || std::fabs(pitchLeft) < 1e-4f) {
        pitchStep = pitchLeft;
        pitchReached = true;
    }
    OrbitCamera(m, self->right(), pitchStep);

    float yawStep = deltaAngle / frames;
    if (deltaAngle > 180.0f) yawStep = -yawStep;
    // Not wrapped, so equal headings can differ by almost 360; AngleDiff below recognises that
    // case as reached.
    float yawLeft = TargetYaw() - self->euler().y;
    bool yawReached = false;
    if (std::fabs(yawLeft) < std::fabs(yawStep) || std::fabs(MathUtil::AngleDiff(0, yawLeft)) < 1e-4f) {
        yawStep = yawLeft;
        yawReached = true;
    }
    OrbitCamera(m, TargetUp(), yawStep);

    SetOffset((m - prev) + (self->position() - m));
    PlaceCamera(mount);
    // Both angles must be reached in the same frame. One that gets there first stays within the
    // tolerance and waits for the other.
    if (pitchReached && yawReached) cameraState = CameraState::Following;
}

void ThirdCamera::SetVirtual3DCamera() {
    Transform* self = transform();
    cameraState = CameraState::Virtual3D;
    oriPos = self->position();
    initEular = {virtualCameraAngle, 0, 0};
    // Equal limits fix the pitch, which stops DragStep from changing it until Set3DCamera restores
    // the range.
    maxAngle = minAngle = virtualCameraAngle;
    deltaAngle = minAngle - SignedPitch(*self);
}

void ThirdCamera::UpdateVirtual3DCamera() {
    Transform& mount = RequireMount();
    Transform* self = transform();
    float step = engine::Time::frameTime() * virtual3DSpeed;
    // Only the sign of deltaAngle is used, as the direction of the glide that SetVirtual3DCamera
    // worked out.
    if (deltaAngle < 0) step = -step;
    float left = minAngle - SignedPitch(*self);
    if (std::fabs(left) < std::fabs(step)) {
        // The last step is shortened to land exactly on the angle. Following takes over, with the
        // pitch limits still equal.
        step = left;
        cameraState = CameraState::Following;
    }
    OrbitCamera(mount.position(), self->right(), step);
    SetOffset(self->position() - mount.position());
}

// Leaves the fixed pitch by restoring the limits kept by Start, -15 to 70. The camera itself is
// not turned here.
void ThirdCamera::Set3DCamera() {
    cameraState = CameraState::Following;
    maxAngle = initMaxAngle;
    minAngle = initMinAngle;
}

}  // namespace vorne
