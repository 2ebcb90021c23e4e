#pragma once
// A virtual camera: a candidate pose for a real camera. It has a priority, follow and look-at
// targets, a lens, and two optional stages (a body that places it and an aim that turns it);
// without a body it stands where its own transform stands, without an aim it faces as its body
// or transform says. A RigBrain picks one live virtual camera among the enabled ones on active
// objects and copies its state into the real camera, blending when the live one changes.
//
//   auto* vcam = go->AddComponent<rig::VirtualCamera>();
//   vcam->follow = player->transform();
//   auto& body = vcam->SetBody<rig::ThirdPersonFollow>();
//   body.cameraDistance = 6;
//
// Main thread only.
#include <memory>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/rig/camera_state.h"

namespace engine::rig {

class VirtualCamera : public LiveComponent {
public:
    VirtualCamera();
    VirtualCamera(const VirtualCamera& other);
    ~VirtualCamera() override;
    std::unique_ptr<Component> Clone() const override;

    // Higher wins; among equals, the one enabled (or raised) last.
    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    Lens lens;

    template <class T>
    T& SetBody() {
        body_ = std::make_unique<T>();
        previous_valid_ = false;
        return static_cast<T&>(*body_);
    }
    template <class T>
    T* body() const {
        return dynamic_cast<T*>(body_.get());
    }
    void ClearBody() { body_.reset(); }
    template <class T>
    T& SetAim() {
        aim_ = std::make_unique<T>();
        previous_valid_ = false;
        return static_cast<T&>(*aim_);
    }
    template <class T>
    T* aim() const {
        return dynamic_cast<T*>(aim_.get());
    }
    void ClearAim() { aim_.reset(); }

    // The state of the latest update (the transform's pose before the first one).
    const CameraState& state() const noexcept { return state_; }
    Vector3 statePosition() const { return state_.finalPosition(); }
    Quaternion stateRotation() const { return state_.finalRotation(); }
    // False: the next update snaps (no damping from the old state), as after a cut or teleport.
    void PreviousStateIsValid(bool valid) noexcept { previous_valid_ = valid; }
    bool previousStateIsValid() const noexcept { return previous_valid_; }

    // Runs the stages for deltaTime (negative: no damping) and stores the new state. Targets
    // that were destroyed count as absent; a state that would not be finite is refused and the
    // last good state kept. The brain calls it; tests may too.
    void UpdateState(float deltaTime);

    // Raises this camera to the front of its priority (the most recently chosen among equals).
    void MoveToFrontOfPriority();
    // Order stamp of the latest enable or MoveToFrontOfPriority.
    long long activationStamp() const noexcept { return activation_stamp_; }
    // Enabled, on an active object.
    bool isCandidate() const noexcept { return isLive(); }

    // Every live virtual camera, in creation order.
    static const std::vector<VirtualCamera*>& All();

    void OnActivated() override;
    void OnDeactivated() override;

private:
    std::unique_ptr<Body> body_;
    std::unique_ptr<Aim> aim_;
    CameraState state_;
    bool has_state_ = false;
    bool previous_valid_ = false;
    long long activation_stamp_ = 0;
};

}  // namespace engine::rig
