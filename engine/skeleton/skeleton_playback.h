#pragma once
// The component that plays a skeleton on a scene object: a model and its tracks, stepped by the
// animation phase of every frame (Player phase 6, after animators and timelines) while the
// component is enabled on an active object, by the scaled frame delta (unscaled with
// set_unscaled(true)). Copies (Instantiate) share the model and settings and start with empty
// tracks. Main thread only.
#include "engine/object/scene_object.h"
#include "engine/skeleton/animation_tracks.h"
#include "engine/skeleton/skeleton_model.h"

namespace engine::skeleton {

namespace detail {
// The animation phase's step of every registered set of tracks whose owner is live.
void StepSkeletons(float scaledDelta, float unscaledDelta);
// Owners (components) register their tracks when made and unregister when freed; `unscaled`
// says which delta they take; `stepped`, when given, runs with the owner after each of its steps.
// Registration order is the stepping order.
void RegisterTracks(const LiveComponent* owner, AnimationTracks* tracks, const bool* unscaled,
                    void (*stepped)(const LiveComponent*) = nullptr);
void UnregisterTracks(const LiveComponent* owner);
}  // namespace detail

class SkeletonPlayback : public Cloneable<SkeletonPlayback> {
public:
    SkeletonPlayback();
    SkeletonPlayback(const SkeletonPlayback& other);
    ~SkeletonPlayback() override;

    SkeletonModel* model() const { return tracks_.model(); }
    // Empties the tracks and takes the model (null for none).
    void set_model(SkeletonModel* model) { tracks_.set_model(model); }
    AnimationTracks& tracks() noexcept { return tracks_; }
    const AnimationTracks& tracks() const noexcept { return tracks_; }

    bool unscaled() const noexcept { return unscaled_; }
    void set_unscaled(bool on) noexcept { unscaled_ = on; }

    // The model's setup-pose bounds (zero without a model).
    Rect Bounds() const;

private:
    AnimationTracks tracks_;
    bool unscaled_ = false;
};

}  // namespace engine::skeleton
