#include "camera/rig/camera_shake.h"

#include <cmath>

#include "engine/base/exception.h"
#include "engine/math/math_util.h"
#include "engine/math/smooth_damp.h"
#include "engine/runtime/time.h"

namespace vorne {

namespace {
// The lens never leaves what a camera accepts, whatever the overshoot of one step.
float Sane(float fieldOfView) { return engine::MathUtil::Clamp(fieldOfView, 0.00001f, 179.0f); }
}  // namespace

engine::rig::VirtualCamera& CameraShake::Lens() const {
    engine::rig::VirtualCamera* v = virtualCamera.get();
    if (!v) throw engine::NullObjectError("CameraShake has no virtual camera");
    return *v;
}

void CameraShake::TakeBase() {
    if (base_taken_) return;
    if (engine::rig::VirtualCamera* v = virtualCamera.get()) {
        fov = v->lens.fieldOfView;
        base_taken_ = true;
    }
}

void CameraShake::OnCreated() { TakeBase(); }
void CameraShake::Start() { TakeBase(); }

void CameraShake::Update() {
    if (isShake) StartShake3();
}

void CameraShake::Reset() {
    isShake = false;
    curShakeTimes = 0;
    isInitSpeed = false;
    NeedReverse = false;
    calHoldOnTime = 0.0f;
}

void CameraShake::StartShake3() {
    float& lens = Lens().lens.fieldOfView;
    float dt = engine::Time::frameTime();
    float size = std::isfinite(ShakeSize) ? ShakeSize : 1.0f;
    if (!isInitSpeed) {
        // Each swing out is followed by a swing back: the stored count doubles, so a second
        // reversing shake without a new count runs twice as many swings.
        if (NeedReverse) ShakeTimes *= 2;
        curShakeSize = size;
        isInitSpeed = true;
        float time = ShakeTime > kMinShakeTime ? ShakeTime : kMinShakeTime;
        speed = (fov * size - fov) / time;
    }
    float target = fov * curShakeSize;
    if (speed < 0.0f) {
        if (lens > target + 0.00001f) {
            lens = Sane(lens + dt * speed);
            return;
        }
    } else if (speed > 0.0f) {
        if (lens < target - 0.00001f) {
            lens = Sane(lens + dt * speed);
            return;
        }
    }
    // With no change to make (a size of 1) the swing is at its target already, so the shake
    // still ends after its swings instead of running forever.
    if (HoldOnTime > 0.0f) {
        calHoldOnTime += dt;
        lens = Sane(target);
        if (calHoldOnTime < HoldOnTime) return;
        calHoldOnTime = 0.0f;
    }
    lens = Sane(target);
    curShakeTimes += 1;
    if (curShakeTimes >= ShakeTimes) {
        isShake = false;
        isInitSpeed = false;
        curShakeTimes = 0;
        lens = fov;
        return;
    }
    if (!NeedReverse) return;
    if (speed > 0.0f) {
        if (curShakeSize > 1.0f && size > 1.0f)
            curShakeSize = 1.0f;
        else if (curShakeSize >= 0.99999f && size < 1.0f)
            curShakeSize = size;
    } else {
        if (curShakeSize < 1.0f && size < 1.0f)
            curShakeSize = 1.0f;
        else if (curShakeSize <= 1.00001f && size > 1.0f)
            curShakeSize = size;
    }
    speed = -speed;
}

void CameraShake::StartShake2() {
    float& lens = Lens().lens.fieldOfView;
    float dt = engine::Time::frameTime();
    float size = std::isfinite(ShakeSize) ? ShakeSize : 1.0f;
    float time = ShakeTime > kMinShakeTime ? ShakeTime : kMinShakeTime;
    lens = Sane(engine::SmoothDamp(lens, fov * size, newFov, time, engine::MathUtil::kInf, dt));
    double l = lens, goal = static_cast<double>(size) * static_cast<double>(fov);
    bool reached;
    if (size < 1.0f - kUnitSizeBand)
        reached = l <= goal + static_cast<double>(time) * 0.01;
    else if (size > 1.0f + kUnitSizeBand)
        reached = l >= goal - static_cast<double>(time) * 0.01;
    else
        reached = true;  // nothing to reach: counted at once instead of never
    if (!reached) return;
    lens = fov;
    curShakeTimes += 1;
    if (curShakeTimes >= ShakeTimes) {
        isShake = false;
        curShakeTimes = 0;
    }
}

}  // namespace vorne
