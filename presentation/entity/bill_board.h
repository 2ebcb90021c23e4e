#pragma once
// Small per-frame placement components of entity models and effects: BillBoard turns its object to
// face the main camera (per-axis locks, optionally only during its first frames after each
// enable), FixedEffectRotation holds a fixed world rotation, ModelScale applies a uniform scale
// late in every frame, and SceneEffect switches everything under it on only while the main camera
// is near in the horizontal plane. Main thread only.
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"

namespace vorne {

class BillBoard : public engine::Cloneable<BillBoard> {
public:
    // An isOnce billboard turns while updateCount is at most this (11 frames), then stays.
    static constexpr int kOnceFrames = 10;

    bool lockXAxis = false;
    bool lockYAxis = false;
    bool lockZAxis = false;
    bool isOnce = false;
    int updateCount = 0;

    // The main camera, looked up again while missing.
    engine::Camera* MainCamera();

    void OnActivated() override;
    void Update() override;

private:
    engine::Ref<engine::Camera> camera_;
};

class FixedEffectRotation : public engine::Cloneable<FixedEffectRotation> {
public:
    engine::Quaternion rotation = engine::Quaternion::identity();

    // Euler degrees (Z, then X, then Y); a vector within 1e-5 of zero gives identity.
    void SetRotation(engine::Vector3 euler);
    void Update() override;
};

class ModelScale : public engine::Cloneable<ModelScale> {
public:
    float scale = 1;
    void LateUpdate() override;
};

class SceneEffect : public engine::Cloneable<SceneEffect> {
public:
    std::vector<engine::Ref<engine::Transform>> childList;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::Transform> cameraTransform;
    bool isEnable = true;
    // Squared horizontal distance under which the children are on (a 30-unit radius).
    float FixedDis = 900;

    void OnCreated() override;
    void Update() override;

private:
    void TakeCamera();
};

}  // namespace vorne
