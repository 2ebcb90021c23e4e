// The free camera's nine states: the guarded switch, the rules each state runs once per late
// step after the drag input, and the script operations that set yaw, pitch and distance.
#include <cmath>

#include "camera/free/cm_camera_free.h"
#include "camera/rig/cm_camera_manager.h"
#include "engine/base/exception.h"
#include "engine/math/math_util.h"
#include "engine/math/smooth_damp.h"
#include "engine/rig/bodies.h"
#include "engine/runtime/time.h"

namespace vorne {

using engine::MathUtil;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// Yaw of a rotation, 0 to 360.
float YawOf(const Transform* t) { return t->euler().y; }

// Turns the follow point; a rotation that came out of non-finite speeds or goals is dropped
// (the engine would quietly make it none, and the camera would jump).
void Turn(Transform* t, Quaternion q) {
    if (engine::IsFinite(q)) t->set_rotation(q);
}

// A horizontal direction of unit length, or zero when it has (almost) none.
Vector3 Flat(Vector3 v) {
    v.y = 0;
    const float length = v.magnitude();
    return length > 0.00001f ? v / length : Vector3::zero();
}

}  // namespace

// A refused switch leaves everything as it was. An accepted one stores the new state first, then
// runs the old state's leaving work and the new state's entry work. No rule runs here; that waits
// for the next ApplyState.
void CMCameraFree::SwitchState(State state, bool isLerp) {
    const State current = m_CurState;
    if (state == State::AutoNav && current == State::AutoNavManual) {
        if (m_IsRotate) return;  // the user is still dragging
    } else if (current == State::ZoomAndRotation) {
        // While isNotStopZoomAndRotation is set, no switch gets out of this state, not even those
        // from NeedStopCollect or Switch3DMode.
        if (isNotStopZoomAndRotation) return;
    }
    if (state == State::AutoNav) {
        if (current == State::AutoNav || isNotAutoNav) return;
    } else if (state == current) {
        return;
    }
    m_CurState = state;

    // Leaving either state copies the follow point's present angles into the goals, which their
    // rules do not keep up to date while turning. Otherwise the next state could swing back to an
    // old goal.
    if (current == State::ResetCamera) StopCameraLerp();
    if (current == State::AutoNav) EnableAutoNavMode(false);

    switch (state) {
        case State::AutoNav:
            m_AllowAutoNavAmend = false;
            break;
        case State::ResetCamera:
            m_NeedStopCollect = false;
            ResetCameraLerp();
            break;
        case State::StartCollect:
        case State::StartCollect2:
            m_NeedStopCollect = false;
            // Read before the close-up changes the distance, because ResetCameraDistance returns
            // to this value.
            preCollectDistance = CameraDistance();
            break;
        default:
            break;
    }
    if (state == State::BossBattle) m_isBossBattle = true;
    isLerpPosition = isLerp;
    // With false, TurnTowards jumps to its goal in one step; with true, it turns gradually until
    // it arrives and clears the flag.
    isLerpRotation = isLerp;
}

// m_Is3D must change before the switch: leaving AutoNav or ResetCamera runs StopCameraLerp, whose
// pitch range depends on the mode. Mode and height lock change even if the switch is refused.
void CMCameraFree::Switch3DMode(bool is3D) {
    m_Is3D = is3D;
    m_LockCameraPositionY = !is3D;
    SwitchState(is3D ? State::Normal : State::SwitchTo2D, false);
}

void CMCameraFree::ResetCameraParam2() {
    if (engine::rig::ThirdPersonFollow* body = ActiveBody()) {
        body->shoulderOffset = Vector3(0, shoulderOffset, 0);
        body->verticalArmLength = verticalArmLength;
    }
}

// A distance of 0 keeps the present one and a yaw of 0 asks for the player's yaw. Pitch has no
// such special value: 0 means 0 degrees.
void CMCameraFree::ResetCameraParam(float cameraDistance, float pitch, float yaw) {
    ResetCameraParam2();
    m_NeedStopCollect = false;
    if (cameraDistance != 0.0f) {
        SetCameraDistance(cameraDistance);
        m_ZoomCameraDistance = cameraDistance;
    }
    m_OrvaneTargetPitch = pitch;
    if (yaw != 0.0f) {
        m_OrvaneTargetYaw = yaw;
    } else if (Transform* player = MainPlayer()) {
        m_OrvaneTargetYaw = YawOf(player);
    } else {
        m_OrvaneTargetYaw = 0;  // taken from the follow point on the next late step
    }
}

// Sets just the yaw goal; the pitch goal stays and the current state's rule does the turning.
// isTrap makes NormalRule use trapCamerafSpeed until the turn arrives.
void CMCameraFree::LookRotation(Vector3 targetPosition, Vector3 worldUp, bool m_isLerpRotation) {
    Transform* fp = FollowPoint();
    if (!fp) return;
    m_OrvaneTargetYaw = Quaternion::Facing(targetPosition - fp->position(), worldUp).euler().y;
    isLerpRotation = m_isLerpRotation;
    isTrap = true;
}

// Despite the name, this keeps the pitch and replaces the yaw with the player's. The goals stay
// untouched, so a state that follows m_OrvaneTargetYaw turns back to it.
void CMCameraFree::ResetCameraPitch() {
    Transform* fp = FollowPoint();
    Transform* player = MainPlayer();
    if (!fp || !player) return;
    const Vector3 e = fp->euler();
    Turn(fp, Quaternion::Euler(e.x, YawOf(player), e.z));
}

// The flag keeps StartCollect2Rule from writing collectDistance over the restored goal. Entering a
// collect state clears it.
void CMCameraFree::ResetCameraDistance() {
    m_NeedStopCollect = true;
    SetCameraDistance(preCollectDistance);
    m_ZoomCameraDistance = preCollectDistance;
}

void CMCameraFree::NeedStopCollect() {
    ResetCameraDistance();
    SwitchState(State::Normal, false);
}

void CMCameraFree::ResetCameraLerp() {
    if (m_CurState != State::Normal) return;
    if (Transform* player = MainPlayer()) m_TargetResetCameraMainPlayerAnglesY = YawOf(player);
    m_LastResetCameraMainPlayerPos = Vector3::zero();
    m_ResetCameraAnglesYChangeTime = 0;
    m_OrvaneTargetYaw = 0;
    m_OrvaneTargetPitch = CameraInitAngel();
}

void CMCameraFree::StopCameraLerp() {
    Transform* fp = FollowPoint();
    if (!fp) return;
    const Vector3 e = fp->euler();
    m_OrvaneTargetYaw = e.y;
    const float init = CameraInitAngel();
    // The angle may be read as 0 to 360, while the goal lies around the initial pitch. With the 3D
    // defaults the range is 20 - 30 = -10 to 20 + 35 = 55, so 355 becomes -5.
    float p = e.x;
    if (p > init + topClamp_Free) p -= 360.0f;
    if (p < init + bottomClamp_Free) p += 360.0f;
    m_OrvaneTargetPitch = p;
}

// Does not switch the state. Turning it on makes AutoNavRule wait for a large gap again; turning
// it off makes the present view the goal.
void CMCameraFree::EnableAutoNavMode(bool isAutoNav) {
    if (isAutoNav) {
        m_AllowAutoNavAmend = false;
    } else if (FollowPoint()) {
        StopCameraLerp();
    }
}

void CMCameraFree::GetFixedAngleInBossBattle() {
    if (followType != 1) return;
    CMCameraManager* m = Manager();
    Transform* fp = FollowPoint();
    if (!m || !fp) return;
    Transform* boss = m->secondTarget();
    Transform* point = m->followTarget_3rd.get();
    if (!boss || !point) return;
    // b points from the boss to the player, so the negated dot product below is the cosine between
    // the view and the direction to the boss. With an offset of 30 the limit is 0.866: a view 40
    // degrees off gives 0.766 and is corrected, one 20 degrees off gives 0.940 and is left alone.
    const Vector3 b = Flat(point->position() - boss->position());
    const Vector3 f = Flat(fp->forward());
    // The view deviates from the player-to-boss direction by more than horizontalOffset.
    if (std::cos(horizontalOffset * MathUtil::kRadPerDeg) > -Vector3::Dot(b, f)) {
        const Vector3 towardsBoss = b * -1.0f;
        const float yaw1 =
            Quaternion::Facing(Quaternion::FromAxisAngle(horizontalOffset, Vector3::up()) * towardsBoss).euler().y;
        const float yaw2 =
            Quaternion::Facing(Quaternion::FromAxisAngle(-horizontalOffset, Vector3::up()) * towardsBoss).euler().y;
        // With edges at 60 and 120 and a yaw goal of 140, the differences are 80 and 20, so 120 is
        // taken.
        m_OrvaneTargetYaw =
            std::fabs(m_OrvaneTargetYaw - yaw1) > std::fabs(m_OrvaneTargetYaw - yaw2) ? yaw2 : yaw1;
        isLerpPosition = true;
        isLerpRotation = true;
    }
}

// --- Per-state rules ---------------------------------------------------------------------

void CMCameraFree::ApplyState(bool wasRotating) {
    // One rule runs per call, even when it switches the state; the new state's rule has to wait
    // for the next step.
    switch (m_CurState) {
        case State::Normal:
        case State::BossBattle:
            NormalRule();
            break;
        case State::AutoNav:
            AutoNavRule();
            break;
        case State::ResetCamera:
            ResetCameraRule();
            break;
        case State::SwitchTo2D:
            SwitchTo2DRule();
            break;
        case State::StartCollect:
            StartCollectRule();
            break;
        case State::AutoNavManual:
            AutoNavManualRule(wasRotating);
            break;
        case State::StartCollect2:
            StartCollect2Rule();
            break;
        case State::ZoomAndRotation:
            ZoomAndRotationRule();
            break;
    }
}

void CMCameraFree::TurnTowards(Quaternion goal, float speed, bool clearTrap) {
    Transform* fp = FollowPoint();
    const Quaternion current = fp->rotation();
    // A quaternion and its negative are the same rotation, hence fabs. The dot product is the
    // cosine of half the angle, so 0.999999 means about 0.16 degrees are left. Easing then ends,
    // and later goal changes apply at once.
    if (std::fmin(std::fabs(Quaternion::Dot(current, goal)), 1.0f) > 0.999999f) {
        isLerpRotation = false;
        if (clearTrap) isTrap = false;
        Turn(fp, goal);
    } else if (isLerpRotation) {
        Turn(fp, Quaternion::TurnToward(current, goal, speed * engine::Time::frameTime()));
    } else {
        Turn(fp, goal);
    }
}

// Trap speed wins over boss speed, and boss speed over the initial one. The result stays in
// rotationSpeed, which ZoomAndRotationRule uses without setting it. In 2D the pitch goal is
// ignored.
void CMCameraFree::NormalRule() {
    rotationSpeed = initRotationSpeed;
    const Quaternion goal = Quaternion::Euler(m_Is3D ? m_OrvaneTargetPitch : cameraInitAngel_2D, m_OrvaneTargetYaw, 0);
    const Quaternion current = FollowPoint()->rotation();
    if (std::fmin(std::fabs(Quaternion::Dot(current, goal)), 1.0f) <= 0.999999f) {
        float speed = rotationSpeed;
        if (m_isBossBattle) speed = bossCamerafSpeed;
        if (isTrap) speed = trapCamerafSpeed;
        rotationSpeed = speed;
    }
    TurnTowards(goal, rotationSpeed, true);
}

// Unlike NormalRule, this follows the pitch goal in 2D too and leaves isTrap as it is on arrival.
void CMCameraFree::ZoomAndRotationRule() {
    TurnTowards(Quaternion::Euler(m_OrvaneTargetPitch, m_OrvaneTargetYaw, 0), rotationSpeed, false);
}

void CMCameraFree::AutoNavRule() {
    Transform* fp = FollowPoint();
    Transform* player = MainPlayer();
    if (!player) return;
    const float playerYaw = YawOf(player);
    const float gap = std::fabs(WrapAngle(playerYaw) - WrapAngle(YawOf(fp)));
    // Turning starts once the gap exceeds autoNavRotateOffsetAngels and then goes on below that
    // limit until AutoNav is entered anew. Without the flag the camera would stop short by that
    // angle.
    if (!m_AllowAutoNavAmend) {
        if (gap <= autoNavRotateOffsetAngels) return;
        m_AllowAutoNavAmend = true;
    }
    // Rows must be sorted by rising angles, since the first one that covers the gap wins: with
    // rows for 30, 90 and 180, a gap of 50 takes the second. A gap beyond them all takes the
    // third, so that row must exist.
    const AutoNavRotateSpeedData* row = nullptr;
    for (const AutoNavRotateSpeedData& r : autoNavRotateSpeedList) {
        if (r.angles >= gap) {
            row = &r;
            break;
        }
    }
    if (!row) {
        if (autoNavRotateSpeedList.size() < 3)
            throw engine::InvalidStateError("CMCameraFree: autoNavRotateSpeedList needs at least three rows");
        row = &autoNavRotateSpeedList[2];
    }
    const float pitch = m_Is3D ? autoNavRotatePitch : fp->euler().x;
    // The fraction below is capped so that a long frame lands on the goal, not past it: 0.5 s at
    // speed 4 would give 2.
    const Quaternion goal = Quaternion::Euler(pitch, playerYaw, 0);
    Quaternion turned =
        Quaternion::Lerp(fp->rotation(), goal, MathUtil::Min(engine::Time::frameTime() * row->speed, 1.0f));
    // Interpolating between two rotations can bring in roll, which would tilt the horizon.
    const Vector3 e = turned.euler();
    if (e.z != 0.0f) turned = Quaternion::Euler(e.x, e.y, 0);
    Turn(fp, turned);
}

void CMCameraFree::ResetCameraRule() {
    Transform* fp = FollowPoint();
    Transform* player = MainPlayer();
    if (!player) return;
    const Vector3 position = player->position();
    // A move of 1e-5 units or more restarts the count at 3. That step brings it to 2, the next to
    // 1 and the third to 0, where the yaw is read and turning begins. A player who keeps moving
    // keeps holding it off.
    if ((position - m_LastResetCameraMainPlayerPos).lengthSquared() >= 1e-10f) {
        m_ResetCameraAnglesYChangeTime = 3;
        m_LastResetCameraMainPlayerPos = position;
    }
    if (m_ResetCameraAnglesYChangeTime > 0) {
        m_ResetCameraAnglesYChangeTime -= 1;
        if (m_ResetCameraAnglesYChangeTime > 0) return;  // the player only just stopped
        m_TargetResetCameraMainPlayerAnglesY = YawOf(player);
    }
    const float init = CameraInitAngel();
    const float distance = CameraInitDistance();
    const Vector3 e = fp->euler();
    if (std::fabs(init - e.x) <= 0.1f && std::fabs(YawOf(player) - e.y) <= 0.1f &&
        std::fabs(distance - CameraDistance()) <= 0.1f) {
        // The two goals must be set after the switch, because leaving ResetCamera writes both
        // through StopCameraLerp.
        SwitchState(State::Normal, false);
        m_OrvaneTargetYaw = 0;
        m_OrvaneTargetPitch = init;
    }
    Turn(fp, Quaternion::Lerp(fp->rotation(), Quaternion::Euler(init, m_TargetResetCameraMainPlayerAnglesY, 0),
                                      engine::Time::frameTime() * resetCameraSpeed));
    m_ZoomCameraDistance = distance;
    zoomCameraLerpSpeed = resetCameraSpeed;
}

// The yaw goal is kept while pitch and distance ease to the current mode's values. Those two
// alone, each within 0.1, decide when the state ends.
void CMCameraFree::SwitchTo2DRule() {
    Transform* fp = FollowPoint();
    const float init = CameraInitAngel();
    const float distance = CameraInitDistance();
    m_OrvaneTargetPitch = init;
    if (std::fabs(distance - CameraDistance()) <= 0.1f && std::fabs(init - fp->euler().x) <= 0.1f)
        SwitchState(State::Normal, false);
    Turn(fp, Quaternion::Lerp(fp->rotation(), Quaternion::Euler(init, m_OrvaneTargetYaw, 0),
                                      engine::Time::frameTime() * switch3DTo2DResetSpeed));
    m_ZoomCameraDistance = distance;
    zoomCameraLerpSpeed = switch3DTo2DResetSpeed;
}

// The direction is set outright in each step, while the distance gets a goal and a speed. A player
// facing (0, 0, 1) with collectAngle 5 gives (0, 5, -1).
void CMCameraFree::StartCollectRule() {
    Transform* player = MainPlayer();
    if (!player) return;
    const Vector3 f = player->forward();
    // collectAngle is added to the direction's height, not used as degrees.
    FollowPoint()->set_forward(Vector3(-f.x, collectAngle - f.y, -f.z));
    m_ZoomCameraDistance = collectDistance;
    zoomCameraLerpSpeed = collectLerpSpeed;
}

void CMCameraFree::AutoNavManualRule(bool wasRotating) {
    // True just in the step in which a drag ends. Until then the goals are applied without easing,
    // so the view keeps up with the finger.
    if (wasRotating && !m_IsRotate) {
        SwitchState(m_IsNav ? State::AutoNav : State::Normal, false);
        return;
    }
    Turn(FollowPoint(), 
        Quaternion::Euler(m_Is3D ? m_OrvaneTargetPitch : cameraInitAngel_2D, m_OrvaneTargetYaw, 0));
}

// Leaves the rotation alone and pulls the distance in until ResetCameraDistance sets
// m_NeedStopCollect.
void CMCameraFree::StartCollect2Rule() {
    if (m_NeedStopCollect) return;
    m_ZoomCameraDistance = collectDistance;
    zoomCameraLerpSpeed = collectLerpSpeed;
}

}  // namespace vorne
