#include "camera/occluder/sysn_camera_position.h"

#include "engine/render/camera.h"

namespace vorne {

namespace {

engine::Transform* MainCameraTransform() {
    engine::Camera* c = engine::Camera::Main();
    return c ? c->transform() : nullptr;
}

}  // namespace

void SysnCameraPosition::Start() { mainCamera = MainCameraTransform(); }

void SysnCameraPosition::Update() {
    // A main camera that went away is looked up again.
    if (!mainCamera) mainCamera = MainCameraTransform();
    engine::Transform* source = mainCamera.get();
    if (!source || source == transform()) return;
    transform()->set_position(source->position());
    transform()->set_euler(source->euler());
}

}  // namespace vorne
