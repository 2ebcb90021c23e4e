#pragma once
// MainRoleCamera: a portrait camera held in front of the main player and facing it. Main thread
// only.
#include "engine/math/vector.h"
#include "engine/object/object.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"

namespace vorne {

class MainRoleCamera : public engine::Cloneable<MainRoleCamera> {
public:
    static constexpr const char* kPlayerPath = "GameLuach/Unit/MainPlayer";

    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Camera> camera;
    float offsetZ = 2.63f;
    float offsetX = -0.56f;
    float offsetY = 0.87f;
    engine::Vector3 offset;

    MainRoleCamera() = default;
    MainRoleCamera(const MainRoleCamera&) = default;

    // Kept for the scripts; the camera follows the main player on its own.
    void UpdateCamera(engine::Transform* /*trans*/) {}

    void OnCreated() override;
    // Takes the main player; raises engine::NullObjectError when the scene has none.
    void OnActivated() override;
    void Update() override;
};

}  // namespace vorne
