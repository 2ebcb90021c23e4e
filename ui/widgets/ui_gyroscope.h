#pragma once
// UIGyroscope: moves a UI element (a background layer) a little as the phone tilts, for a
// parallax effect: each frame the change of the gyroscope's orientation becomes a change of the
// element's local position, kept within a rectangle around its start. Main thread only.
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"

namespace vorne {

class UIGyroscope : public engine::Cloneable<UIGyroscope> {
public:
    float speed = 0.0f;  // local units per degree
    float maxDistanceX = 0.0f;
    float maxDistanceY = 0.0f;
    engine::Vector3 _lastBGAngles{};

    // The attitude as angles in [0, 360) degrees, in the engine's handedness.
    static engine::Vector3 GetGyro2VorneEulerAngles();
    void ClampPos();

    void Start() override;
    void Update() override;
};

}  // namespace vorne
