/*
 * Sends impulse events at a fixed interval: StartImpulse stores the series, Update emits it and
 * switches Active off once the count is used up, and ResetImpulse restores the defaults.
 */
#include "camera/rig/cm_camera_impulse.h"

#include "engine/object/transform.h"
#include "engine/runtime/time.h"

namespace vorne {

void CMCameraImpulse::StartImpulse(engine::Vector3 velocity, int newCount, float time, float newHoldTime) {
    defaultVelocity = velocity;
    impulseDefinition.duration = time;
    count = newCount;
    holdTime = m_CurHoldTime = newHoldTime;
    Active = true;
}

void CMCameraImpulse::ResetImpulse() {
    engine::rig::ImpulseManager::Get().Clear();
    Active = false;
    m_LastEventTime = 0.0f;
    defaultVelocity = engine::Vector3(0.0f, -1.0f, 0.0f);
    impulseDefinition.duration = 0.2f;
    count = 0;
    holdTime = 0.0f;
    m_CurHoldTime = 0.0f;
}

void CMCameraImpulse::Update() {
    float t = engine::Time::scaledElapsed();
    if (!Active) return;
    float d = impulseDefinition.duration;
    if (!(t - m_LastEventTime > d)) return;
    if (count <= 0) {
        Active = false;
        return;
    }
    impulseDefinition.CreateEvent(transform()->position(), defaultVelocity);
    m_LastEventTime = t;
    // The hold is tested after the event is sent. With a duration of 0.25 and a hold of 0.5, two
    // events use up the hold and a third ends the group.
    if (m_CurHoldTime > 0.0f) {
        m_CurHoldTime -= d;
    } else {
        --count;
        m_CurHoldTime = holdTime;
    }
}

}  // namespace vorne
