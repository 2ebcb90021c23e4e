#pragma once
// Pulses the field of view of one rig virtual camera: towards fov x ShakeSize and back, a number
// of times, either linearly with an optional hold (StartShake3, run by the frame step while
// isShake is set) or by critically damped smoothing (StartShake2, called by the scripts each
// frame). `fov` is the base, taken from the virtual camera when the component is created.
#include "engine/object/scene_object.h"
#include "engine/render/camera.h"
#include "engine/rig/virtual_camera.h"

namespace vorne {

class CameraShake : public engine::Cloneable<CameraShake> {
public:
    CameraShake() = default;

    float ShakeTime = 0.01f;
    float ShakeSize = 0.95f;
    int ShakeTimes = 1;
    float HoldOnTime = 0.0f;
    bool NeedReverse = false;
    engine::Ref<engine::rig::VirtualCamera> virtualCamera;
    engine::Ref<engine::Camera> camera;
    bool isShake = false;
    int curShakeTimes = 0;
    bool isInitSpeed = false;
    float speed = 0.0f;
    float calHoldOnTime = 0.0f;
    float curShakeSize = 1.0f;
    float fov = 0.0f;
    float newFov = 0.0f;

    // The smallest smoothing or swing time used: a zero (or negative, or NaN) ShakeTime would
    // divide the field-of-view change by zero.
    static constexpr float kMinShakeTime = 0.0001f;
    // Swings whose target is within this of the base count as no swing (a size of 1 would
    // otherwise never be reached by the smoothed mode).
    static constexpr float kUnitSizeBand = 0.00001f;

    void Reset();
    void StartShake3();
    void StartShake2();

    // The base is taken from the virtual camera when the component is created; a camera set
    // only after that (by code building the scene) gives it before the first frame instead.
    void OnCreated() override;
    void Start() override;
    void Update() override;

private:
    engine::rig::VirtualCamera& Lens() const;
    void TakeBase();
    bool base_taken_ = false;
};

}  // namespace vorne
