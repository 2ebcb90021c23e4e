/*
 * Works out one camera's state per update, and keeps the registry and stamps by which a brain
 * chooses between cameras. UpdateState takes a starting pose, then lets body, aim and impulse
 * listener refine the same local state in that order. Only a finite result is stored, and the pose
 * placed by the stages goes back to the transform, where the next update starts.
 */
#include "engine/rig/virtual_camera.h"

#include <algorithm>

#include "engine/math/smooth_damp.h"
#include "engine/rig/impulse.h"

namespace engine::rig {

namespace {
// Holds plain pointers without owning them, so every constructor must add the camera and the
// destructor must remove it.
std::vector<VirtualCamera*>& Registry() {
    static std::vector<VirtualCamera*> all;
    return all;
}
long long next_stamp = 0;
}  // namespace

VirtualCamera::VirtualCamera() { Registry().push_back(this); }

// Stages are copied through Copy, so the two cameras do not share them. State and stamp start
// fresh, so the copy's first update snaps.
VirtualCamera::VirtualCamera(const VirtualCamera& other)
    : LiveComponent(other), priority(other.priority), follow(other.follow), lookAt(other.lookAt), lens(other.lens) {
    if (other.body_) body_ = other.body_->Copy();
    if (other.aim_) aim_ = other.aim_->Copy();
    Registry().push_back(this);
}

VirtualCamera::~VirtualCamera() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::unique_ptr<Component> VirtualCamera::Clone() const {
    return std::unique_ptr<Component>(new VirtualCamera(*this));
}

const std::vector<VirtualCamera*>& VirtualCamera::All() { return Registry(); }

void VirtualCamera::OnActivated() {
    activation_stamp_ = ++next_stamp;
    previous_valid_ = false;
}

void VirtualCamera::OnDeactivated() { previous_valid_ = false; }

void VirtualCamera::MoveToFrontOfPriority() { activation_stamp_ = ++next_stamp; }

void VirtualCamera::UpdateState(float deltaTime) {
    Transform* own = transform();
    CameraState s;
    if (has_state_) {
        // The last pose is used only when the transform is absent or not finite.
        s.position = state_.position;
        s.rotation = state_.rotation;
    }
    if (own && IsFinite(own->position()) && IsFinite(own->rotation())) {
        s.position = own->position();
        s.rotation = own->rotation();
    }
    // A bad lens number takes its value from the last stored lens, or from the defaults on the
    // first update.
    s.lens = lens.Sanitised(has_state_ ? state_.lens : Lens{});
    // A deltaTime of -1 makes valid false and dt 0, so stages snap and never see negative time.
    bool valid = previous_valid_ && has_state_ && deltaTime >= 0.0f;
    float dt = deltaTime >= 0.0f && std::isfinite(deltaTime) ? deltaTime : 0.0f;
    if (Transform* target = lookAt.get()) {
        Vector3 p = target->position();
        if (IsFinite(p)) {
            s.hasLookAt = true;
            s.lookAtPoint = p;
        }
    }
    // The body goes first so that the aim turns from the new position, where the impulses are then
    // sampled too.
    if (body_) body_->Place(*this, s, dt, valid);
    if (aim_) aim_->Turn(*this, s, dt, valid);
    if (auto* listener = GetComponent<ImpulseListener>(); listener && listener->enabled())
        s.impulseOffset = ImpulseManager::Get().SignalAt(s.position, listener->channelMask) * listener->gain;
    if (!s.IsFinite()) {
        // A target gone wild (NaN or infinite): keep the last good state and snap once it
        // is sane again.
        previous_valid_ = false;
        if (!has_state_) {
            state_ = CameraState{};
            has_state_ = true;
        }
        return;
    }
    state_ = s;
    has_state_ = true;
    previous_valid_ = true;
    // The camera's own transform carries the placed pose (without the shake), so a body that
    // reads it (the framing transposer's rotation) and the scene show where it stands.
    if (own && (body_ || aim_)) own->SetPlacement(s.position, s.rotation);
}

}  // namespace engine::rig
