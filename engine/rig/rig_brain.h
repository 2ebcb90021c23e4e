#pragma once
// The brain on a real camera's object: each step it picks the live virtual camera (highest
// priority among the enabled ones on active objects; among equals the one enabled or raised
// last), blends from the previous one over defaultBlend, and writes the camera's position,
// rotation and lens (field of view, orthographic size and flag, near and far clip; dutch as
// roll). It is stepped by hand (Step) unless stepsByFrame is set, then once in every late hook
// with the frame's time. A pose that is not finite never reaches the camera: the brain keeps
// the last good one. Main thread only.
#include <optional>

#include "engine/object/scene_object.h"
#include "engine/rig/camera_state.h"
#include "engine/rig/virtual_camera.h"
#include "engine/tween/ease.h"

namespace engine {
class Camera;
}

namespace engine::rig {

using Ease = tween::EaseKind;

struct BlendSettings {
    float time = 2.0f;  // seconds; 0 or less: a cut
    Ease ease = Ease::SineInOut;
};

class RigBrain : public Cloneable<RigBrain> {
public:
    RigBrain();
    RigBrain(const RigBrain& other);
    ~RigBrain() override;

    BlendSettings defaultBlend;

    // One step: choose, update the live camera (and the one blended from), blend, write.
    void Step(float deltaTime);

    bool stepsByFrame() const noexcept { return steps_by_frame_; }
    void set_stepsByFrame(bool on) noexcept { steps_by_frame_ = on; }

    VirtualCamera* liveCamera() const noexcept { return live_.get(); }
    bool isBlending() const noexcept { return blend_.has_value(); }
    // 0..1 progress of the running blend (1 when none).
    float blendProgress() const noexcept;
    VirtualCamera* blendingFrom() const noexcept { return blend_ ? blend_->from.get() : nullptr; }
    // The state written by the latest step.
    const CameraState& output() const noexcept { return output_; }
    int stepCount() const noexcept { return steps_; }

    // The candidate that the next step would make live (no state changes).
    static VirtualCamera* ChooseLive();

    // The brain on that camera's object, or null.
    static RigBrain* Of(Camera& camera);

    void LateUpdate() override;

private:
    struct Blend {
        Ref<VirtualCamera> from;  // null: blending from `snapshot`
        CameraState snapshot;     // the pose the blend started from
        float elapsed = 0;
        BlendSettings settings;
    };
    void Write(const CameraState& state);

    Ref<VirtualCamera> live_;
    std::optional<Blend> blend_;
    CameraState output_;
    bool has_output_ = false;
    bool steps_by_frame_ = false;
    int steps_ = 0;
};

}  // namespace engine::rig
