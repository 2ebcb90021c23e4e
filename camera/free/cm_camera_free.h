#pragma once
// The main world camera: a rig virtual camera with a third-person follow body that orbits a
// follow point placed above the player's camera mount. It never moves on the engine's own frame
// hooks: the bus event `lateUpdate` drives it, after the scripts' late handler. Each late step
// places the follow point, reads one-finger drags as yaw and pitch and two-finger pinches as a
// camera-distance goal, lets the current state turn the follow point and pick the distance goal,
// and then steps the rig brain by hand.
//
// Nine states choose how the follow point turns (plain free look, auto-navigation, a return
// behind the player, the glide into 2D, two collect close-ups, a boss fight, a scripted zoom and
// turn). The state rules live in cm_camera_free_states.cpp.
//
// Main thread only.
#include <vector>

#include "camera/rig/icm_camera.h"
#include "core/bus/event_manager.h"
#include "engine/math/quaternion.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/object/object.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"

namespace engine::rig {
class RigBrain;
class VirtualCamera;
class ThirdPersonFollow;
}  // namespace engine::rig

namespace vorne {

class CMCameraManager;

class CMCameraFree : public engine::LiveComponent, public ICMCamera {
public:
    enum class LerpCheck : int { Down = -1, Normal = 0, Up = 1, LerpPlay = 2 };

    enum class State : int {
        Normal = 0,
        AutoNav = 1,
        ResetCamera = 2,
        SwitchTo2D = 3,
        StartCollect = 4,
        AutoNavManual = 5,
        BossBattle = 6,
        StartCollect2 = 7,
        ZoomAndRotation = 8,
    };

    // One row of the auto-navigation speed table: the turning speed for gaps up to `angles`.
    struct AutoNavRotateSpeedData {
        float angles = 0;
        float speed = 0;
    };

    // The drag gate on dx² + dy².
    static constexpr float m_Threshold = 0.001f;
    // How close the camera distance must come to its goal for the zoom to count as finished.
    // Exact equality is never reached by the eased approach in floats, which would broadcast the
    // zoom event every frame forever.
    static constexpr float kZoomArrival = 1e-3f;
    // Positions beyond this (or not finite) are not followed: squares of such coordinates
    // overflow in the rig's distances and would put NaN into the camera's pose.
    static constexpr float kMaxCoordinate = 1e7f;

    CMCameraFree();
    ~CMCameraFree() override;

    // --- Scene data and state, in declaration order -------------------------------------------
    engine::Rect joystickBounds;
    engine::Ref<engine::rig::RigBrain> orvaneBrain;
    float lerpSpeed = 10;
    float lerpTerm = 0;
    LerpCheck lerpCheck = LerpCheck::Normal;
    engine::Ref<CMCameraManager> m_Manager;
    bool isNotAutoNav = false;
    bool isNotStopZoomAndRotation = false;
    bool m_IsEnable = false;
    std::vector<int> _touchIdxList;
    State m_CurState = State::Normal;
    engine::Ref<engine::Transform> m_FollowTarget_3rd;
    float m_YOffset = 0;
    engine::Ref<engine::rig::VirtualCamera> virtualCamera;
    // Owned by the virtual camera; read through orvane3rdPersonFollow(), which checks that the
    // camera still lives and still carries this body.
    engine::rig::ThirdPersonFollow* m_Orvane3rdPersonFollow = nullptr;
    float m_OrvaneTargetYaw = 0;
    float m_OrvaneTargetPitch = 0;
    float topClamp_Free = 35;
    float bottomClamp_Free = -30;
    float rotationSpeedX = 1;
    float rotationSpeedY = 1;
    float cameraDistance_3D = 7.5f;
    float cameraDistance_2D = 10;
    float cameraInitAngel_3D = 20;
    float cameraInitAngel_2D = 35;
    float collectDistance = 3;
    float collectLerpSpeed = 5;
    float collectAngle = 5;
    float horizontalOffset = 0;
    int cameraPoint = 0;
    int followType = 0;
    float shoulderOffset = -0.4f;
    float verticalArmLength = 0.4f;
    float preCollectDistance = 3;
    bool m_IsNav = false;
    float mouseX = 0;
    float mouseY = 0;
    bool m_IsRotate = false;
    bool m_Is3D = true;
    bool m_isBossBattle = false;
    bool m_AllowAutoNavAmend = false;
    float m_TargetResetCameraMainPlayerAnglesY = 0;
    engine::Vector3 m_LastResetCameraMainPlayerPos;
    float m_ResetCameraAnglesYChangeTime = 0;
    bool canRotate = true;
    bool canZoom = true;
    bool isLerpPosition = false;
    bool isLerpRotation = false;
    std::vector<AutoNavRotateSpeedData> autoNavRotateSpeedList;
    float autoNavRotatePitch = 20;
    float autoNavRotateOffsetAngels = 30;
    float resetCameraSpeed = 2;
    float switch3DTo2DResetSpeed = 20;
    float bossCamerafSpeed = 5;
    float initRotationSpeed = 8;
    float trapCamerafSpeed = 5;
    bool isTrap = false;
    float initZoomCameraLerpSpeed = 5;
    float zoomCameraLerpSpeed = -1;
    float rotationSpeed = 8;
    bool disableCameraRotation = false;
    bool disableCameraRotationX = false;
    bool disableCameraRotationY = false;
    bool disableCameraZoom = false;
    bool m_LockCameraPositionY = false;
    bool m_LockCameraPositionX = false;
    float scrollSpeed = 2;
    float minZoom = -50;
    float maxZoom = 50;
    float m_ZoomCameraDistance = -1;
    bool m_NeedStopCollect = false;

    // --- Properties -------------------------------------------------------------------------
    State CurState() const noexcept { return m_CurState; }
    float YOffset() const noexcept { return m_YOffset; }
    void set_YOffset(float value) noexcept { m_YOffset = value; }
    // The virtual camera's third-person body; null while the camera or its body is missing.
    engine::rig::ThirdPersonFollow* orvane3rdPersonFollow() const;
    float OrvaneTargetYaw() const noexcept { return m_OrvaneTargetYaw; }
    void set_OrvaneTargetYaw(float value) noexcept { m_OrvaneTargetYaw = value; }
    float OrvaneTargetPitch() const noexcept { return m_OrvaneTargetPitch; }
    void set_OrvaneTargetPitch(float value) noexcept { m_OrvaneTargetPitch = value; }
    float ZommDistance() const noexcept { return m_ZoomCameraDistance; }
    void set_ZommDistance(float value) noexcept { m_ZoomCameraDistance = value; }
    float ZommSpeed() const noexcept { return zoomCameraLerpSpeed; }
    void set_ZommSpeed(float value) noexcept { zoomCameraLerpSpeed = value; }
    // The initial pitch and the camera distance of the current mode.
    float CameraInitAngel() const noexcept { return m_Is3D ? cameraInitAngel_3D : cameraInitAngel_2D; }
    float CameraInitDistance() const noexcept { return m_Is3D ? cameraDistance_3D : cameraDistance_2D; }
    // True exactly when the stored setting "CameraMode" (default 1) is 1.
    bool is3DMode() const;
    bool IsNav() const noexcept { return m_IsNav; }
    void set_IsNav(bool value) noexcept { m_IsNav = value; }
    bool LockCameraPositionX() const noexcept { return m_LockCameraPositionX; }
    void set_LockCameraPositionX(bool value) noexcept { m_LockCameraPositionX = value; }

    // --- Follow point, input and the late step ----------------------------------------------
    void SetEnable(bool isEnabled) override;
    void ResetCamera();
    // Creates the follow point when it does not exist yet, puts it above the manager's follow
    // target and steps the brain once.
    void UpdateTarget();
    // The late step.
    void UpdateCamera();
    // Touch tracking (touch platforms), the rotation step and the zoom step.
    void ClickUpdate();
    static float ClampAngle(float angle, float min, float max);
    static float WrapAngle(float angle);

    // Bus callbacks.
    void CMLateUpdate(const EventArg& arg);
    void CMUpdate(const EventArg& arg);

    // --- States ----------------------------------------------------------------------------
    void SwitchState(State state, bool isLerp);
    bool Is3D() const noexcept { return m_Is3D; }
    void Switch3DMode(bool is3D);
    void ResetCameraParam2();
    void ResetCameraParam(float cameraDistance, float pitch, float yaw);
    void LookRotation(engine::Vector3 targetPosition, engine::Vector3 worldUp, bool m_isLerpRotation);
    void ResetCameraPitch();
    void ResetCameraDistance();
    void NeedStopCollect();
    void ResetCameraLerp();
    void StopCameraLerp();
    void EnableAutoNavMode(bool isAutoNav);
    void GetFixedAngleInBossBattle();

    void OnCreated() override;
    void OnDestroy() override;

private:
    // The manager's transforms, null while missing or destroyed.
    CMCameraManager* Manager() const;
    engine::Transform* PlayerPoint() const;
    engine::Transform* MainPlayer() const;
    engine::Transform* FollowPoint() const { return m_FollowTarget_3rd.get(); }
    // The body for this late step (looked up once per step), or the live lookup outside it.
    engine::rig::ThirdPersonFollow* ActiveBody() const { return stepBody_ ? stepBody_ : orvane3rdPersonFollow(); }
    float CameraDistance() const;
    void SetCameraDistance(float distance);

    void CreateFollowPoint();
    void PlaceFollowPoint();
    void TrackTouches();
    void RotationStep();
    void ZoomStep();
    void StepBrain();
    // Turns anything non-finite that scripts or the scene left in the goals back to a neutral
    // value, so that no NaN reaches the follow point or the body.
    void RepairGoals();
    static void Broadcast(const char* eventName);

    // Per-state rules, run by the rotation step after its input part.
    void ApplyState(bool wasRotating);
    void TurnTowards(engine::Quaternion goal, float speed, bool clearTrap);
    void NormalRule();
    void AutoNavRule();
    void ResetCameraRule();
    void SwitchTo2DRule();
    void StartCollectRule();
    void AutoNavManualRule(bool wasRotating);
    void StartCollect2Rule();
    void ZoomAndRotationRule();

    engine::rig::ThirdPersonFollow* stepBody_ = nullptr;
    EventCallback lateCallback_;
    EventCallback updateCallback_;
    bool registered_ = false;
};

}  // namespace vorne
