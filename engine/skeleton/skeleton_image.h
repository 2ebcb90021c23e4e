#pragma once
// A skeleton drawn inside the UI: a graphic whose mesh is one quad per slot attachment, posed by
// what track 0 plays (the setup pose when it plays nothing), with its own tracks, stepped like SkeletonPlayback (animation phase, scaled delta
// unless set_unscaled(true)). The mesh is in the element's local space with the skeleton's
// origin at the pivot; FitRectToBounds sizes the rectangle to the skeleton's bounds and puts the
// pivot on that origin, so the drawn quads fill the rectangle exactly. Main thread only.
#include "engine/render/material.h"
#include "engine/skeleton/animation_tracks.h"
#include "engine/skeleton/skeleton_model.h"
#include "engine/ui/graphic.h"

namespace engine::skeleton {

class SkeletonImage : public Cloneable<SkeletonImage, ui::Graphic> {
public:
    SkeletonImage();
    SkeletonImage(const SkeletonImage& other);
    ~SkeletonImage() override;

    // A new UI object named after the model, under `parent` (local values kept), drawing the
    // model with `material` (null: the toolkit's default). Null for a null model.
    static SkeletonImage* Create(SkeletonModel* model, Material* material, Transform* parent);

    SkeletonModel* model() const { return tracks_.model(); }
    // Empties the tracks, takes the model and marks the mesh dirty; not yet initialised.
    void set_model(SkeletonModel* model);
    AnimationTracks& tracks() noexcept { return tracks_; }

    // Builds the playing state for the model: the tracks are emptied (telling Ended) and the mesh
    // marked dirty. Without `rebuild`, an image already initialised for its model is left alone.
    void Initialize(bool rebuild);
    bool initialized() const noexcept { return initialized_; }

    // The rectangle takes the bounds' size and a pivot at the skeleton's origin (the centre when
    // the bounds have no width or height). Nothing without a rect transform or a model.
    void FitRectToBounds();

    bool unscaled() const noexcept { return unscaled_; }
    void set_unscaled(bool on) noexcept { unscaled_ = on; }

protected:
    void BuildMesh(ui::MeshBuilder& mb) override;

private:
    static void AfterStep(const LiveComponent* owner);

    AnimationTracks tracks_;
    bool unscaled_ = false;
    bool initialized_ = false;
};

}  // namespace engine::skeleton
