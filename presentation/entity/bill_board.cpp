/*
 * Places or switches entity models and effects once a frame, each component working through its
 * own transform. The camera-dependent ones keep the main camera in a Ref, look it up again when it
 * is missing and change nothing while there is none. SceneEffect collects its descendants once, on
 * creation, and touches them only when the camera crosses the distance limit.
 */
#include "presentation/entity/bill_board.h"

#include <cmath>

namespace vorne {

using engine::Camera;
using engine::Vector3;

Camera* BillBoard::MainCamera() {
    if (!camera_) camera_ = engine::Ref<Camera>(Camera::Main());
    return camera_.get();
}

void BillBoard::OnActivated() {
    if (isOnce) updateCount = 0;
}

void BillBoard::Update() {
    if (isOnce) {
        if (updateCount > kOnceFrames) return;
        ++updateCount;
    }
    Camera* cam = MainCamera();
    if (!cam) return;
    engine::Transform* ct = cam->transform();
    Vector3 f = ct->forward(), u = ct->up();
    if (lockXAxis) f.x = 0;
    if (lockYAxis) f.y = 0;
    if (lockZAxis) f.z = 0;
    engine::Transform* t = transform();
    // The target lies against the camera's view direction: for a camera forward of (0,0,1) it is
    // one unit towards -z. A locked axis contributes nothing to the turn.
    t->LookAt(t->position() - f, u);
}

void FixedEffectRotation::SetRotation(Vector3 euler) {
    bool zero = std::fabs(euler.x) <= 1e-5f && std::fabs(euler.y) <= 1e-5f && std::fabs(euler.z) <= 1e-5f;
    rotation = zero ? engine::Quaternion::identity() : engine::Quaternion::Euler(euler);
}

void FixedEffectRotation::Update() { transform()->set_rotation(rotation); }

void ModelScale::LateUpdate() { transform()->set_localScale({scale, scale, scale}); }

void SceneEffect::TakeCamera() {
    Camera* c = Camera::Main();
    mainCamera = engine::Ref<Camera>(c);
    cameraTransform = engine::Ref<engine::Transform>(c ? c->transform() : nullptr);
}

void SceneEffect::OnCreated() {
    childList.clear();
    // Pushing children in reverse keeps siblings in order, parents first. The object itself stays
    // out of the list, so switching the list off does not stop this Update.
    std::vector<engine::Transform*> stack(transform()->children().rbegin(), transform()->children().rend());
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        childList.emplace_back(t);
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
    }
    TakeCamera();
}

void SceneEffect::Update() {
    if (!mainCamera || !cameraTransform) TakeCamera();
    engine::Transform* ct = cameraTransform.get();
    if (!ct) return;
    Vector3 c = ct->position(), p = transform()->position();
    float dx = c.x - p.x, dz = c.z - p.z;
    // Compares squares: offsets 18 and 24 give exactly 900, which counts as far.
    bool near = dx * dx + dz * dz < FixedDis;
    if (near == isEnable) return;
    isEnable = near;
    for (auto& child : childList)
        if (engine::Transform* t = child.get()) t->sceneObject()->SetActive(near);
}

}  // namespace vorne
