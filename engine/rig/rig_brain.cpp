/*
 * Picks the virtual camera that drives the real one, updates it and writes the resulting pose and
 * lens. Step runs the whole path: choice, cut or new blend when the choice changed, update, mix,
 * write. The last written state is kept in output_, which is also the starting pose for the next
 * blend.
 */
#include "engine/rig/rig_brain.h"

#include <cmath>

#include "engine/math/smooth_damp.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/runtime/time.h"

namespace engine::rig {

namespace {
CameraState Mix(const CameraState& a, const CameraState& b, float t) {
    CameraState out;
    out.position = Vector3::LerpFree(a.position, b.position, t);
    out.rotation = Quaternion::SlerpFree(a.rotation, b.rotation, t);
    out.lens = Lens::Lerp(a.lens, b.lens, t);
    out.impulseOffset = Vector3::LerpFree(a.impulseOffset, b.impulseOffset, t);
    // The look-at target is not blended; it belongs to the incoming camera from the first step.
    out.hasLookAt = b.hasLookAt;
    out.lookAtPoint = b.lookAtPoint;
    return out;
}
}  // namespace

RigBrain::RigBrain() = default;
// Only settings are copied. The copy has no live camera, blend or output, so its first step cuts.
RigBrain::RigBrain(const RigBrain& other)
    : Cloneable<RigBrain>(other), defaultBlend(other.defaultBlend), steps_by_frame_(other.steps_by_frame_) {}
RigBrain::~RigBrain() = default;

RigBrain* RigBrain::Of(Camera& camera) { return camera.GetComponent<RigBrain>(); }

VirtualCamera* RigBrain::ChooseLive() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : VirtualCamera::All()) {
        if (v->IsDestroyed() || !v->isCandidate()) continue;
        // With equal priorities of 10 and stamps 3 and 7, the camera stamped 7 wins.
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activationStamp() > best->activationStamp()))
            best = v;
    }
    return best;
}

float RigBrain::blendProgress() const noexcept {
    if (!blend_) return 1.0f;
    // A zero or NaN time counts as finished, which also keeps it out of the division below.
    if (!(blend_->settings.time > 0.0f)) return 1.0f;
    return MathUtil::Clamp01(blend_->elapsed / blend_->settings.time);
}

void RigBrain::Step(float deltaTime) {
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    ++steps_;
    VirtualCamera* chosen = ChooseLive();
    VirtualCamera* old = live_.get();
    if (chosen != old) {
        // Before anything has been written there is no pose to blend from, so the first camera
        // cuts in.
        bool blend = chosen && has_output_ && defaultBlend.time > 0.0f && std::isfinite(defaultBlend.time);
        if (blend) {
            Blend b;
            // Interrupting a blend starts the new one from the pose on screen.
            if (!blend_ && old) b.from = old;
            b.snapshot = output_;
            b.settings = defaultBlend;
            blend_ = b;
        } else {
            blend_.reset();
        }
        // A camera coming out of standby has stale damping state.
        if (chosen) chosen->PreviousStateIsValid(false);
        live_ = chosen;
    }
    // With no candidate nothing is written, but output_ survives, so a camera appearing later can
    // blend from it.
    if (!chosen) {
        blend_.reset();
        return;
    }
    chosen->UpdateState(deltaTime);
    CameraState out = chosen->state();
    if (blend_) {
        // The step that starts a blend already advances it: 0.5 seconds into a 2 second blend
        // gives t = 0.25.
        blend_->elapsed += deltaTime;
        float t = blendProgress();
        if (t >= 1.0f) {
            blend_.reset();
        } else {
            // A source camera that still exists keeps updating during the blend and refreshes the
            // snapshot. If it goes away, the last snapshot stands in for it.
            if (VirtualCamera* from = blend_->from.get()) {
                from->UpdateState(deltaTime);
                blend_->snapshot = from->state();
            }
            out = Mix(blend_->snapshot, out, tween::EaseAt(blend_->settings.ease, t));
        }
    }
    Write(out);
}

void RigBrain::Write(const CameraState& state) {
    if (!state.IsFinite()) return;
    output_ = state;
    has_output_ = true;
    Transform* t = transform();
    if (t) t->SetPlacement(state.finalPosition(), state.finalRotation().normalized());
    if (Camera* cam = GetComponent<Camera>()) {
        // IsFinite has passed, so the default lens is never drawn on here; the call only limits
        // the field of view.
        Lens lens = state.lens.Sanitised(Lens{});
        cam->set_fieldOfView(lens.fieldOfView);
        cam->set_orthographicSize(lens.orthographicSize);
        cam->set_orthographic(lens.orthographic);
        cam->set_nearClip(lens.nearClip);
        cam->set_farClip(lens.farClip);
    }
}

void RigBrain::LateUpdate() {
    if (steps_by_frame_) Step(Time::frameTime());
}

}  // namespace engine::rig
