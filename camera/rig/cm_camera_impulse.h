#pragma once
// Emits a timed series of rig impulses (hits, skills, explosions): each group sends one event
// every `impulseDefinition.duration` seconds while its hold time lasts, and one more that ends
// the group; `count` groups in all. Driven by the frame step on the game's scaled clock.
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/rig/impulse.h"

namespace vorne {

class CMCameraImpulse : public engine::Cloneable<CMCameraImpulse> {
public:
    CMCameraImpulse() = default;

    bool Active = false;
    engine::rig::ImpulseDefinition impulseDefinition;
    engine::Vector3 defaultVelocity{0.0f, -1.0f, 0.0f};
    int count = 1;
    float holdTime = 0.0f;
    float m_LastEventTime = 0.0f;
    float m_CurHoldTime = 0.0f;

    void StartImpulse(engine::Vector3 velocity, int count, float time, float holdTime);
    void ResetImpulse();

    void Update() override;
};

}  // namespace vorne
