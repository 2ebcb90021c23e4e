#pragma once
// CameraCollider: on the world camera, fades out the scenery on the "Ground" layer that stands
// between the camera and the player (materials with a "_cutOff" float) and fades it back in once
// the view is clear. A fade runs at 1.3 per second each way. Main thread only.
//
// Occluders are looked for again in frames in which the camera moved or turned. The occluders of
// the last look are kept while there is no player (their materials stay as they are), and are
// looked at again in the first frame a player is back, so none stays faded out for good.
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/object/object.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"

namespace vorne {

class CameraCollider : public engine::Cloneable<CameraCollider> {
public:
    static constexpr float kFadeRate = 1.3f;
    static constexpr float kFloorCut = 0.02f;
    static constexpr int kFadingQueue = 3001;

    engine::Ref<engine::Transform> mainPlayer;
    std::vector<engine::Ref<engine::Transform>> newList;
    std::vector<engine::Ref<engine::Transform>> preList;
    float cutoff = 0.35f;
    engine::Ref<engine::Camera> mainCamera;
    engine::Vector3 cameraPos;
    engine::Quaternion cameraRotation;
    engine::Ref<engine::Transform> cameraTrans;
    std::vector<engine::Ref<engine::Material>> reduceCutOffMats;
    std::vector<engine::Ref<engine::Material>> addCutOffMats;

    CameraCollider() = default;
    CameraCollider(const CameraCollider&) = default;

    // The fadable materials of `other` and its children start fading out.
    void TriggerEnter(engine::Transform* other);
    // ... start fading back in.
    void TriggerExit(engine::Transform* other);

    void Start() override;
    void Update() override;

private:
    void TakeMainCamera();
    void FadeIn(float dt);
    void FadeOut(float dt);
    // Every fadable material instance of the renderers under `other`.
    template <class F>
    void ForEachFadable(engine::Transform* other, F&& f);

    bool player_was_missing_ = false;
};

}  // namespace vorne
