// The free camera's data, creation, follow point, touch input and late step. The per-state
// rules and the script operations that set yaw, pitch and distance are in
// cm_camera_free_states.cpp.
#include "camera/free/cm_camera_free.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "camera/rig/cm_camera_manager.h"
#include "core/host/lua_manager.h"
#include "engine/base/exception.h"
#include "engine/device/application.h"
#include "engine/device/preferences.h"
#include "engine/device/screen.h"
#include "engine/input/input.h"
#include "engine/math/math_util.h"
#include "engine/math/smooth_damp.h"
#include "engine/rig/bodies.h"
#include "engine/rig/rig_brain.h"
#include "engine/rig/virtual_camera.h"
#include "engine/runtime/time.h"
#include "navigation/queries/vorne_func_helper.h"

namespace vorne {

using engine::MathUtil;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using engine::rig::ThirdPersonFollow;

namespace {

bool Finite(float v) { return std::isfinite(v); }

// A transform the camera may follow: alive, at a finite position inside the world's sane range.
// (Rotations need no check: the engine turns a rotation that is not finite into none.)
bool Followable(const Transform* t) {
    if (!t) return false;
    const Vector3 p = t->position();
    if (!engine::IsFinite(p)) return false;
    const float m = CMCameraFree::kMaxCoordinate;
    return std::fabs(p.x) <= m && std::fabs(p.y) <= m && std::fabs(p.z) <= m;
}

bool TouchPlatform() {
    switch (engine::Application::platform()) {
        case engine::HostPlatform::Android:
        case engine::HostPlatform::Ios:
        case engine::HostPlatform::Browser:
            return true;
        default:
            return false;
    }
}

}  // namespace

CMCameraFree::CMCameraFree() {
    // Integer halves of the screen at construction: the rectangle lies wholly off screen.
    const int halfW = engine::Screen::width() / 2;
    const int halfH = engine::Screen::height() / 2;
    joystickBounds = engine::Rect(static_cast<float>(-halfW), static_cast<float>(-halfH), static_cast<float>(halfW),
                                  static_cast<float>(halfH));
    lateCallback_ = EventCallback::Of<&CMCameraFree::CMLateUpdate>(this, "CMCameraFree.CMLateUpdate");
    updateCallback_ = EventCallback::Of<&CMCameraFree::CMUpdate>(this, "CMCameraFree.CMUpdate");
}

CMCameraFree::~CMCameraFree() {
    // The bus holds callbacks bound to this object; a component that goes without its destroy
    // hook (a world torn down at once) must not leave them behind.
    if (registered_) {
        EventManager::UnRegist(EventEnum::lateUpdate, lateCallback_);
        EventManager::UnRegist(EventEnum::update, updateCallback_);
    }
}

void CMCameraFree::OnCreated() {
    EventManager::Regist(EventEnum::lateUpdate, lateCallback_);
    EventManager::Regist(EventEnum::update, updateCallback_);
    registered_ = true;
    m_Manager = CMCameraManager::Instance();
    // The camera cannot work without its virtual camera and third-person body: an object that
    // lacks them (one built by a script, which has no way to choose a body) gets them here,
    // as a required component would be added.
    engine::rig::VirtualCamera* vc = GetComponent<engine::rig::VirtualCamera>();
    if (!vc) vc = sceneObject()->AddComponent<engine::rig::VirtualCamera>();
    if (!vc->body<ThirdPersonFollow>()) vc->SetBody<ThirdPersonFollow>();
    virtualCamera = vc;
    m_Orvane3rdPersonFollow = vc->body<ThirdPersonFollow>();
    ResetCamera();
}

void CMCameraFree::OnDestroy() {
    if (!registered_) return;
    EventManager::UnRegist(EventEnum::lateUpdate, lateCallback_);
    EventManager::UnRegist(EventEnum::update, updateCallback_);
    registered_ = false;
}

bool CMCameraFree::is3DMode() const { return engine::Preferences::GetInt("CameraMode", 1) == 1; }

ThirdPersonFollow* CMCameraFree::orvane3rdPersonFollow() const {
    engine::rig::VirtualCamera* vc = virtualCamera.get();
    if (!vc) return nullptr;
    // The scripts may give the camera a new body after creation: follow whatever it carries.
    ThirdPersonFollow* body = vc->body<ThirdPersonFollow>();
    const_cast<CMCameraFree*>(this)->m_Orvane3rdPersonFollow = body;
    return body;
}

float CMCameraFree::CameraDistance() const {
    ThirdPersonFollow* body = ActiveBody();
    return body ? body->cameraDistance : CameraInitDistance();
}

void CMCameraFree::SetCameraDistance(float distance) {
    if (ThirdPersonFollow* body = ActiveBody()) body->cameraDistance = distance;
}

CMCameraManager* CMCameraFree::Manager() const { return m_Manager.get(); }

Transform* CMCameraFree::PlayerPoint() const {
    CMCameraManager* m = Manager();
    return m ? m->followTarget_3rd.get() : nullptr;
}

Transform* CMCameraFree::MainPlayer() const {
    CMCameraManager* m = Manager();
    if (!m) return nullptr;
    // The mount node sits on the player: it stands in while the player itself is not set.
    if (Transform* p = m->mainPlayer(); Followable(p)) return p;
    Transform* point = m->followTarget_3rd.get();
    return Followable(point) ? point : nullptr;
}

float CMCameraFree::ClampAngle(float angle, float min, float max) { return CMCameraManager::ClampAngle(angle, min, max); }

float CMCameraFree::WrapAngle(float angle) {
    angle = std::fmod(angle, 360.0f);
    if (angle > 180.0f) angle -= 360.0f;
    return angle;
}

void CMCameraFree::SetEnable(bool isEnabled) {
    if (engine::rig::VirtualCamera* vc = virtualCamera.get()) vc->set_enabled(isEnabled);
    m_IsEnable = isEnabled;
    if (isEnabled) {
        SwitchState(State::Normal, false);
    } else {
        m_IsRotate = false;
    }
}

void CMCameraFree::ResetCamera() {
    ResetCameraParam2();
    m_NeedStopCollect = false;
    SetCameraDistance(CameraInitDistance());
    m_ZoomCameraDistance = CameraInitDistance();
    m_OrvaneTargetYaw = 0;
    m_OrvaneTargetPitch = CameraInitAngel();
    if (Transform* fp = FollowPoint()) {
        if (Transform* player = MainPlayer()) fp->set_rotation(player->rotation());
    }
}

void CMCameraFree::CreateFollowPoint() {
    engine::SceneObject* go = engine::SceneObject::Create("FollowTarget_3rd");
    Transform* fp = go->transform();
    if (Transform* parent = transform()->parent()) fp->SetParent(parent);
    m_FollowTarget_3rd = fp;
    if (engine::rig::VirtualCamera* vc = virtualCamera.get()) {
        vc->follow = fp;
        vc->lookAt = fp;
    }
    if (Transform* player = MainPlayer()) fp->set_rotation(player->rotation());
}

void CMCameraFree::UpdateTarget() {
    if (FollowPoint()) return;
    CreateFollowPoint();
    CMCameraManager* m = Manager();
    if (m) m_YOffset = m->followOffsetY;
    if (Transform* point = PlayerPoint(); Followable(point))
        FollowPoint()->set_position(point->position() + Vector3::up() * m_YOffset);
    StepBrain();
}

void CMCameraFree::CMUpdate(const EventArg&) {}

void CMCameraFree::CMLateUpdate(const EventArg&) { UpdateCamera(); }

void CMCameraFree::StepBrain() {
    if (engine::rig::RigBrain* brain = orvaneBrain.get()) brain->Step(engine::Time::frameTime());
}

void CMCameraFree::Broadcast(const char* eventName) {
    LuaManager* host = LuaManager::Current();
    if (!host || !host->LuaEnv()) return;  // no scripts to tell (tests and tools without a host)
    host->BrocastLuaEvent(std::string(eventName));
}

void CMCameraFree::UpdateCamera() {
    if (!m_IsEnable) {
        StepBrain();
        return;
    }
    if (!Manager()) throw engine::InvalidStateError("CMCameraFree: no camera manager");
    Transform* point = PlayerPoint();
    if (!Followable(point)) {
        // No player yet, or one whose pose cannot be followed (destroyed, NaN, far beyond the
        // world): idle and leave the last pose on the camera. A destroyed target reads null, so
        // the references are dropped outright.
        if (engine::rig::VirtualCamera* vc = virtualCamera.get()) {
            if (!vc->follow) vc->follow.reset();
            if (!vc->lookAt) vc->lookAt.reset();
        }
        return;
    }
    ThirdPersonFollow* body = orvane3rdPersonFollow();
    if (!body) throw engine::InvalidStateError("CMCameraFree: the virtual camera or its third-person body is missing");
    // Scripts reached from the broadcasts cannot swap the body, so one lookup serves the step.
    struct StepBody {
        ThirdPersonFollow*& slot;
        ~StepBody() { slot = nullptr; }
    } stepBody{stepBody_};
    stepBody_ = body;
    if (!FollowPoint()) CreateFollowPoint();
    Transform* fp = FollowPoint();

    RepairGoals();
    const Vector3 keptPosition = fp->position();
    const Quaternion keptRotation = fp->rotation();
    const float keptDistance = CameraDistance();

    PlaceFollowPoint();
    if (m_OrvaneTargetYaw == 0.0f) m_OrvaneTargetYaw = fp->euler().y;
    ClickUpdate();
    if (m_isBossBattle) GetFixedAngleInBossBattle();

    // Speeds and tunings are script-writable: whatever they were, a pose that stopped being
    // finite is taken back to the last one, so the brain never sees it.
    if (!engine::IsFinite(fp->position())) fp->set_position(keptPosition);
    if (!engine::IsFinite(fp->rotation())) fp->set_rotation(keptRotation);
    if (!Finite(CameraDistance())) SetCameraDistance(keptDistance);
    RepairGoals();
    StepBrain();
}

void CMCameraFree::RepairGoals() {
    if (!Finite(m_OrvaneTargetYaw)) m_OrvaneTargetYaw = 0;  // 0: taken from the follow point
    if (!Finite(m_OrvaneTargetPitch)) m_OrvaneTargetPitch = CameraInitAngel();
    if (!Finite(m_ZoomCameraDistance)) m_ZoomCameraDistance = -1;
    if (!Finite(zoomCameraLerpSpeed)) zoomCameraLerpSpeed = -1;
    if (!Finite(lerpTerm)) lerpTerm = 1;
    if (!Finite(CameraDistance())) SetCameraDistance(CameraInitDistance());
}

void CMCameraFree::PlaceFollowPoint() {
    Transform* fp = FollowPoint();
    Transform* point = PlayerPoint();
    const float dt = engine::Time::frameTime();
    Vector3 goal = point->position() + Vector3::up() * m_YOffset;
    Transform* second = Manager()->secondTarget();
    if (second && Followable(second)) {
        float speed = rotationSpeed;
        if (m_CurState == State::BossBattle) {
            speed = bossCamerafSpeed;
            if (cameraPoint == 1) goal = (point->position() + second->position()) * 0.5f;
        }
        const Vector3 current = fp->position();
        const float distance = Vector3::Distance(current, goal);
        // The whole position decides: a goal that moved only in height or depth is still
        // smoothed towards (the x coordinate alone let such moves jump).
        if (distance <= 0.01f) {
            isLerpPosition = false;
            fp->set_position(goal);
        } else if (isLerpPosition) {
            Vector3 velocity = Vector3::zero();
            fp->set_position(engine::SmoothDamp(current, goal, velocity, distance / speed, MathUtil::kInf, dt));
        } else {
            fp->set_position(goal);
        }
        return;
    }

    // Vertical smoothing: a reversal of the vertical direction is eased, every other move is
    // followed at once.
    if (lerpCheck != LerpCheck::LerpPlay) {
        // Measured against the goal, offset included: against the bare mount height a follow
        // point held above it would read as "below" for ever.
        const float d = goal.y - fp->position().y;
        if (d >= 0.01f || d <= -0.01f) {
            const LerpCheck direction = d > 0 ? LerpCheck::Up : LerpCheck::Down;
            if (direction != lerpCheck) {
                const LerpCheck previous = lerpCheck;
                lerpCheck = previous != LerpCheck::Normal ? LerpCheck::LerpPlay : direction;
            }
        } else {
            lerpTerm = 0;
            lerpCheck = LerpCheck::Normal;
        }
        if (lerpCheck != LerpCheck::LerpPlay) fp->set_position(goal);
    }
    if (lerpCheck == LerpCheck::LerpPlay) {
        lerpTerm += lerpSpeed * dt;
        const Vector3 current = fp->position();
        fp->set_position(current + (goal - current) * MathUtil::Clamp01(lerpTerm));
        if (lerpTerm >= 1.0f) lerpCheck = LerpCheck::Normal;
    }
    m_isBossBattle = false;
}

void CMCameraFree::ClickUpdate() {
    if (TouchPlatform()) TrackTouches();
    RotationStep();
    ZoomStep();
}

void CMCameraFree::TrackTouches() {
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::Touch touch = engine::Input::TouchAt(i);
        if (touch.phase == engine::TouchPhase::Began && _touchIdxList.size() <= 1) {
            if (joystickBounds.Contains(touch.position)) continue;
            if (VorneFuncHelper::IsPointerOverGameObject(touch.position.x, touch.position.y)) continue;
            if (std::find(_touchIdxList.begin(), _touchIdxList.end(), i) != _touchIdxList.end()) continue;
            _touchIdxList.push_back(i);
            if (_touchIdxList.size() == 2) break;
        } else if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) {
            _touchIdxList.erase(std::remove(_touchIdxList.begin(), _touchIdxList.end(), i), _touchIdxList.end());
        }
    }
}

void CMCameraFree::RotationStep() {
    if (!canRotate) return;
    const bool wasRotating = m_IsRotate;
    mouseX = 0;
    mouseY = 0;
    if (_touchIdxList.size() == 1) {
        bool toClamp = false;
        const int index = _touchIdxList[0];
        if (index < engine::Input::touchCount()) {
            const engine::Touch touch = engine::Input::TouchAt(index);
            mouseX = touch.movement.x / 20.0f;
            mouseY = touch.movement.y / 20.0f;
            m_IsRotate = true;
        } else {
            // The finger is gone from this frame's touches.
            m_IsRotate = false;
            _touchIdxList.clear();
            toClamp = true;
        }
        if (!toClamp) {
            if (disableCameraRotation && disableCameraRotationX) {
                m_IsRotate = !disableCameraRotationY;
                toClamp = disableCameraRotationY;
            } else {
                m_IsRotate = true;
            }
        }
        if (!toClamp && (mouseX != 0.0f || mouseY != 0.0f)) {
            const float dx = mouseX * rotationSpeedX;
            const float dy = mouseY * rotationSpeedY;
            if (dx * dx + dy * dy >= m_Threshold) {
                Broadcast("E_DRAG_SCREEN");
                if (!m_LockCameraPositionX && !disableCameraRotationX) m_OrvaneTargetYaw += dx;
                if (!m_LockCameraPositionY && !disableCameraRotationY) m_OrvaneTargetPitch -= dy;
                if (m_IsRotate) {
                    if (m_CurState == State::ResetCamera) SwitchState(State::Normal, false);
                    if (m_CurState == State::AutoNav) SwitchState(State::AutoNavManual, false);
                }
            }
        }
    } else {
        m_IsRotate = false;
    }

    if (m_OrvaneTargetYaw < -360.0f) m_OrvaneTargetYaw += 360.0f;
    if (m_OrvaneTargetYaw > 360.0f) m_OrvaneTargetYaw -= 360.0f;
    if (m_OrvaneTargetPitch < -360.0f) m_OrvaneTargetPitch += 360.0f;
    if (m_OrvaneTargetPitch > 360.0f) m_OrvaneTargetPitch -= 360.0f;
    const float init = CameraInitAngel();
    m_OrvaneTargetPitch = MathUtil::Clamp(m_OrvaneTargetPitch, init + bottomClamp_Free, init + topClamp_Free);

    if (FollowPoint()) ApplyState(wasRotating);
}

void CMCameraFree::ZoomStep() {
    if (!canZoom) return;
    if (!disableCameraZoom && _touchIdxList.size() == 2) {
        const int a = _touchIdxList[0], b = _touchIdxList[1];
        const int count = engine::Input::touchCount();
        if (a < count && b < count) {
            const engine::Touch ta = engine::Input::TouchAt(a);
            const engine::Touch tb = engine::Input::TouchAt(b);
            if (m_ZoomCameraDistance == -1.0f) m_ZoomCameraDistance = CameraDistance();
            const float before =
                engine::Vector2::Distance(ta.position - ta.movement, tb.position - tb.movement);
            const float now = engine::Vector2::Distance(ta.position, tb.position);
            m_ZoomCameraDistance += (before - now) / 500.0f * scrollSpeed;
        } else {
            _touchIdxList.clear();
        }
    }
    if (m_ZoomCameraDistance == -1.0f) return;
    if (zoomCameraLerpSpeed == -1.0f) zoomCameraLerpSpeed = initZoomCameraLerpSpeed;
    m_ZoomCameraDistance = MathUtil::Clamp(m_ZoomCameraDistance, minZoom, maxZoom);
    const float distance = CameraDistance();
    if (std::fabs(m_ZoomCameraDistance - distance) <= kZoomArrival) {
        // Arrived: land exactly on the goal and stop telling the scripts.
        SetCameraDistance(m_ZoomCameraDistance);
        m_ZoomCameraDistance = -1;
        zoomCameraLerpSpeed = initZoomCameraLerpSpeed;
        return;
    }
    Broadcast("E_ZOOM_SCREEN");
    SetCameraDistance(distance + (m_ZoomCameraDistance - distance) *
                                     MathUtil::Clamp01(engine::Time::frameTime() * zoomCameraLerpSpeed));
}

}  // namespace vorne
